#pragma once

#include <string>
#include <vector>

namespace zeltoapp {

// One kind of definition and the names it goes by in the web protocol, the dictionary and the
// host-language functions. The storage-class kind has a second store handler and a second
// table store; the other kinds have none.
struct DefinitionKind {
    std::string storeHandler;
    std::string tableStore;
    std::string section;
    std::string category;
    std::string toolTipWord;
    std::string storeHandlerAlias;
    std::string tableStoreAlias;
};

// The four kinds in the order of the tables: storage classes, function classes, memory
// sections, runtime environments.
const std::vector<DefinitionKind>& definitionKinds();

// Look-ups; each answers null for a name of no kind.
const DefinitionKind* kindOfStoreHandler(const std::string& storeHandler);          // main name only
const DefinitionKind* kindOfStoreHandlerOrAlias(const std::string& storeHandler);
const DefinitionKind* kindOfTableStore(const std::string& tableStore);              // main name or alias
const DefinitionKind* kindOfSection(const std::string& section);

// The table stores of a section, the main one first; none for a section of no kind.
std::vector<std::string> sectionToTableStores(const std::string& section);

// The dictionary section of a table name (main store handler or alias), else "".
std::string tableNameToSectionInfo(const std::string& tableName);
// The category of a table store (main or alias), else "".
std::string categoryForStore(const std::string& tableStore);
// The table store of a store handler; any other text counts as the function-class handler.
std::string tableStoreName(const std::string& storeHandler);
// The tool-tip word of a store handler; any other text counts as the function-class handler.
std::string toolTipWord(const std::string& storeHandler);

} // namespace zeltoapp
