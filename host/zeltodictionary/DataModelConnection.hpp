#pragma once

#include "datadictionary/DataDictionary.hpp"
#include "kdhost/Export.hpp"
#include "zeltodictionary/Container.hpp"

#include <boost/variant.hpp>

#include <map>
#include <memory>
#include <string>

namespace zeltodictionary {

using DataModelConnection = boost::variant<vndd::DDConnection, data::Container>;
using DataModelConnectionMap = std::map<std::string, DataModelConnection>;

// The dictionary holding a connection, either alternative (null for an empty one).
KDHOST_API std::shared_ptr<kdstore::Dictionary> dictionaryOf(const DataModelConnection& connection);

} // namespace zeltodictionary
