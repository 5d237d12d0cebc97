/*
 * Declares, as pure virtual calls, the part of the client registry that a message handler needs,
 * so that the handler depends on this type and not on the concrete registry. Views are associated
 * with editors here, and the commands take a client ID instead of a controller.
 */
#pragma once

#include "controllers/DataModelConnection.hpp"
#include "diagnostics/Diagnostics.hpp"

#include <memory>
#include <string>

namespace zeltoapp {

class ClientController;

// What the message handler needs of the registry of clients.
class MainControllerInterface {
public:
    virtual ~MainControllerInterface();
    virtual void setClientAssociation(const long& viewID, const long& editorID) = 0;
    virtual void removeClientAssociation(const long& viewID) = 0;
    virtual void openModelClient(const long& clientID, double modelHandle) = 0;
    // The result can be null for an ID without an open client, so callers test it before use.
    virtual std::shared_ptr<ClientController> getClientController(const long& clientID) = 0;
    virtual void undo(const long& clientID) = 0;
    virtual void redo(const long& clientID) = 0;
    virtual void setPropertiesForEntry(const long& clientID, const std::string& tableName, int rowIndex,
                                       const std::string& entryName, const std::string& entryUUID,
                                       const PropertyUpdateList& updates,
                                       vndiag::util::diagnostics& diagnostics) = 0;
    virtual std::u16string validateInput(const long& clientID, const std::string& storeHandler,
                                         const std::string& field, const std::string& value) = 0;
};

} // namespace zeltoapp
