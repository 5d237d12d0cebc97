#pragma once

#include "controllers/DataModelConnection.hpp"
#include "module/DefinitionKinds.hpp"

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <string>
#include <vector>

namespace zeltoapp {

// The web channels of the editor: every reply and notification, and the table stores.
extern const std::string zeltoAppChannel;   // "/zelto/zeltoApp"
extern const std::string tableStoreChannel; // "/prototypeTable/store"

// Publishes the object as compact JSON (keys in ascending byte order) in UTF-16.
void publishJson(const std::string& channel, const Poco::JSON::Object& message);

// Asks the web client to reload the table store and reset its sort headers.
void sendTableRefresh(const std::string& tableStore, const long& clientID);
void sendPropertyInspectorRefresh(const long& clientID);
void sendFocusLastRow(const std::string& objectID, const long& clientID);
// One report per property of the update, in order.
void sendSetPropertySuccess(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates);
void sendSetPropertyFailure(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates, const std::u16string& message);

Poco::JSON::Array toJsonArray(const std::vector<std::string>& texts);

} // namespace zeltoapp
