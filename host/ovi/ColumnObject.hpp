#pragma once

#include "kdhost/Export.hpp"

#include <Poco/Dynamic/Var.h>
#include <Poco/JSON/Object.h>

#include <string>
#include <utility>
#include <vector>

namespace ovi {

class SourceManager;
class SourceObject;

// One column of a table: the settings the framework shows it with, and its cell hooks.
class KDHOST_API ColumnObject {
public:
    // The default order identifier of a column that was given none.
    static constexpr int NoDefaultOrderID = -1;

    ColumnObject();
    virtual ~ColumnObject();

    virtual int getID() const;
    virtual void setID(int id);
    virtual int getDefaultOrderID() const;
    virtual void setDefaultOrderID(int id);
    virtual bool isVisible() const;
    virtual int getMinWidth() const;
    virtual void setMinWidth(int width);
    virtual int getWidthPercent() const;
    virtual void setWidthPercent(int percent);
    virtual std::string getField() const;
    virtual void setField(const std::string& field);
    virtual std::u16string getLocalizedShortLabel() const;
    virtual void setLocalizedShortLabel(const std::u16string& label);
    virtual std::u16string getLocalizedLabel() const;
    virtual void setLocalizedLabel(const std::u16string& label);
    virtual std::string getRenderType() const;
    virtual void setRenderType(const std::string& renderType);
    virtual Poco::JSON::Object getAdditionalInfo() const;
    // The additional information as compact JSON text.
    virtual std::string getAdditionalInfoJSON() const;
    virtual void setAdditionalInfo(const Poco::JSON::Object& info);
    virtual std::string getFilterDatabaseColumn() const;
    virtual void setFilterDatabaseColumn(const std::string& column);
    virtual bool getIsDisplayedInFilter() const;
    virtual void setIsDisplayedInFilter(bool displayed);
    virtual bool getFilterAsString() const;
    virtual void setFilterAsString(bool asString);
    virtual std::string getFilterDatabaseType() const;
    virtual void setFilterDatabaseType(const std::string& type);
    virtual bool getSortable() const;
    virtual void setSortable(bool sortable);
    virtual std::string getSortDirection() const;
    virtual void setSortDirection(const std::string& direction);
    virtual bool hasNumericColumn() const;
    virtual bool isNumericColumnBlank(SourceObject& row, SourceManager& sources) const;
    virtual void setNumericColumn(const std::string& name, const std::string& propertyType);
    virtual std::string getNumericColName() const;
    virtual std::string getNumericPropType() const;
    virtual double getNumericCellValue(SourceObject& row, SourceManager& sources) const;
    // Writes the value into the row's cells under the column's field.
    virtual void getCellJSONObject(SourceObject& row, SourceManager& sources, Poco::JSON::Object& cell,
                                   const Poco::Dynamic::Var& value);
    // The row's cell value, owned by the caller; null for no value (the framework's own column
    // has none).
    virtual Poco::Dynamic::Var* getCellValue(SourceObject& row, SourceManager& sources);

    // Options under the store name: {storeName: [{"label":value,"value":value}, ...]} in the order given.
    static Poco::JSON::Object getDropDownOption(const std::string& storeName, const std::vector<std::string>& values);
    // The same with a label of its own for each value.
    static Poco::JSON::Object getDropDownOption(const std::string& storeName,
                                                const std::vector<std::pair<std::string, std::u16string>>& options);

private:
    int id_ = 0;
    int defaultOrderID_ = NoDefaultOrderID;
    int minWidth_ = 0;
    int widthPercent_ = 0;
    std::string field_;
    std::u16string shortLabel_;
    std::u16string label_;
    std::string renderType_;
    Poco::JSON::Object additionalInfo_;
    std::string filterDatabaseColumn_;
    bool displayedInFilter_ = false;
    bool filterAsString_ = false;
    std::string filterDatabaseType_;
    bool sortable_ = false;
    std::string sortDirection_;
    std::string numericColumnName_;
    std::string numericPropertyType_;
};

} // namespace ovi
