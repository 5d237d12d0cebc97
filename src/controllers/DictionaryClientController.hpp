#pragma once

#include "controllers/ClientController.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace zeltoapp {

// What both kinds of dictionary client keep: the cached option names of their drop-down lists.
class DictionaryClientController : public ClientController {
public:
    // The client's memory-section names ending in "None", loaded on first use.
    std::vector<std::string> getMemorySectionOptions(const long& clientID);
    void reloadMemorySectionOptions(const long& clientID);
    std::vector<std::string> getInstanceOptions(const long& clientID);
    void reloadInstanceOptions(const long& clientID);

protected:
    DictionaryClientController() = default;

private:
    bool instanceOptionsLoaded = false;
    std::vector<std::string> instanceOptions;
    // Loads the memory-section names outside the lock (the load waits for the command thread) and
    // stores them unless a load that started later has stored its list already.
    void loadMemorySectionOptions(const long& clientID, bool markLoaded);

    bool memorySectionOptionsLoaded = false;
    std::vector<std::string> memorySectionOptions;
    unsigned long memorySectionLoadsStarted = 0;
    unsigned long memorySectionLoadStored = 0;
    // The caches are reached from the message thread, the command thread and the tables' slots.
    std::mutex optionsMutex;
};

} // namespace zeltoapp
