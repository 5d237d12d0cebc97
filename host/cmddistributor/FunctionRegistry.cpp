/*
 * Keeps host-language functions in one process-wide table by name and runs them on the command
 * thread. The table's lock is held only while the table is read or changed, so a function runs as
 * a copy with no registry lock held and may itself define, remove or call functions. The observer
 * has a second, recursive lock that covers its whole run; where both locks are needed, that one is
 * taken first, and keeping this order prevents a deadlock.
 */
#include "cmddistributor/CmdDistributor.hpp"

#include "i18n/MessageCatalog.hpp"

#include <algorithm>

namespace kdvm {

namespace Factory {
std::shared_ptr<KDVM> getCurrentLocalKDVM() {
    static const auto local = std::make_shared<KDVM>("local");
    return local;
}
} // namespace Factory

// Never destroyed: host functions may be called from other libraries' exit code.
FunctionRegistry& FunctionRegistry::instance() {
    static auto* registry = new FunctionRegistry;
    return *registry;
}

void FunctionRegistry::define(const std::string& name, HostFunction function) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find_if(functions_.begin(), functions_.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    // Replacing in place keeps at most one entry for a name, so find can stop at the first match.
    if (found != functions_.end())
        found->second = std::move(function);
    else
        functions_.emplace_back(name, std::move(function));
}

void FunctionRegistry::remove(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    functions_.erase(std::remove_if(functions_.begin(), functions_.end(),
                                    [&](const auto& entry) { return entry.first == name; }),
                     functions_.end());
}

// A name defined with an empty function counts as absent, just as call treats it as undefined.
bool FunctionRegistry::has(const std::string& name) const { return static_cast<bool>(find(name)); }

HostFunction FunctionRegistry::find(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : functions_)
        if (entry.first == name) return entry.second;
    return {};
}

HostResult FunctionRegistry::call(const std::string& name, const std::vector<HostArg>& args) const {
    cmddistributor::requireCommandThread("kdvm::FunctionRegistry::call");
    {
        // Held while the observer runs, so that replacing an observer waits for calls in flight.
        std::lock_guard<std::recursive_mutex> observing(observerMutex_);
        // The observer is copied under mutex_ but runs after its release, so it may use define or
        // find. The recursive lock also lets it make a nested call on this thread.
        CallObserver observer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            observer = observer_;
        }
        if (observer) observer(name, args);
    }
    const HostFunction function = find(name);
    if (!function)
        throw cmddistributor::RuntimeException("KALDRA:UndefinedFunction",
                                               u"Undefined function or variable '" + kdl::i18n::to_ustring(name) +
                                                   u"'.");
    return function(args);
}

FunctionRegistry::CallObserver FunctionRegistry::setCallObserver(CallObserver observer) {
    std::lock_guard<std::recursive_mutex> observing(observerMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    // After the swap the parameter holds the previous observer, which is empty if none was set.
    std::swap(observer_, observer);
    return observer;
}

} // namespace kdvm
