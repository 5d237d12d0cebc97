/*
 * Reads the names of a client's dictionary entries and announces that a list has changed. A read
 * finds the client's connection on the calling thread, then queries the dictionary on the command
 * thread and hands back the names. Announcements carry just a client identifier and a list name,
 * so a slot that needs the new contents has to ask for them. Everything goes through one instance,
 * made on first use and deleted by an exit step.
 */
#include "controllers/OptionListManager.hpp"

#include "controllers/MainController.hpp"
#include "module/CommandRequests.hpp"
#include "module/ExitSequence.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"

#include <boost/thread/once.hpp>

namespace zeltoapp {

namespace {
OptionListManager* instance = nullptr;
boost::once_flag instanceOnce = BOOST_ONCE_INIT;
// Deleted at exit in the module's fixed order of exit steps.
const bool exitStepAdded = (ExitSequence::add(ExitStep::OptionListManager, &OptionListManager::destroyInstance), true);
} // namespace

OptionListManager& OptionListManager::getInstance() {
    boost::call_once(instanceOnce, [] { instance = new OptionListManager(); });
    return *instance;
}

void OptionListManager::destroyInstance() {
    if (!instance) return;
    OptionListManager* manager = instance;
    // Cleared before the delete, so that a repeated call returns at the check above.
    instance = nullptr;
    delete manager;
}

std::vector<std::string> OptionListManager::getOptionListBySection(
    const long& clientID, const std::vector<CodeSpecifications::ZeltoDataType>& types) const {
    MainController& mainController = MainController::getInstance();
    if (!mainController.getClientController(clientID)) return {};
    const DataModelConnection connection = localConnection(mainController.getDataModelConnections(clientID));
    try {
        return runOnCommandThread<std::vector<std::string>>(requester::OptionListManager, [&]() {
            std::vector<std::string> names;
            // Checked again here because the client may have been closed while the request waited
            // for the command thread.
            if (!MainController::getInstance().getClientController(clientID)) return names;
            vndiag::util::diagnostics diagnostics;
            auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
            for (auto type : types) {
                std::vector<zeltodictionary::ZeltoDataReference> references;
                client.getEntriesOfType(connection, type, references, diagnostics);
                for (const auto& reference : references)
                    names.push_back(client.getPropertyAsString(reference, "DisplayName", diagnostics));
            }
            return names;
        });
    } catch (const cmddistributor::RuntimeException& failure) {
        // A failed hand-off gives an empty list, so getOptionList then still offers "None".
        reportRequestFailure(failure);
        return {};
    }
}

std::vector<std::string> OptionListManager::getOptionList(const long& clientID, const std::string& listName) {
    std::vector<CodeSpecifications::ZeltoDataType> types;
    // With entries A and B, "MemorySection" gives A, B, "None"; another name leaves the types
    // empty and gives just "None".
    if (listName == "MemorySection") types.push_back(CodeSpecifications::MemorySectionType);
    std::vector<std::string> names = getOptionListBySection(clientID, types);
    names.push_back("None");
    return names;
}

boost::signals2::connection OptionListManager::connectOptionListChanged(
    const std::function<void(const long&, const std::string&)>& slot) {
    return optionListChanged.connect(slot);
}

void OptionListManager::notifyOptionListChanged(const long& clientID, const std::string& listName) {
    optionListChanged(clientID, listName);
}

void OptionListManager::notifyOptionListChangedForModel(const std::string& listName, double modelHandle) {
    // The copy keeps the name the same for each client, even if a slot changes the string the
    // caller passed by reference.
    const std::string name = listName;
    for (long clientID : MainController::getInstance().getClientIDsForModel(modelHandle))
        optionListChanged(clientID, name);
}

void OptionListManager::notifyOptionListChangedForConfigSet(std::uint64_t configSetID, const std::string& listName) {
    const std::string name = listName;
    // The identifiers are collected before the first slot runs, so clients opened by a slot are
    // not notified in this round.
    for (long clientID : MainController::getInstance().getClientIDsForConfigSet(configSetID))
        optionListChanged(clientID, name);
}

} // namespace zeltoapp
