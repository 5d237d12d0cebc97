/*
 * Narrows a host value down to the dictionary connection behind it: one host object, then a valid
 * one, then one with a native dictionary. Each failed step throws the same error.
 */
#include "kdcos/DictionaryObject.hpp"

#include "module/MessageIds.hpp"

namespace zeltoapp::mi {

namespace {
[[noreturn]] void throwInvalidHandle() {
    vndiag::util::diagnostics diagnostics;
    diagnostics.add(vndiag::makeDiagnostic(resource_core::BaseMsgID(catalogs::hostClass, "InvalidHandle")));
    throw vndiag::except::extractExceptionWithCauses(diagnostics);
}
} // namespace

vndd::DDConnection toDictionaryObject(const kdxArray* inputs[]) {
    const kdxArray* value = inputs[0];
    kdcos::COSInterfacePtr object;
    // Null is ruled out before the value is inspected; an array of 0 or 2 objects leaves the
    // object empty.
    if (value && omIsKDCOS(value) && kdxGetNumberOfElements(value) == 1) object = omGetArrayElement(value, 0);
    if (!object || object->isInvalid()) throwInvalidHandle();
    void* native = object->getNativeObject(kdcos::internal::makeInterned("Vantix.data.Dictionary"));
    // An object of another class has no dictionary behind it.
    if (!native) throwInvalidHandle();
    return *static_cast<const vndd::DDConnection*>(native);
}

} // namespace zeltoapp::mi
