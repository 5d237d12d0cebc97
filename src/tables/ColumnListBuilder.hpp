#pragma once

#include "tables/ZeltoDataColumn.hpp"

#include <Poco/JSON/Object.h>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace zeltoapp {

// A column's additional information. Poco's default constructor is explicit, so that "{}"
// could not stand for none in a column's settings under every compiler.
struct ColumnOptions : Poco::JSON::Object {
    ColumnOptions() = default;
    ColumnOptions(const Poco::JSON::Object& options) : Poco::JSON::Object(options) {}
};

// What a table's factory sets on one column.
struct ColumnSettings {
    std::string field;
    int minWidth = 0;
    int widthPercent = 0;
    std::string renderType;
    // A message of the core catalogue: the column's label and short label.
    std::string labelKey;
    // The additional information; none when empty.
    ColumnOptions options;
    // One column of the storage-class table keeps the framework's default order identifier.
    bool takesDefaultOrderID = true;
};

// The options of a column that has none.
inline Poco::JSON::Object noOptions() { return Poco::JSON::Object(); }

// Builds a table's columns in order, numbering them as they are built.
struct ColumnListBuilder {
    int nextDefaultOrderID = 0;
    int nextID = 0;
    std::vector<boost::shared_ptr<ovi::ColumnObject>> columns;

    template <class Tag, class VM>
    void addColumn(const ColumnSettings& settings) {
        boost::shared_ptr<ZeltoDataColumn<Tag, VM>> column(new ZeltoDataColumn<Tag, VM>());
        configure(*column, settings);
        columns.push_back(column);
    }

private:
    void configure(ovi::ColumnObject& column, const ColumnSettings& settings);
};

} // namespace zeltoapp
