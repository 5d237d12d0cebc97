/*
 * Keeps the process-wide registry of packages and runs calls into their functions. Top-level
 * packages and subpackages both go through create, which files them under their dotted name; the
 * description fills in a package's members when they are first looked up or listed. callFunction
 * finds the function, gives it output slots, collects the produced arrays and tells the observer
 * before returning them. The registry, the observer and each package have their own mutex.
 */
#include "kdcos/ClassSystem.hpp"
#include "kdcos/DeclaredInputs.hpp"

#include "arrays/HostArray.hpp"
#include "diagnostics/Diagnostics.hpp"

#include <algorithm>
#include <stdexcept>

namespace kdcos {

namespace {

// Packages live in a registry that is never destroyed: no plug-in code (the descriptions'
// destructors) runs at exit, after the plug-in may be gone.
struct PackageRegistry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<COSPackage>> byName;
    // The map sorts by name, so the order of creation is kept separately.
    std::vector<std::string> creationOrder;
};

PackageRegistry& registry() {
    static auto* instance = new PackageRegistry;
    return *instance;
}

struct ObservedCalls {
    std::mutex mutex;
    COSPackage::CallObserver observer;
};

ObservedCalls& observedCalls() {
    // Never destroyed either, so the observer's captured state is not torn down at exit.
    static auto* instance = new ObservedCalls;
    return *instance;
}

[[noreturn]] void raise(const std::string& key, std::vector<resource_core::MsgArg> args) {
    throw vndiag::makeDiagnostic(resource_core::BaseMsgID("KALDRA:class", key, std::move(args)));
}

} // namespace

COSPackage::COSPackage(std::string fullName, COSPackageInfo* info) : fullName_(std::move(fullName)), info_(info) {}

COSPackage::~COSPackage() {
    classes_.clear();
    for (auto* function : functions_) delete function;
    delete info_;
}

COSPackage* COSPackage::getPackage(internal::InternedName dottedName) {
    if (!dottedName) return nullptr;
    auto& packages = registry();
    std::lock_guard<std::mutex> lock(packages.mutex);
    const auto found = packages.byName.find(*dottedName);
    return found == packages.byName.end() ? nullptr : found->second.get();
}

COSPackage* COSPackage::addPackage(COSPackageInfo* info) { return create("", info); }

std::vector<std::string> COSPackage::allPackageNames() {
    auto& packages = registry();
    std::lock_guard<std::mutex> lock(packages.mutex);
    return packages.creationOrder;
}

COSPackage* COSPackage::addSubPackage(COSPackageInfo* info) { return create(fullName_, info); }

COSPackage* COSPackage::create(const std::string& parentName, COSPackageInfo* info) {
    if (!info) throw std::invalid_argument("COSPackage: no package description");
    // Owned from here on, so that a bad name, a taken name or an exception before the hand-over
    // frees the description.
    std::unique_ptr<COSPackageInfo> owned(info);
    const std::string name = info->getName() ? info->getName() : "";
    // A dot separates levels, as "sub" under "pkg" becomes "pkg.sub", so a single name must not
    // contain one.
    if (name.empty() || name.find('.') != std::string::npos) raise("InvalidPackageName", {name});
    const std::string fullName = parentName.empty() ? name : parentName + "." + name;

    auto& packages = registry();
    // Held across search and insertion, so two threads adding the same name end up with one
    // package.
    std::lock_guard<std::mutex> lock(packages.mutex);
    auto found = packages.byName.find(fullName);
    if (found != packages.byName.end()) {
        if (info->throwErrorForDefinitionOfExistingName()) raise("PackageAlreadyExists", {fullName});
        return found->second.get();
    }
    std::unique_ptr<COSPackage> package(new COSPackage(fullName, owned.release()));
    packages.creationOrder.push_back(fullName);
    return packages.byName.emplace(fullName, std::move(package)).first->second.get();
}

void COSPackage::addFunction(COSMethodInfo* method) {
    if (!method) throw std::invalid_argument("COSPackage::addFunction: no method");
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    functions_.push_back(method);
}

void COSPackage::addClass(COSClassInfo* info, int) {
    if (!info) throw std::invalid_argument("COSPackage::addClass: no class description");
    std::unique_ptr<COSClass> theClass;
    try {
        theClass = std::make_unique<COSClass>(*this, info);
    } catch (...) {
        // The class's destructor does not run when its constructor throws, so the description is
        // freed here; after success the class owns it.
        delete info;
        throw;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    classes_.push_back(std::move(theClass));
}

COSMethodInfo* COSPackage::findFunction(const std::string& name) {
    ensureDefined();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto* function : functions_)
        if (function->getName() && name == function->getName()) return function;
    return nullptr;
}

COSClass* COSPackage::findClass(const std::string& name) {
    ensureDefined();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Compares the name without its package. The returned pointer stays good when the vector
    // grows, since each class is a separate heap object.
    for (const auto& theClass : classes_)
        if (*theClass->getName() == name) return theClass.get();
    return nullptr;
}

std::vector<std::string> COSPackage::functionNames() {
    ensureDefined();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> names;
    for (auto* function : functions_) names.emplace_back(function->getName() ? function->getName() : "");
    return names;
}

std::vector<std::string> COSPackage::classNames() {
    ensureDefined();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const auto& theClass : classes_) names.push_back(*theClass->getName());
    return names;
}

std::vector<kdxArray*> COSPackage::callFunction(const std::string& name, int numberRequested,
                                                const std::vector<const kdxArray*>& inputs) {
    // Functions are never removed, so the method outlives the lock; holding it during the call
    // would serialise every call of the package.
    COSMethodInfo* function = findFunction(name);
    if (!function) raise("UndefinedPackageFunction", {name, fullName_});

    // At least one slot, and no fewer than the signature declares, so a function can write its
    // declared outputs even when fewer are requested: 0 requested with 2 declared gives 2 slots.
    std::size_t slots = std::max(numberRequested, 1);
    if (const auto* signature = function->getSignature()) slots = std::max(slots, signature->outputs().size());
    std::vector<kdxArray*> outputs(slots, nullptr);
    auto releaseOutputs = [&outputs] {
        for (auto*& output : outputs) {
            kdxDestroyArray(output);
            output = nullptr;
        }
    };
    int numberProduced = 0;
    DeclaredInputs declared(function->getSignature(), inputs);
    try {
        function->invoke(numberRequested, numberProduced, outputs.data(), declared.size(), declared.data());
    } catch (...) {
        releaseOutputs();
        throw;
    }
    // The reported count is clamped to the slots: with 2 slots, 5 becomes 2 and -1 becomes 0.
    const std::size_t produced = std::min(static_cast<std::size_t>(std::max(numberProduced, 0)), slots);
    std::vector<kdxArray*> results(outputs.begin(), outputs.begin() + produced);
    // Slots passed on to results are nulled, so the release below frees only arrays written beyond
    // the reported count.
    std::fill(outputs.begin(), outputs.begin() + produced, nullptr);
    releaseOutputs();

    CallObserver observer;
    {
        auto& observed = observedCalls();
        std::lock_guard<std::mutex> lock(observed.mutex);
        // Copied here and called after the lock is released, so that an observer can replace
        // itself without deadlock.
        observer = observed.observer;
    }
    if (observer) {
        try {
            observer(*this, name, inputs);
        } catch (...) {
            // The caller never receives the results when the observer throws, so they are freed
            // here.
            for (kdxArray* result : results) kdxDestroyArray(result);
            throw;
        }
    }
    return results;
}

COSPackage::CallObserver COSPackage::setCallObserver(CallObserver observer) {
    auto& observed = observedCalls();
    std::lock_guard<std::mutex> lock(observed.mutex);
    // The swap leaves the former observer in the parameter, which is returned. A call that has
    // already copied it may still run it afterwards.
    std::swap(observed.observer, observer);
    return observer;
}

void COSPackage::ensureDefined() {
    // Recursive, since defineMembers adds members through methods that lock again; other threads
    // wait until it returns.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (defined_) return;
    // Set first: the definition itself adds members and may look them up.
    defined_ = true;
    info_->defineMembers(*this);
}

} // namespace kdcos
