/*
 * Keeps what the static functions share: a name interned at construction, and a signature that
 * setSignature builds from type names in the order given.
 */
#include "kdcos/KDCOSMethodBase.hpp"

namespace zeltoapp::mi {

KDCOSMethodBase::KDCOSMethodBase(const std::string& hostName) : name(kdcos::internal::makeInterned(hostName)) {}

KDCOSMethodBase::~KDCOSMethodBase() { delete signature; }

const char* KDCOSMethodBase::getName() const { return name ? name->c_str() : nullptr; }

void KDCOSMethodBase::setSignature(std::initializer_list<const char*> inputs,
                                   std::initializer_list<const char*> outputs) {
    // A repeated call replaces the signature; on the first call the pointer is null and the delete
    // does nothing.
    delete signature;
    signature = kdcos::COSMethodSignature::createMethodSignature();
    for (const char* input : inputs) signature->addInput(kdcos::internal::makeInterned(input));
    for (const char* output : outputs) signature->addOutput(kdcos::internal::makeInterned(output));
}

} // namespace zeltoapp::mi
