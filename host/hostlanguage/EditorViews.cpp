/*
 * Keeps a list of the editors opened by the editor package and matches it against later requests
 * to close one. The list is fed by follow, which sees the package's calls: a registration appends
 * a view and a removal erases one. In the other direction close finds a view by its source, erases
 * it and calls the package's removal function, which can bring control back into follow. One mutex
 * guards the list, so it must not be held during a package call.
 */
#include "hostlanguage/EditorViews.hpp"

#include "arrays/HostArray.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "i18n/MessageCatalog.hpp"
#include "kdcos/ClassSystem.hpp"

#include <algorithm>
#include <cmath>

namespace kdhost {

namespace {

const char* const EditorPackage = "vantixzelto.internal.app";

// A dictionary as host code names it, by the path of the open dictionary it resolves to.
std::u16string dictionaryPath(const std::u16string& name) {
    // Registering and closing both pass through here, so a file name and a full path of the same
    // open dictionary compare equal. A name that resolves to nothing is kept as written and
    // matches only itself.
    auto dictionary = kdstore::Repository::instance().resolve(name);
    return dictionary ? dictionary->path() : name;
}

// The client identifier as the class system takes an "int64 scalar": an int64, or a double
// holding a whole number in the 64-bit range.
bool clientIDOf(const kdxArray* value, std::int64_t& clientID) {
    // Checked before the scalar is read, so an empty array or one with several elements is
    // refused.
    if (kdxGetNumberOfElements(value) != 1) return false;
    if (kdxGetClassID(value) == kdxClassID::Int64) {
        clientID = kdxGetInt64Scalar(value);
        return true;
    }
    if (!kdxIsDouble(value)) return false;
    const double number = kdxGetScalar(value);
    // The range test is negated so that NaN, for which every comparison is false, is refused too.
    // The upper bound is exclusive because 2^63 itself does not fit an int64, while -2^63 does. So
    // 3.0 passes as 3, and 3.5 or infinity is refused.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0) || number != std::trunc(number))
        return false;
    clientID = static_cast<std::int64_t>(number);
    return true;
}

} // namespace

EditorViews& EditorViews::instance() {
    // Never destroyed: package calls may still be followed while the process exits.
    static auto* views = new EditorViews;
    return *views;
}

void EditorViews::follow(const std::string& package, const std::string& function,
                         const std::vector<const kdxArray*>& inputs) {
    std::int64_t clientID = 0;
    // Calls of other packages, and calls without a usable client identifier as first input, leave
    // the views alone.
    if (package != EditorPackage || inputs.empty() || !clientIDOf(inputs[0], clientID)) return;
    if (function == "removeClientModelAssociation") {
        // The identifier's model editor closes first, then its data-dictionary editor.
        std::lock_guard<std::mutex> lock(mutex_);
        // One identifier can own several views, and each removal call erases just one of them, the
        // earliest of its kind.
        for (const bool model : {true, false}) {
            auto closed = std::find_if(views_.begin(), views_.end(), [&](const View& view) {
                return view.clientID == clientID && view.isModel == model;
            });
            if (closed == views_.end()) continue;
            views_.erase(closed);
            return;
        }
        return;
    }
    if (function != "registerClientModelAssociation" || inputs.size() < 2) return;
    View view{clientID, false, 0.0, {}};
    if (kdxIsDouble(inputs[1])) {
        view.isModel = true;
        view.modelHandle = kdxGetScalar(inputs[1]);
    } else if (kdxIsChar(inputs[1])) {
        view.dictionaryPath = dictionaryPath(matrix::get_ustring(inputs[1]));
    } else {
        return; // a configuration set opens no editor
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Appending keeps the views in opening order, which the searches from the front rely on to
    // find the earliest. Registering the same source twice gives two views, to be closed one at a
    // time.
    views_.push_back(std::move(view));
}

bool EditorViews::close(const kdvm::HostArg& source) {
    const double* handle = boost::get<double>(&source);
    const std::u16string* path = boost::get<std::u16string>(&source);
    const std::string* narrowPath = boost::get<std::string>(&source);
    const std::u16string wide = narrowPath ? kdl::i18n::to_ustring(*narrowPath) : std::u16string();
    if (narrowPath) path = &wide;
    if (!handle && !path) return false;

    std::int64_t clientID = 0;
    {
        // This scope ends before the package is called. The call observer runs follow on the same
        // thread, and follow locks this non-recursive mutex again, so holding it longer would
        // deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        auto shown = std::find_if(views_.begin(), views_.end(), [&](const View& view) {
            // A handle matches model views only and a path matches dictionary views only. The path
            // given is resolved in the same way as the stored one.
            return handle ? view.isModel && view.modelHandle == *handle
                          : !view.isModel && view.dictionaryPath == dictionaryPath(*path);
        });
        if (shown == views_.end()) return false;
        clientID = shown->clientID;
        views_.erase(shown);
    }
    kdcos::COSPackage* package = kdcos::COSPackage::getPackage(kdcos::internal::makeInterned(EditorPackage));
    if (!package) return false;
    const matrix::unique_array id(kdxCreateInt64Scalar(clientID));
    // No outputs are asked for, but whatever arrays come back belong to this code and are
    // destroyed here. The identifier is freed by its owner, also when the call throws.
    for (kdxArray* result : package->callFunction("removeClientModelAssociation", 0, {id.get()}))
        kdxDestroyArray(result);
    return true;
}

void EditorViews::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    views_.clear();
}

} // namespace kdhost
