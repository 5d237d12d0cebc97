#pragma once

#include "kdhost/Export.hpp"
#include "ovi/RowObject.hpp"

#include <Poco/Dynamic/Var.h>

#include <map>
#include <string>

namespace ovi {

// Carries the cell values of one row in view to its row object; the framework makes one per
// row it asks cells for.
class KDHOST_API SourceMarshaller {
public:
    SourceMarshaller(int sourceID, RowObject& row) : sourceID_(sourceID), row_(&row) {}
    virtual ~SourceMarshaller();

    int getSourceID() const { return sourceID_; }
    RowObject& getRowObject() const { return *row_; }
    void setColumnValue(const std::string& column, const Poco::Dynamic::Var& value) { values_[column] = value; }
    const std::map<std::string, Poco::Dynamic::Var>& columnValues() const { return values_; }

private:
    int sourceID_;
    RowObject* row_;
    std::map<std::string, Poco::Dynamic::Var> values_;
};

} // namespace ovi
