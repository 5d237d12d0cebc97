#include "controllers/DictionaryClientController.hpp"

#include "controllers/OptionListManager.hpp"

namespace zeltoapp {

std::vector<std::string> DictionaryClientController::getMemorySectionOptions(const long& clientID) {
    {
        std::lock_guard<std::mutex> lock(optionsMutex);
        if (memorySectionOptionsLoaded) return memorySectionOptions;
    }
    // Loaded outside the lock: the option-list manager waits for the command thread.
    std::vector<std::string> loaded = OptionListManager::getInstance().getOptionList(clientID, "MemorySection");
    std::lock_guard<std::mutex> lock(optionsMutex);
    if (!memorySectionOptionsLoaded) {
        memorySectionOptions = std::move(loaded);
        memorySectionOptionsLoaded = true;
    }
    return memorySectionOptions;
}

void DictionaryClientController::reloadMemorySectionOptions(const long& clientID) {
    std::vector<std::string> loaded = OptionListManager::getInstance().getOptionList(clientID, "MemorySection");
    std::lock_guard<std::mutex> lock(optionsMutex);
    memorySectionOptions = std::move(loaded);
}

std::vector<std::string> DictionaryClientController::getInstanceOptions(const long&) {
    std::lock_guard<std::mutex> lock(optionsMutex);
    instanceOptionsLoaded = true;
    return instanceOptions;
}

void DictionaryClientController::reloadInstanceOptions(const long&) {}

} // namespace zeltoapp
