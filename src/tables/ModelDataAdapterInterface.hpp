#pragma once

#include "diagnostics/Diagnostics.hpp"
#include "ovi/SourceObject.hpp"

#include <Poco/Dynamic/Var.h>
#include <boost/ptr_container/ptr_map.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zeltoapp {

// The row source of the definition tables, for one row or cell request.
class ModelDataAdapterInterface : public ovi::SourceManager {
public:
    ~ModelDataAdapterInterface() override {}

    // The number of definitions of the section over all connections.
    virtual unsigned long synchronousGetItemCount() const = 0;
    // One DDEntry per requested row index, keyed by it; the rows map owns them.
    virtual void synchronousCollectSpecificItems(const std::vector<int>& rowIndexes,
                                                 boost::ptr_map<const int, ovi::SourceObject>& rows,
                                                 vndiag::util::diagnostics& diagnostics) = 0;
    // A new value holding a std::string, or null for no value.
    virtual std::unique_ptr<Poco::Dynamic::Var> getValue(const ovi::SourceObject& row, const std::string& field) = 0;
    // Cell writes do not reach the dictionary.
    virtual void setValue(const ovi::SourceObject& row, const std::string& field, const Poco::Dynamic::Var& value) = 0;
    virtual std::unique_ptr<Poco::Dynamic::Var> getEmptyValue() = 0;
};

} // namespace zeltoapp
