#pragma once

#include <Poco/JSON/Object.h>

#include <string>

// What every layer may send to the web client: the channels, the publishing itself, the header
// of a client's message, and the refreshes that the change listeners send unasked.
namespace zeltoapp {

extern const std::string zeltoAppChannel;   // "/zelto/zeltoApp"
extern const std::string tableStoreChannel; // "/prototypeTable/store"

// Publishes the object as compact JSON (keys in ascending byte order) in UTF-16.
void publishJson(const std::string& channel, const Poco::JSON::Object& message);

// A message to one client: its "messageID" and "clientID".
Poco::JSON::Object clientMessage(const std::string& messageID, const long& clientID);

// Asks the web client to reload the table store and reset its sort headers.
void sendTableRefresh(const std::string& tableStore, const long& clientID);
void sendPropertyInspectorRefresh(const long& clientID);
void sendFocusLastRow(const std::string& objectID, const long& clientID);

} // namespace zeltoapp
