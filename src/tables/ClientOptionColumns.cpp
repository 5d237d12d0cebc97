#include "tables/ClientOptionColumns.hpp"

#include "controllers/DictionaryClientController.hpp"
#include "controllers/MainController.hpp"
#include "module/MessageKeys.hpp"
#include "module/Publishing.hpp"
#include "ovi/ColumnObject.hpp"

#include <Poco/JSON/Array.h>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <memory>

namespace zeltoapp {

namespace {
bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

// hasController tells the two empty results apart: false means no controller of the needed type,
// true means the list has no names or is unknown. The cast also gives null for a controller of
// another type.
std::vector<std::string> ClientOptionColumns::namesOf(const long& clientID, const std::string& listName, bool reload,
                                                      bool& hasController) const {
    const auto controller =
        std::dynamic_pointer_cast<DictionaryClientController>(MainController::getInstance().getClientController(clientID));
    hasController = controller != nullptr;
    if (!controller) return {};
    // Instance lists are tested first, so a name present in both groups gets the instance options.
    if (contains(lists.instanceLists, listName)) {
        if (reload) controller->reloadInstanceOptions(clientID);
        return controller->getInstanceOptions(clientID);
    }
    if (contains(lists.memorySectionLists, listName)) {
        if (reload) controller->reloadMemorySectionOptions(clientID);
        return controller->getMemorySectionOptions(clientID);
    }
    return {};
}

std::vector<boost::shared_ptr<ovi::ColumnObject>> ClientOptionColumns::columnsFor(
    const long& clientID, const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns) const {
    for (const auto& column : columns) {
        if (column->getRenderType() != "optionlist") continue;
        bool hasController = false;
        const std::string field = column->getField();
        const auto names = namesOf(clientID, field, false, hasController);
        if (names.empty()) continue;
        Poco::JSON::Object info;
        info.set(field, ovi::ColumnObject::getDropDownOption(field, names).get(field));
        column->setAdditionalInfo(info);
    }
    return columns;
}

void ClientOptionColumns::answerOptionListChange(const long& clientID, const std::string& listName) const {
    bool hasController = false;
    const auto names = namesOf(clientID, listName, true, hasController);
    // A known client with no names still gets a message with an empty array, which differs from
    // sending nothing.
    if (!hasController) return;
    Poco::JSON::Array::Ptr options = new Poco::JSON::Array;
    for (const auto& name : names) {
        Poco::JSON::Object::Ptr option = new Poco::JSON::Object;
        option->set("id", name);
        option->set("label", name);
        options->add(option);
    }
    Poco::JSON::Object::Ptr optionLists = new Poco::JSON::Object;
    // For list "L" with names A and B this gives
    // {"L":[{"id":"A","label":"A"},{"id":"B","label":"B"}]}.
    optionLists->set(listName, options);
    Poco::JSON::Object message;
    message.set(keys::clientID, boost::lexical_cast<std::string>(clientID));
    message.set(keys::messageID, std::string("updateOptionLists"));
    message.set("optionLists", optionLists);
    publishJson(tableStoreChannel, message);
}

} // namespace zeltoapp
