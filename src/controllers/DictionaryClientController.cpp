/*
 * Caches option lists behind one mutex and loads the memory sections outside it, with tickets that
 * keep a slow old load from replacing a newer list.
 */
#include "controllers/DictionaryClientController.hpp"

#include "controllers/OptionListManager.hpp"

namespace zeltoapp {

std::vector<std::string> DictionaryClientController::getMemorySectionOptions(const long& clientID) {
    {
        std::lock_guard<std::mutex> lock(optionsMutex);
        if (memorySectionOptionsLoaded) return memorySectionOptions;
    }
    // The mutex must be free here, as the loader locks it itself and std::mutex is not recursive.
    loadMemorySectionOptions(clientID, true);
    std::lock_guard<std::mutex> lock(optionsMutex);
    return memorySectionOptions;
}

void DictionaryClientController::reloadMemorySectionOptions(const long& clientID) {
    loadMemorySectionOptions(clientID, false);
}

void DictionaryClientController::loadMemorySectionOptions(const long& clientID, bool markLoaded) {
    unsigned long ticket;
    {
        std::lock_guard<std::mutex> lock(optionsMutex);
        ticket = ++memorySectionLoadsStarted;
    }
    std::vector<std::string> loaded = OptionListManager::getInstance().getOptionList(clientID, "MemorySection");
    std::lock_guard<std::mutex> lock(optionsMutex);
    // If loads 1 and 2 overlap and 2 finishes first, its list is stored; load 1 then fails the
    // test 1 > 2 and its list is dropped.
    if (ticket > memorySectionLoadStored) {
        memorySectionOptions = std::move(loaded);
        memorySectionLoadStored = ticket;
    }
    // A reload leaves the flag alone, so the first get still loads.
    if (markLoaded) memorySectionOptionsLoaded = true;
}

std::vector<std::string> DictionaryClientController::getInstanceOptions(const long&) {
    std::lock_guard<std::mutex> lock(optionsMutex);
    instanceOptionsLoaded = true;
    return instanceOptions;
}

void DictionaryClientController::reloadInstanceOptions(const long&) {}

} // namespace zeltoapp
