#pragma once

#include "kdhost/Export.hpp"

#include <string>
#include <vector>

namespace CodeSpecifications {
// Type codes of the definitions.
enum ZeltoDataType {
    StorageClassType = 0,
    LegacyStorageClassType = 1,
    MemorySectionType = 4,
    LegacyMemorySectionType = 5,
    FunctionClassType = 7,
    AccessMethodType = 9,
    RTEDefinitionType = 15,
    UnknownType = -1
};
} // namespace CodeSpecifications

namespace zeltodictionary {

class KDHOST_API ZeltoDataHelper {
public:
    // 0 storage classes, 4 memory sections, 7 function classes, 15 runtime environments;
    // UnknownType for any other section, the empty text included.
    static int getZeltoDataTypeForTypeString(const std::string& section);
    // The codes of a section with its legacy kinds ({0, 1} for storage classes, ...).
    static std::vector<int> getZeltoDataTypeListForTypeString(const std::string& section);
};

} // namespace zeltodictionary
