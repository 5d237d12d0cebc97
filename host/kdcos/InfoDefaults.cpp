#include "kdcos/ClassSystem.hpp"

#include <cstdlib>
#include <stdexcept>

void utFree(void* memory) { std::free(memory); }

namespace kdcos {

namespace {
std::string textOf(internal::InternedName name) { return name ? *name : std::string(); }
} // namespace

COSMethodSignature* COSMethodSignature::createMethodSignature() { return new COSMethodSignature; }

COSMethodSignature::~COSMethodSignature() = default;

void COSMethodSignature::addInput(internal::InternedName type) {
    if (inputsClosed_) throw std::logic_error("COSMethodSignature: input added after the outputs began");
    const std::string name = textOf(type);
    // An input of a type the class system does not know would otherwise pass as it came.
    if (name != "any" && name != "int64 scalar" && name != "asciiString")
        throw std::logic_error("COSMethodSignature: unknown input type '" + name + "'");
    inputs_.push_back(name);
}

void COSMethodSignature::endInputs() { inputsClosed_ = true; }

void COSMethodSignature::addOutput(internal::InternedName type) {
    inputsClosed_ = true;
    outputs_.push_back(textOf(type));
}

COSMethodInfo::~COSMethodInfo() = default;
const char* COSMethodInfo::getDescription() const { return nullptr; }
bool COSMethodInfo::isLookupScope() const { return false; }
const char* COSMethodInfo::getDetailedDescription() const { return nullptr; }
int COSMethodInfo::getMemberAccess() const { return 0; }
int COSMethodInfo::getExtendedAccess() const { return 0; }
bool COSMethodInfo::isFirstArgDispatch() const { return false; }
bool COSMethodInfo::isStatic() const { return false; }
bool COSMethodInfo::isAbstract() const { return false; }
bool COSMethodInfo::isSealed() const { return false; }
bool COSMethodInfo::isVisible() const { return false; }
bool COSMethodInfo::isDestructible() const { return false; }
bool COSMethodInfo::isLocked() const { return false; }
bool COSMethodInfo::isExplicit() const { return false; }
bool COSMethodInfo::doesMethodOverrideAllSignatures() const { return false; }

COSPackageInfo::~COSPackageInfo() = default;
const char* COSPackageInfo::getDescription() const { return nullptr; }
const char* COSPackageInfo::getDetailedDescription() const { return nullptr; }
bool COSPackageInfo::attemptToLoadSubPackage(const char*) { return false; }
bool COSPackageInfo::throwErrorForDefinitionOfExistingName() const { return false; }
bool COSPackageInfo::attemptToLoadClass(const char*) { return false; }
bool COSPackageInfo::attemptToLoadFunction(const char*) { return false; }
bool COSPackageInfo::attemptToLoadType(const char*) { return false; }
int COSPackageInfo::getMethodSelector() const { return 0; }
bool COSPackageInfo::isDestructible() const { return false; }
bool COSPackageInfo::isLocked() const { return false; }
const char* COSPackageInfo::getH1Line() const { return nullptr; }
const char* COSPackageInfo::getHelpText() const { return nullptr; }

COSClassInfo::~COSClassInfo() = default;
const char* COSClassInfo::getDescription() const { return nullptr; }
const char* COSClassInfo::getDetailedDescription() const { return nullptr; }
int COSClassInfo::getAccess() const { return 0; }
void COSClassInfo::updateInstance(void*) {}
bool COSClassInfo::isHandleClass() const { return false; }
bool COSClassInfo::canThisClassContainOtherClass() const { return false; }
bool COSClassInfo::isValueClass() const { return false; }
bool COSClassInfo::isHidden() const { return false; }
bool COSClassInfo::isHandleCompatible() const { return false; }
bool COSClassInfo::isAbstract() const { return false; }
const char* COSClassInfo::getModule() const { return nullptr; }
bool COSClassInfo::isIDConsistent() const { return false; }

} // namespace kdcos
