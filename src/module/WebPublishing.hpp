#pragma once

#include <Poco/JSON/Object.h>

#include <string>

// The one way to the web client, and the refreshes that the controllers and the change
// listeners ask for.
namespace zeltoapp {

// The web channels of the editor: every reply and notification, and the table stores.
extern const std::string zeltoAppChannel;   // "/zelto/zeltoApp"
extern const std::string tableStoreChannel; // "/prototypeTable/store"

// Publishes the object as compact JSON (keys in ascending byte order) in UTF-16.
void publishJson(const std::string& channel, const Poco::JSON::Object& message);

// The header of a message to one client: its identifier and the client's.
Poco::JSON::Object clientMessage(const std::string& messageID, const long& clientID);

// Asks the web client to reload the table store and reset its sort headers.
void sendTableRefresh(const std::string& tableStore, const long& clientID);
void sendPropertyInspectorRefresh(const long& clientID);
void sendFocusLastRow(const std::string& objectID, const long& clientID);

} // namespace zeltoapp
