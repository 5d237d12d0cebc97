#pragma once

#include "cmddistributor/CmdDistributor.hpp"
#include "kdhost/Export.hpp"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct kdxArray;

namespace kdhost {

// The host's views of the editors that host-language code opened through the editor's package
// ("registerClientModelAssociation"): closing a view closes its editor, as the host does, by
// "removeClientModelAssociation" with the editor's client identifier.
class KDHOST_API EditorViews {
public:
    static EditorViews& instance();

    // Follows the package's calls (the class system's call observer): an editor opened on a
    // model handle or a dictionary gets a view, and the view of an editor closed goes.
    void follow(const std::string& package, const std::string& function, const std::vector<const kdxArray*>& inputs);
    // Closes the earliest view still open on the model of that handle (a double) or on the
    // dictionary of that path (a text); false when no view shows it.
    bool close(const kdvm::HostArg& source);
    // Forgets every view without closing its editor (tests).
    void clear();

private:
    struct View {
        std::int64_t clientID;
        bool isModel;
        double modelHandle;
        std::u16string dictionaryPath;
    };

    EditorViews() = default;

    std::mutex mutex_;
    std::vector<View> views_;
};

} // namespace kdhost
