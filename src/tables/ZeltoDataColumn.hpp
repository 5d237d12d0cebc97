#pragma once

#include "tables/DDEntry.hpp"
#include "tables/ModelDataAdapterInterface.hpp"
#include "tables/ViewModels.hpp"

#include "ovi/ColumnObject.hpp"

#include <mutex>
#include <type_traits>

namespace zeltoapp {

// The base of every table column. Every view of the table shares its columns, and a view's
// request writes its client's options while another view's request reads them: the options
// are guarded here, since the framework's column guards nothing.
class ZeltoDataEditableColumn : public ovi::ColumnObject {
public:
    ~ZeltoDataEditableColumn() override {}

    Poco::JSON::Object getAdditionalInfo() const override {
        std::lock_guard<std::mutex> lock(additionalInfoMutex);
        return ovi::ColumnObject::getAdditionalInfo();
    }
    std::string getAdditionalInfoJSON() const override {
        std::lock_guard<std::mutex> lock(additionalInfoMutex);
        return ovi::ColumnObject::getAdditionalInfoJSON();
    }
    void setAdditionalInfo(const Poco::JSON::Object& info) override {
        std::lock_guard<std::mutex> lock(additionalInfoMutex);
        ovi::ColumnObject::setAdditionalInfo(info);
    }

    // The cell write hook; nothing calls it.
    virtual void setCellValue(ovi::SourceObject& row, ovi::SourceManager& sources, const Poco::Dynamic::Var& value) {}

private:
    mutable std::mutex additionalInfoMutex;
};

// The last column of every table: the row's source text.
struct ZeltoDataSourceColumnTag {
    static constexpr const char* field = "Source";
};

// The cell policy of a column; it has no operations.
template <class Tag, class VM>
struct CellValue {};

// A column whose cell is the property of its tag's field of the row's definition.
template <class Tag, class VM, class Policy = CellValue<Tag, VM>>
class ZeltoDataColumn : public ZeltoDataEditableColumn {
public:
    ~ZeltoDataColumn() override {}

    void getCellJSONObject(ovi::SourceObject& row, ovi::SourceManager& sources, Poco::JSON::Object& cell,
                           const Poco::Dynamic::Var& value) override {
        ovi::ColumnObject::getCellJSONObject(row, sources, cell, value);
    }

    Poco::Dynamic::Var* getCellValue(ovi::SourceObject& row, ovi::SourceManager& sources) override {
        if constexpr (std::is_same_v<Tag, ZeltoDataSourceColumnTag>) {
            const auto* entry = dynamic_cast<const DDEntry*>(&row);
            return entry ? new Poco::Dynamic::Var(entry->displayName) : nullptr;
        } else {
            auto* adapter = dynamic_cast<ModelDataAdapterInterface*>(&sources);
            return adapter ? adapter->getValue(row, Tag::field).release() : nullptr;
        }
    }

    void setCellValue(ovi::SourceObject& row, ovi::SourceManager& sources, const Poco::Dynamic::Var& value) override {
        if constexpr (std::is_same_v<VM, ZeltoGroupDataDictionaryVM> &&
                      !std::is_same_v<Tag, ZeltoDataSourceColumnTag>) {
            if (auto* adapter = dynamic_cast<ModelDataAdapterInterface*>(&sources))
                adapter->setValue(row, Tag::field, value);
        }
    }
};

} // namespace zeltoapp
