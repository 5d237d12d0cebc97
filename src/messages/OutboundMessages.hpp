#pragma once

#include "controllers/DataModelConnection.hpp"
#include "module/Publishing.hpp"

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace zeltoapp {

class ErrorManager;
class PropertyObject;

// The replies of the message handler; each is published on "/zelto/zeltoApp". An empty
// object identifier is left out.
void sendAck(const long& clientID, const std::string& objectID);
void sendValidationText(const long& clientID, const std::string& validationText, const std::string& widgetID,
                        const std::string& field, const std::string& value, const std::string& objectID);
void sendModelElements(const long& clientID, const std::vector<std::string>& modelElements);
void sendStorageClassesForModelElement(const long& clientID, const std::vector<std::string>& storageClasses,
                                       const std::vector<std::string>& storageClassesForModelElement);
void sendCodePreview(const long& clientID, const std::string& preview, const std::string& errorText);

// The "responseRowInfo" reply for a property pane. Text items show a pending rejected value of
// the store beside the current one; without a store (a client closed meanwhile) there is none.
Poco::JSON::Object rowInfoReply(const long& clientID, const std::string& storeHandler,
                                const std::string& entryUUID,
                                const std::vector<boost::shared_ptr<PropertyObject>>& items,
                                const ErrorManager* errors);

// One report per property of the update, in order.
void sendSetPropertySuccess(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates);
void sendSetPropertyFailure(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates, const std::u16string& message);

Poco::JSON::Array toJsonArray(const std::vector<std::string>& texts);

} // namespace zeltoapp
