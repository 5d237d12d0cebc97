#pragma once

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace ovi {
class ColumnObject;
}

namespace zeltoapp {

// The option lists whose names come from a client, by exact name: instance lists and
// memory-section lists. A name of neither group has no names.
struct ClientOptionListNames {
    std::vector<std::string> instanceLists;
    std::vector<std::string> memorySectionLists;
};

// Writes a client's option names into the shared "optionlist" columns; each column guards its
// own options, so views asking at once see whole options, maybe those of another client.
class ClientOptionColumns {
public:
    explicit ClientOptionColumns(ClientOptionListNames lists) : lists(std::move(lists)) {}

    std::vector<boost::shared_ptr<ovi::ColumnObject>> columnsFor(
        const long& clientID, const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns) const;
    // Publishes the client's "updateOptionLists" of the list on "/prototypeTable/store"; nothing
    // for a client without a controller.
    void answerOptionListChange(const long& clientID, const std::string& listName) const;

private:
    // The names of the list for a client with a controller; reloaded first when asked to.
    std::vector<std::string> namesOf(const long& clientID, const std::string& listName, bool reload,
                                     bool& hasController) const;

    const ClientOptionListNames lists;
};

} // namespace zeltoapp
