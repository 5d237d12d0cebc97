#pragma once

#include "controllers/DataModelConnection.hpp"
#include "diagnostics/Diagnostics.hpp"

#include <boost/shared_ptr.hpp>

#include <functional>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zeltoapp {

class ErrorManager;
class PropertyObject;

// The controller of one editor client: binds its source, fetches its data-model connections
// and carries out its commands. Held by shared pointer; a request may outlive the client.
class ClientController {
public:
    virtual ~ClientController() = 0;

    virtual void undo() const;
    virtual void redo() const;
    virtual void cut(const std::string& tableStore, const std::vector<int>& rows, const StoreObjectMap& selection) = 0;
    virtual void copy(const std::string& tableStore, const std::vector<int>& rows, const StoreObjectMap& selection) = 0;
    virtual void paste();
    virtual void setPropertiesForEntry(const long& clientID, const std::string& tableName, int rowIndex,
                                       const std::string& entryName, const std::string& entryUUID,
                                       const PropertyUpdateList& updates,
                                       vndiag::util::diagnostics& diagnostics) = 0;
    virtual void setPropertiesForEntryByUUID(const long& clientID, const std::string& tableName,
                                             const std::string& entryUUID, const StoreObjectMap& selection,
                                             const PropertyUpdateList& updates,
                                             vndiag::util::diagnostics& diagnostics);
    virtual std::vector<boost::shared_ptr<PropertyObject>> getRowInfo(const long& clientID,
                                                                      const std::string& tableName,
                                                                      const std::string& entryName,
                                                                      const std::string& entryUUID,
                                                                      const StoreObjectMap& selection);
    virtual std::string getCodePreview(const long& clientID, const std::string& tableName,
                                       const std::string& entryName, const std::string& entryUUID,
                                       const StoreObjectMap& selection);
    virtual void create(const std::string& tableStore) = 0;
    virtual void gotoModel() = 0;
    virtual void deleteEntries(const std::string& tableStore, const std::vector<int>& rows,
                               const StoreObjectMap& selection) = 0;
    virtual void clone(const std::string& tableStore, const int& row, const StoreObjectMap& selection) = 0;
    virtual void getStorageClassInNonBuiltinPkg(const long& clientID, const std::string& replyChannel, bool refresh);
    virtual void handleLegacyPackage(const long& clientID, const std::string& action, const std::string& packageName);
    virtual void createSWCTIfNotExists();
    virtual void getModelElements(std::vector<std::string>& elements);
    virtual void getStorageClassesForModelElement(const std::string& modelElement,
                                                  std::vector<std::string>& storageClasses,
                                                  std::vector<std::string>& storageClassesForModelElement);
    virtual void setConstraints(const StoreObjectMap& constraints);
    virtual std::u16string getSourceFilePath() = 0;

    // The client's validation-error store, created on first use.
    std::shared_ptr<ErrorManager> getErrorManager();

protected:
    ClientController() = default;

    // The connections of the request, or none after a line on standard error when the request
    // cannot be handed off.
    static DataModelConnectionMap connectionsOrEmpty(const std::function<DataModelConnectionMap()>& request);
    // The file path of the map's first connection in key order (empty for an empty map).
    static std::u16string firstConnectionFilePath(const DataModelConnectionMap& connections);
    // The undo or redo step on the connection "local", run on the command thread. A missing
    // "local" is skipped when skipWithoutLocal, else it fails like any other error of the step.
    static void undoOrRedoLocal(const std::function<DataModelConnectionMap()>& connections, bool redo,
                                bool skipWithoutLocal);
    // The two property edits on the connection "local"; nothing without one. A failed request
    // for the connections is a failure of the edit.
    using ConnectionsRequest = std::function<DataModelConnectionMap()>;
    static void setPropertiesInLocal(const ConnectionsRequest& requestConnections, const long& clientID,
                                     const std::string& tableName, int rowIndex, const std::string& entryName,
                                     const std::string& entryUUID, const PropertyUpdateList& updates,
                                     vndiag::util::diagnostics& diagnostics);
    static void setPropertiesByUUIDInLocal(const ConnectionsRequest& requestConnections, const long& clientID,
                                           const std::string& tableName, const std::string& entryUUID,
                                           const PropertyUpdateList& updates, vndiag::util::diagnostics& diagnostics);

private:
    std::shared_ptr<ErrorManager> errorManager;
    std::mutex errorManagerMutex;
};

} // namespace zeltoapp
