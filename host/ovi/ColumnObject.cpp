#include "ovi/ColumnObject.hpp"

#include "i18n/MessageCatalog.hpp"

#include <Poco/JSON/Array.h>

#include <sstream>

namespace ovi {

ColumnObject::ColumnObject() = default;
ColumnObject::~ColumnObject() = default;

int ColumnObject::getID() const { return id_; }
void ColumnObject::setID(int id) { id_ = id; }
int ColumnObject::getDefaultOrderID() const { return defaultOrderID_; }
void ColumnObject::setDefaultOrderID(int id) { defaultOrderID_ = id; }
bool ColumnObject::isVisible() const { return true; }
int ColumnObject::getMinWidth() const { return minWidth_; }
void ColumnObject::setMinWidth(int width) { minWidth_ = width; }
int ColumnObject::getWidthPercent() const { return widthPercent_; }
void ColumnObject::setWidthPercent(int percent) { widthPercent_ = percent; }
std::string ColumnObject::getField() const { return field_; }
void ColumnObject::setField(const std::string& field) { field_ = field; }
std::u16string ColumnObject::getLocalizedShortLabel() const { return shortLabel_; }
void ColumnObject::setLocalizedShortLabel(const std::u16string& label) { shortLabel_ = label; }
std::u16string ColumnObject::getLocalizedLabel() const { return label_; }
void ColumnObject::setLocalizedLabel(const std::u16string& label) { label_ = label; }
std::string ColumnObject::getRenderType() const { return renderType_; }
void ColumnObject::setRenderType(const std::string& renderType) { renderType_ = renderType; }
Poco::JSON::Object ColumnObject::getAdditionalInfo() const { return additionalInfo_; }

std::string ColumnObject::getAdditionalInfoJSON() const {
    std::ostringstream text;
    additionalInfo_.stringify(text);
    return text.str();
}

void ColumnObject::setAdditionalInfo(const Poco::JSON::Object& info) { additionalInfo_ = info; }
std::string ColumnObject::getFilterDatabaseColumn() const { return filterDatabaseColumn_; }
void ColumnObject::setFilterDatabaseColumn(const std::string& column) { filterDatabaseColumn_ = column; }
bool ColumnObject::getIsDisplayedInFilter() const { return displayedInFilter_; }
void ColumnObject::setIsDisplayedInFilter(bool displayed) { displayedInFilter_ = displayed; }
bool ColumnObject::getFilterAsString() const { return filterAsString_; }
void ColumnObject::setFilterAsString(bool asString) { filterAsString_ = asString; }
std::string ColumnObject::getFilterDatabaseType() const { return filterDatabaseType_; }
void ColumnObject::setFilterDatabaseType(const std::string& type) { filterDatabaseType_ = type; }
bool ColumnObject::getSortable() const { return sortable_; }
void ColumnObject::setSortable(bool sortable) { sortable_ = sortable; }
std::string ColumnObject::getSortDirection() const { return sortDirection_; }
void ColumnObject::setSortDirection(const std::string& direction) { sortDirection_ = direction; }
bool ColumnObject::hasNumericColumn() const { return !numericColumnName_.empty(); }
bool ColumnObject::isNumericColumnBlank(SourceObject&, SourceManager&) const { return true; }

void ColumnObject::setNumericColumn(const std::string& name, const std::string& propertyType) {
    numericColumnName_ = name;
    numericPropertyType_ = propertyType;
}

std::string ColumnObject::getNumericColName() const { return numericColumnName_; }
std::string ColumnObject::getNumericPropType() const { return numericPropertyType_; }
double ColumnObject::getNumericCellValue(SourceObject&, SourceManager&) const { return 0.0; }

void ColumnObject::getCellJSONObject(SourceObject&, SourceManager&, Poco::JSON::Object& cell,
                                     const Poco::Dynamic::Var& value) {
    cell.set(field_, value);
}

Poco::Dynamic::Var* ColumnObject::getCellValue(SourceObject&, SourceManager&) { return nullptr; }

Poco::JSON::Object ColumnObject::getDropDownOption(const std::string& storeName,
                                                   const std::vector<std::string>& values) {
    std::vector<std::pair<std::string, std::u16string>> options;
    for (const auto& value : values) options.emplace_back(value, kdl::i18n::to_ustring(value));
    return getDropDownOption(storeName, options);
}

Poco::JSON::Object ColumnObject::getDropDownOption(const std::string& storeName,
                                                   const std::vector<std::pair<std::string, std::u16string>>& options) {
    Poco::JSON::Array::Ptr list = new Poco::JSON::Array;
    for (const auto& [value, label] : options) {
        Poco::JSON::Object::Ptr option = new Poco::JSON::Object;
        option->set("label", kdl::i18n::to_string(label));
        option->set("value", value);
        list->add(option);
    }
    Poco::JSON::Object result;
    result.set(storeName, list);
    return result;
}

} // namespace ovi
