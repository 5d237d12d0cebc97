#include "zeltodictionary/ZeltoDataTypes.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"
#include "zeltodictionary/ZeltoDataReference.hpp"

#include "i18n/MessageCatalog.hpp"

#include <boost/uuid/string_generator.hpp>

namespace zeltodictionary {

namespace {

struct ClassType {
    const char* entryClass;
    int type;
    const char* const* section; // the section that holds entries of the class
};

// One class per type code and one type code per class.
const ClassType classTypes[] = {
    {"StorageClass", CodeSpecifications::StorageClassType, &kdstore::StorageClassesSection},
    {"LegacyStorageClass", CodeSpecifications::LegacyStorageClassType, &kdstore::StorageClassesSection},
    {"MemorySection", CodeSpecifications::MemorySectionType, &kdstore::MemorySectionsSection},
    {"LegacyMemorySection", CodeSpecifications::LegacyMemorySectionType, &kdstore::MemorySectionsSection},
    {"FunctionClass", CodeSpecifications::FunctionClassType, &kdstore::FunctionClassesSection},
    {"AccessMethod", CodeSpecifications::AccessMethodType, &kdstore::AccessMethodsSection},
    {"RTEDefinitions", CodeSpecifications::RTEDefinitionType, &kdstore::RTEDefinitionsSection},
};

const ClassType* ofType(int type) {
    for (const auto& classType : classTypes)
        if (type == classType.type) return &classType;
    return nullptr;
}

} // namespace

int typeOfClass(const std::string& entryClass) {
    for (const auto& classType : classTypes)
        if (entryClass == classType.entryClass) return classType.type;
    return CodeSpecifications::UnknownType;
}

std::string classOfType(int type) {
    const ClassType* classType = ofType(type);
    return classType ? classType->entryClass : std::string();
}

std::string sectionOfType(int type) {
    const ClassType* classType = ofType(type);
    return classType ? *classType->section : std::string();
}

ZeltoDataReference::ZeltoDataReference(std::shared_ptr<kdstore::Dictionary> dictionary, int entryId)
    : dictionary_(std::move(dictionary)), entryId_(entryId) {}

// Entry id 0 stands for no entry, so a reference with a dictionary but id 0 is null too.
bool ZeltoDataReference::isNull() const { return !dictionary_ || entryId_ == 0; }

boost::any ZeltoDataReference::getProperty(const std::string& name) const {
    if (isNull()) return {};
    const auto value = dictionary_->propertyOf(entryId_, name);
    if (!value) return {};
    if (name == "DisplayName") return kdl::i18n::to_ustring(*value);
    if (name == "UUID") return boost::uuids::string_generator()(*value);
    return *value;
}

int ZeltoDataHelper::getZeltoDataTypeForTypeString(const std::string& section) {
    using namespace CodeSpecifications;
    if (section == kdstore::StorageClassesSection) return StorageClassType;
    if (section == kdstore::MemorySectionsSection) return MemorySectionType;
    if (section == kdstore::FunctionClassesSection) return FunctionClassType;
    if (section == kdstore::RTEDefinitionsSection) return RTEDefinitionType;
    return UnknownType;
}

std::vector<int> ZeltoDataHelper::getZeltoDataTypeListForTypeString(const std::string& section) {
    using namespace CodeSpecifications;
    if (section == kdstore::StorageClassesSection) return {StorageClassType, LegacyStorageClassType};
    if (section == kdstore::MemorySectionsSection) return {MemorySectionType, LegacyMemorySectionType};
    if (section == kdstore::FunctionClassesSection) return {FunctionClassType};
    if (section == kdstore::RTEDefinitionsSection) return {RTEDefinitionType};
    return {};
}

} // namespace zeltodictionary
