#pragma once

#include "controllers/DataModelConnection.hpp"
#include "module/DefinitionKinds.hpp"
#include "module/WebPublishing.hpp"

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <string>
#include <vector>

namespace zeltoapp {

// One report per property of the update, in order.
void sendSetPropertySuccess(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates);
void sendSetPropertyFailure(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates, const std::u16string& message);

Poco::JSON::Array toJsonArray(const std::vector<std::string>& texts);

} // namespace zeltoapp
