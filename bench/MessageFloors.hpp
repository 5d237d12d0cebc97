#pragma once

#include <Poco/JSON/Object.h>

#include <string>
#include <vector>

namespace kdbench {

// One message to the web client.
struct Reply {
    std::string channel;
    Poco::JSON::Object::Ptr object;
    std::string messageID() const;
};

// The dictionary that the floors work on: the same entries as the module's, but watched by no
// listener of the module, so that no work of the module runs inside a floor.
extern const std::u16string floorDictionaryPath;

// The cheapest honest handling of one web message on the command thread, with the libraries the
// module has to use: the UTF-16 text decoded by the host's converter, parsed with
// Boost.PropertyTree, the store and host calls that the message needs made once each, the
// replies built as POCO objects, written compactly, encoded to UTF-16 and published. `sent` is
// what the module published for the same message: a reply whose content comes from the store or
// the host (code preview, row information, storage classes, memory-section options) is built
// from the floor's own calls; the others (acknowledgements, reports, refreshes) are built anew
// with the same members.
void floorMessage(const std::u16string& message, const std::vector<Reply>& sent);

} // namespace kdbench
