/*
 * Collects the methods of one class, fills itself on first use and constructs objects. Listing
 * methods and constructing both go through ensureDefined, which has the class description call
 * back into addMethod. Construction then makes the native instance, wraps it in a shared
 * COSInterface inside an object array and passes that array to the constructor method as its
 * output.
 */
#include "kdcos/ClassSystem.hpp"
#include "kdcos/DeclaredInputs.hpp"

#include "arrays/HostArray.hpp"
#include "diagnostics/Diagnostics.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kdcos {

COSClass::COSClass(COSPackage& package, COSClassInfo* info)
    : package_(package), info_(info), name_(internal::makeInterned(info->getName() ? info->getName() : "")) {}

COSClass::~COSClass() {
    for (auto* method : methods_) delete method;
    delete info_;
}

void COSClass::addMethod(COSMethodInfo* method) {
    if (!method) throw std::invalid_argument("COSClass::addMethod: no method");
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    methods_.push_back(method);
}

std::string COSClass::qualifiedName() const { return package_.fullName() + "." + *name_; }

std::vector<const COSMethodInfo*> COSClass::methods() {
    ensureDefined();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return std::vector<const COSMethodInfo*>(methods_.begin(), methods_.end());
}

kdxArray* COSClass::construct(int numberOfInputs, const kdxArray* inputs[]) {
    ensureDefined();
    COSMethodInfo* constructor = nullptr;
    {
        // The lock covers the search only, so constructors of one class can run at the same time.
        // Of several methods with the class's name, the first added wins.
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        for (auto* method : methods_)
            if (method->getName() && *name_ == method->getName()) {
                constructor = method;
                break;
            }
    }
    if (!constructor) throw vndiag::makeDiagnostic(resource_core::BaseMsgID("KALDRA:class", "NoConstructor",
                                                                            {qualifiedName()}));

    COSClassInfo* info = info_;
    // The object answers to its class's own name as well as to the qualified one.
    auto object = std::make_shared<COSInterface>(qualifiedName(), std::vector<std::string>{*name_}, info->createInstance(),
                                                 [info](void* instance) { info->destroyInstance(instance); });
    kdxArray* outputs[] = {kdxCreateObjectArray(qualifiedName(), {object})};
    matrix::unique_array result(outputs[0]);
    int numberProduced = 0;
    DeclaredInputs declared(constructor->getSignature(),
                            std::vector<const kdxArray*>(inputs, inputs + std::max(numberOfInputs, 0)));
    try {
        constructor->invoke(1, numberProduced, outputs, declared.size(), declared.data());
    } catch (...) {
        // Other references could keep the object alive, so the native instance is deleted here at
        // once; result frees the array as the exception leaves.
        object->destroy();
        throw;
    }
    return result.release();
}

void COSClass::ensureDefined() {
    // The mutex is recursive because defineMembers calls addMethod on this thread; other threads
    // wait here until it returns.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (defined_) return;
    // Set first: the definition itself adds members and may look them up.
    defined_ = true;
    info_->defineMembers(*this);
}

} // namespace kdcos
