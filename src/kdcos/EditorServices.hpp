#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the host class package and the change listeners ask of the editor's clients and option
// lists. Declared here, below the controllers, and defined by them, so that this layer never
// includes theirs.
namespace zeltoapp::editor {

// Through the main controller's interface, as host-language code opens a model's editor.
void openModelClient(const long& clientID, double modelHandle);
void openDataDictionaryClient(const long& clientID, const std::u16string& dictionary);
void closeClient(const long& clientID);
std::u16string getSourceFilePath(const long& clientID);
std::vector<long> getClientIDsForModel(double modelHandle);

void notifyOptionListChanged(const long& clientID, const std::string& listName);
void notifyOptionListChangedForModel(const std::string& listName, double modelHandle);
void notifyOptionListChangedForConfigSet(std::uint64_t configSetID, const std::string& listName);

} // namespace zeltoapp::editor
