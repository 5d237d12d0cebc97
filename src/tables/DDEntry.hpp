#pragma once

#include "ovi/SourceObject.hpp"

#include <string>

namespace zeltoapp {

// One row of a definition table: a snapshot of a definition made for one cell request.
class DDEntry : public ovi::SourceObject {
public:
    DDEntry(std::string entryName, int rowIndex, std::string name, std::string displayName, std::string uuid,
            std::string fileType, std::string context, bool isReadOnly, bool isClonable, bool isRemovable,
            bool isCopyable, bool isCuttable);
    ~DDEntry() override;

    const std::string entryName;
    const int rowIndex;
    // The dictionary's file name; a legacy definition's package.
    const std::string name;
    // The source text the Source column shows.
    const std::string displayName;
    const std::string uuid;
    // The connection that holds the definition.
    const std::string fileType;
    const std::string context;
    const bool isReadOnly;
    const bool isClonable;
    const bool isRemovable;
    const bool isCopyable;
    const bool isCuttable;
};

// The row's compact JSON text that goes to the web client as "SourceObjectJSON".
std::string makeSourceObjectJSON(const DDEntry& entry);
// The cell form of a pending rejected value.
std::string invalidValueJSON(const std::string& value, const std::string& message, const std::string& currentValue);

} // namespace zeltoapp
