#pragma once

#include "controllers/DataModelConnection.hpp"
#include "controllers/MainControllerInterface.hpp"
#include "kdcos/ZeltoDictionaryHandler.hpp"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeltoapp {

class ClientController;
class DataDictionaryClientController;
class ModelDictionaryClientController;
class PropertyObject;

// The process-wide registry of the editor's clients. A view's identifier is replaced by its
// editor's before a controller, connections or a lock is looked up.
// An open editor's own identifier never stands for another editor: such a record would send
// that editor's commands and edits to another editor's dictionary. So it is refused, and
// opening an editor drops one held under its identifier; an editor's page recorded under
// the editor's own identifier redirects nothing and is kept.
class MainController final : public MainControllerInterface, private boost::noncopyable {
public:
    static MainController& getInstance();
    // The at-exit deleter; does nothing when the singleton was never made.
    static void destroyInstance();

    void setClientAssociation(const long& viewID, const long& editorID) override;
    void removeClientAssociation(const long& viewID) override;
    void openModelClient(const long& clientID, double modelHandle) override;
    std::shared_ptr<ClientController> getClientController(const long& clientID) override;
    void undo(const long& clientID) override;
    void redo(const long& clientID) override;
    void setPropertiesForEntry(const long& clientID, const std::string& tableName, int rowIndex,
                               const std::string& entryName, const std::string& entryUUID,
                               const PropertyUpdateList& updates, vndiag::util::diagnostics& diagnostics) override;
    std::u16string validateInput(const long& clientID, const std::string& storeHandler, const std::string& field,
                                 const std::string& value) override;

    long resolveClientID(const long& clientID) const;
    DataModelConnectionMap getDataModelConnections(const long& clientID);
    void openDataDictionaryClient(const long& clientID, const std::u16string& dictionary);
    void closeClient(const long& clientID);
    std::vector<long> getClientIDsForModel(double modelHandle) const;
    std::vector<long> getClientIDsForConfigSet(std::uint64_t configSetID) const;
    double getModelHandle(const long& clientID);
    void removeModelViewsOfSource(const std::u16string& sourcePath);
    void removeDictionaryViewsOfSource(const std::u16string& sourcePath);
    void showHelp(const std::string& topic);
    void lockClient(const long& clientID);
    void unlockClient(const long& clientID);
    // Whether another thread holds the resolved client's lock; the calling thread must not hold it.
    bool clientLockHeld(const long& clientID);
    // How many client mutexes exist now.
    std::size_t clientMutexCount() const;

    void cut(const long& clientID, const std::string& tableStore, const std::vector<int>& rows,
             const StoreObjectMap& selection);
    void copy(const long& clientID, const std::string& tableStore, const std::vector<int>& rows,
              const StoreObjectMap& selection);
    void deleteEntries(const long& clientID, const std::string& tableStore, const std::vector<int>& rows,
                       const StoreObjectMap& selection);
    void clone(const long& clientID, const std::string& tableStore, const int& row, const StoreObjectMap& selection);
    void paste(const long& clientID);
    void create(const long& clientID, const std::string& tableStore);
    void setPropertiesForEntryByUUID(const long& clientID, const std::string& tableName,
                                     const std::string& entryUUID, const StoreObjectMap& selection,
                                     const PropertyUpdateList& updates, vndiag::util::diagnostics& diagnostics);
    void getStorageClassInNonBuiltinPkg(const long& clientID, const std::string& replyChannel, bool refresh);
    void handleLegacyPackage(const long& clientID, const std::string& action, const std::string& packageName);
    void createSWCTIfNotExists(const long& clientID);
    void getModelElements(const long& clientID, std::vector<std::string>& elements);
    void getStorageClassesForModelElement(const long& clientID, const std::string& modelElement,
                                          std::vector<std::string>& storageClasses,
                                          std::vector<std::string>& storageClassesForModelElement);
    void setConstraints(const long& clientID, const StoreObjectMap& constraints);
    std::u16string getSourceFilePath(const long& clientID);
    std::vector<boost::shared_ptr<PropertyObject>> getRowInfo(const long& clientID, const std::string& tableName,
                                                              const std::string& entryName,
                                                              const std::string& entryUUID,
                                                              const StoreObjectMap& selection);
    std::string getCodePreview(const long& clientID, const std::string& tableName, const std::string& entryName,
                               const std::string& entryUUID, const StoreObjectMap& selection);

private:
    MainController();
    ~MainController() override;

    friend class ClientLock;

    // One client's mutex. It lives while a thread holds or waits for it, or while its identifier
    // has a client or a view, so that a stream of unknown identifiers leaves nothing behind.
    struct ClientMutex {
        std::mutex mutex;
        std::size_t users = 0;
    };

    long resolveLocked(const long& clientID) const;
    // The resolved client's mutex, made on first use and kept until releaseClientMutex.
    ClientMutex& useClientMutex(const long& clientID, long& resolved);
    void releaseClientMutex(long resolved);
    void dropUnusedMutexLocked(long clientID);
    bool redirectsOpenEditorLocked(const long& viewID, const long& editorID) const;
    void dropRedirectionOfLocked(const long& clientID);
    template <class Registry>
    void removeViewsOfSource(const Registry& registry, const std::u16string& sourcePath);

    ZeltoDictionaryHandler zeltoDictionaryHandler;
    std::map<long, std::shared_ptr<ModelDictionaryClientController>> modelClients;
    std::map<long, std::shared_ptr<DataDictionaryClientController>> dictionaryClients;
    std::unordered_map<long, long> clientAssociations;
    std::unordered_map<long, ClientMutex> clientMutexes;
    // Guards the registries, the associations and the mutex table; never held across a call
    // into a controller or a wait on the command thread.
    mutable std::mutex registryMutex;
    // Serialises openings: a refused opening must never build a controller, whose clean-up
    // would remove the listener of the client that is already open.
    std::mutex openingMutex;
};

// Serialises one client's commands: locks the resolved client's mutex for its lifetime and
// releases that same mutex, even if the view's association changed meanwhile. The work handed
// to the command thread must never wait for a client: there it throws std::logic_error.
class ClientLock : private boost::noncopyable {
public:
    explicit ClientLock(const long& clientID);
    ~ClientLock();

private:
    // Locks the client's mutex and tells which identifier it belongs to.
    static std::mutex& lock(const long& clientID, long& lockedID);

    long lockedID_;
    std::mutex& mutex_;
};

} // namespace zeltoapp
