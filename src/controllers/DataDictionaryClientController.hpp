#pragma once

#include "controllers/DictionaryClientController.hpp"

#include "modelframework/Model.hpp"

#include <memory>
#include <string>

namespace zeltoapp {

// The client of an editor opened on a data-dictionary file.
class DataDictionaryClientController : public DictionaryClientController {
public:
    // Connects to the dictionary and registers the client's change listener with the
    // zelto-dictionary manager; a dictionary that cannot be opened leaves no listener.
    DataDictionaryClientController(const std::u16string& dictionary, const long& clientID);
    ~DataDictionaryClientController() override;

    // Empty, after a line on standard error, when the request cannot be handed off.
    DataModelConnectionMap getDataModelConnections() const;
    const std::u16string& dictionaryFilePath() const { return ddFilePath; }
    long getClientID() const { return clientID; }

    void undo() const override;
    void redo() const override;
    void cut(const std::string& tableStore, const std::vector<int>& rows, const StoreObjectMap& selection) override;
    void copy(const std::string& tableStore, const std::vector<int>& rows, const StoreObjectMap& selection) override;
    void paste() override;
    void setPropertiesForEntry(const long& clientID, const std::string& tableName, int rowIndex,
                               const std::string& entryName, const std::string& entryUUID,
                               const PropertyUpdateList& updates, vndiag::util::diagnostics& diagnostics) override;
    void setPropertiesForEntryByUUID(const long& clientID, const std::string& tableName,
                                     const std::string& entryUUID, const StoreObjectMap& selection,
                                     const PropertyUpdateList& updates,
                                     vndiag::util::diagnostics& diagnostics) override;
    std::vector<boost::shared_ptr<PropertyObject>> getRowInfo(const long& clientID, const std::string& tableName,
                                                              const std::string& entryName,
                                                              const std::string& entryUUID,
                                                              const StoreObjectMap& selection) override;
    std::string getCodePreview(const long& clientID, const std::string& tableName, const std::string& entryName,
                               const std::string& entryUUID, const StoreObjectMap& selection) override;
    void create(const std::string& tableStore) override;
    void gotoModel() override;
    void deleteEntries(const std::string& tableStore, const std::vector<int>& rows,
                       const StoreObjectMap& selection) override;
    void clone(const std::string& tableStore, const int& row, const StoreObjectMap& selection) override;
    void getStorageClassInNonBuiltinPkg(const long& clientID, const std::string& replyChannel,
                                        bool refresh) override;
    void handleLegacyPackage(const long& clientID, const std::string& action,
                             const std::string& packageName) override;
    void createSWCTIfNotExists() override;
    void getModelElements(std::vector<std::string>& elements) override;
    void getStorageClassesForModelElement(const std::string& modelElement, std::vector<std::string>& storageClasses,
                                          std::vector<std::string>& storageClassesForModelElement) override;
    void setConstraints(const StoreObjectMap& constraints) override;
    std::u16string getSourceFilePath() override;

private:
    // A command on the selected rows of a table store.
    void callForSelectedRows(const std::string& function, const std::string& tableStore,
                             const StoreObjectMap& selection);
    // The connections, fetched on the command thread; a failed hand-off leaves as the exception.
    DataModelConnectionMap requestDataModelConnections() const;
    std::u16string ddFilePath;
    long clientID;
    // The manager owns the listener; this names it for the removal, so that another editor of
    // the same dictionary keeps its own.
    std::weak_ptr<zf::zero::Listener> listener;
};

} // namespace zeltoapp
