/*
 * Gives editor code free functions that pass client calls to the MainController singleton and
 * option-list notices to the OptionListManager singleton. No state is held here: arguments go on
 * unchanged, and results or exceptions come straight back.
 */
#include "kdcos/EditorServices.hpp"

#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"

namespace zeltoapp::editor {

// An ID that already has a model client makes this throw, and the existing client stays
// registered.
void openModelClient(const long& clientID, double modelHandle) {
    MainControllerInterface& mainController = MainController::getInstance();
    mainController.openModelClient(clientID, modelHandle);
}

void openDataDictionaryClient(const long& clientID, const std::u16string& dictionary) {
    MainController::getInstance().openDataDictionaryClient(clientID, dictionary);
}

void closeClient(const long& clientID) { MainController::getInstance().closeClient(clientID); }

std::u16string getSourceFilePath(const long& clientID) {
    return MainController::getInstance().getSourceFilePath(clientID);
}

// Lists views by their association with an open client of the model, so a client without an
// association is absent.
std::vector<long> getClientIDsForModel(double modelHandle) {
    return MainController::getInstance().getClientIDsForModel(modelHandle);
}

void notifyOptionListChanged(const long& clientID, const std::string& listName) {
    OptionListManager::getInstance().notifyOptionListChanged(clientID, listName);
}

void notifyOptionListChangedForModel(const std::string& listName, double modelHandle) {
    OptionListManager::getInstance().notifyOptionListChangedForModel(listName, modelHandle);
}

void notifyOptionListChangedForConfigSet(std::uint64_t configSetID, const std::string& listName) {
    OptionListManager::getInstance().notifyOptionListChangedForConfigSet(configSetID, listName);
}

} // namespace zeltoapp::editor
