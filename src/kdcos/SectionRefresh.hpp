#pragma once

#include "cmddistributor/CmdDistributor.hpp"
#include "datadictionary/DataDictionary.hpp"

#include <set>
#include <string>

// What the change listeners send and call once they know which sections changed.
namespace zeltoapp {

// Sections in ascending byte order, duplicates collapsed.
using SectionSet = std::set<std::string>;

namespace sections {
extern const std::string zeltoData;       // "Zelto_Data"
extern const std::string accessMethods;   // "Zelto_Data.AccessMethods"
extern const std::string functionClasses; // "Zelto_Data.FunctionClasses"
extern const std::string memorySections;  // "Zelto_Data.MemorySections"
extern const std::string storageClasses;  // "Zelto_Data.StorageClasses"
// Storage classes, memory sections and function classes.
const SectionSet& mainSections();
} // namespace sections

// For each section in order: a table refresh per table store of the section, then one
// property-inspector refresh (also for a section without a table store).
void refreshSections(const SectionSet& changed, const long& clientID);

// Host-language calls on the command thread; a failure of the call is written to standard
// error and the caller goes on. A view is named by its dictionary path or its model handle;
// whether its removal went through.
bool runRemoveView(const kdvm::HostArg& view);
void runViewSourceRefresh(const std::u16string& name);
void removeDictionaryView(const vndd::DDConnection& connection);

} // namespace zeltoapp
