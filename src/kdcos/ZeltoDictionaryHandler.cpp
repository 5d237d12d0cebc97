#include "kdcos/ZeltoDictionaryHandler.hpp"

namespace zeltoapp {

ZeltoDictionaryHandler::~ZeltoDictionaryHandler() = default;

void ZeltoDictionaryHandler::closeContainerView(const zeltodictionary::DataModelConnection&) {
    // Deliberately empty: closing a container's views is not handled yet.
}

void ZeltoDictionaryHandler::notifyDictionaryParamChangeEvent(VNRootBD*) {
    // Deliberately empty: a model's dictionary-parameter change does not refresh its clients yet.
}

} // namespace zeltoapp
