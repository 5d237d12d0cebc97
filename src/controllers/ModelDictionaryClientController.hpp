#pragma once

#include "controllers/DictionaryClientController.hpp"

#include "modelframework/Model.hpp"

#include <map>
#include <memory>
#include <string>

namespace zeltoapp {

// The client of an editor opened on a model.
class ModelDictionaryClientController : public DictionaryClientController {
public:
    // Registers a change listener on the model's own dictionary and on each dictionary it links
    // to; a handle without a model leaves none.
    ModelDictionaryClientController(const long& clientID, double modelHandle);
    ~ModelDictionaryClientController() override;

    // Empty, after a line on standard error, when the request cannot be handed off.
    DataModelConnectionMap getDataModelConnections() const;
    double getModelHandle() const { return modelHandle; }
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
    // Removes the listeners of the model's dictionaries that are registered under the names.
    void removeListeners() const;

    double modelHandle;
    long clientID;
    // The manager owns the listeners; these name them, by connection name, for the removal,
    // so that another model's editor keeps its own listener on a dictionary both link to.
    std::map<std::string, std::weak_ptr<zf::zero::Listener>> listeners;
};

} // namespace zeltoapp
