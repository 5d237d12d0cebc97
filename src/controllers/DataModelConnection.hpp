#pragma once

#include "zeltodictionary/DataModelConnection.hpp"

#include <boost/any.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zeltoapp {

// A data-dictionary connection or a zelto-dictionary container; a default value holds an
// empty data-dictionary connection.
using DataModelConnection = zeltodictionary::DataModelConnection;
// Connection name to connection; "local" is the client's own dictionary.
using DataModelConnectionMap = zeltodictionary::DataModelConnectionMap;
// The web client's selection: a source's file name to the names of the selected entries.
using StoreObjectMap = std::map<std::string, std::vector<std::string>>;
// (property name, new value); the value is a std::u16string.
using PropertyUpdateList = std::vector<std::pair<std::string, boost::any>>;

// The connection "local", or an empty data-dictionary connection when the map has none.
inline DataModelConnection localConnection(const DataModelConnectionMap& connections) {
    auto local = connections.find("local");
    return local != connections.end() ? local->second : DataModelConnection();
}

} // namespace zeltoapp
