#pragma once

#include "datadictionary/WriteRecorder.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "kdhost/Export.hpp"

#include <boost/optional.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The in-memory dictionaries behind the stand-in data-dictionary and zelto-dictionary services.
namespace kdstore {

// Section names of the zelto data.
KDHOST_API extern const char* const StorageClassesSection;   // "Zelto_Data.StorageClasses"
KDHOST_API extern const char* const MemorySectionsSection;   // "Zelto_Data.MemorySections"
KDHOST_API extern const char* const FunctionClassesSection;  // "Zelto_Data.FunctionClasses"
KDHOST_API extern const char* const RTEDefinitionsSection;   // "Zelto_Data.RTEDefinitions"
KDHOST_API extern const char* const AccessMethodsSection;    // "Zelto_Data.AccessMethods"

struct KDHOST_API Entry {
    int id = 0;                 // unique within the process
    std::string uuid;           // 36-character text form
    std::string section;        // one of the sections above
    std::string entryClass;     // "StorageClass", "LegacyStorageClass", "MemorySection", ...
    std::map<std::string, std::string> properties; // "DisplayName" and the others, UTF-8
    bool builtin = false;       // built-in definitions are read-only
    std::string package;        // host-language package of a legacy definition
    std::string name() const;   // the "DisplayName" property
    bool isLegacy() const;      // "LegacyStorageClass" or "LegacyMemorySection"
    // A property as the services read it, by its stored name only ("DisplayName", never "Name"):
    // a property of the class that was never set has its default, and "UUID", "isBuiltin",
    // "Package", "DataSource" and "isFromShippingContainer" are answered for every entry. None for
    // any other name.
    boost::optional<std::string> property(const std::string& name) const;
};

// Whether an entry handed out by a dictionary carries the default of every property never set.
// Entry::property answers the defaults either way; omitting them spares copying the whole schema.
enum class Defaults { Filled, Omitted };

// What one change did, by entry identifier.
struct KDHOST_API Change {
    std::vector<int> added;
    std::vector<int> modified;
    std::vector<int> removed;
    // Entries changed only because their references by name followed another entry's rename.
    std::vector<int> followed;
    std::vector<std::string> sections; // sections touched, including "Zelto_Data" for a whole-data change
    // The section and the class of every entry named above.
    std::map<int, std::string> entrySections;
    std::map<int, std::string> entryClasses;
    bool empty() const {
        return added.empty() && modified.empty() && removed.empty() && followed.empty() && sections.empty();
    }
};

// One dictionary: a data-dictionary file, or the dictionary that a model holds for itself.
class KDHOST_API Dictionary : public std::enable_shared_from_this<Dictionary> {
public:
    enum class Kind { File, Model };
    using ChangeListener = std::function<void(const Dictionary&, const Change&)>;

    Dictionary(std::u16string path, Kind kind);

    const std::u16string& path() const;
    std::u16string fileName() const;   // last path component
    Kind kind() const;

    // Entries in a stable order: by section, then in order of addition.
    std::vector<Entry> entries(Defaults defaults = Defaults::Filled) const;
    std::vector<Entry> entriesOfSection(const std::string& section, Defaults defaults = Defaults::Filled) const;
    // The identifier and class of every entry, in the same order, without copying the entries.
    std::vector<std::pair<int, std::string>> entryClasses() const;
    // The identifiers of a section's entries, in the same order, without copying the entries.
    std::vector<int> idsOfSection(const std::string& section) const;
    // The identifiers of a class's entries, in the same order, without walking the other classes.
    std::vector<int> idsOfClass(const std::string& entryClass) const;
    boost::optional<Entry> entry(int id, Defaults defaults = Defaults::Filled) const;
    boost::optional<Entry> findByUuid(const std::string& uuid, Defaults defaults = Defaults::Filled) const;
    boost::optional<Entry> findByName(const std::string& section, const std::string& name,
                                      Defaults defaults = Defaults::Filled) const;
    // One property of an entry, read as Entry::property reads it; none for an unknown entry.
    boost::optional<std::string> propertyOf(int id, const std::string& name) const;

    // Validating writes; a rejected write adds a diagnostic and changes nothing.
    // A write of "Name" changes "DisplayName"; every other property is written by its stored name.
    // Each accepted change records one undo step.
    void setProperty(int entryId, const std::string& property, const std::string& value,
                     vndiag::util::diagnostics& diagnostics);
    // The property writes asked of setProperty, oldest first, names as asked (the latest
    // WriteRecorder::Limit are kept), refused and rejected ones included.
    std::vector<PropertyWrite> writeLog() const;
    void clearWriteLog();
    // Makes setProperty refuse matching writes with the diagnostic "KALDRA:dictionary:WriteRefused"
    // before any other check.
    void refuseWrites(WriteRefusal refusal);
    void clearRefusals();
    // Adds an entry (a fresh id and, when it has none, a fresh UUID); returns its id.
    int addEntry(Entry entry, vndiag::util::diagnostics& diagnostics);
    void removeEntry(int entryId, vndiag::util::diagnostics& diagnostics);
    // All or nothing, as one change and one undo step; addEntries returns the new ids in order.
    std::vector<int> addEntries(std::vector<Entry> entries, vndiag::util::diagnostics& diagnostics);
    void removeEntries(const std::vector<int>& entryIds, vndiag::util::diagnostics& diagnostics);
    // Adds without validation or undo step (loading a file).
    int loadEntry(Entry entry);

    // A name that is free in the section, made from the prefix ("StorageClass1", ...).
    std::string uniqueName(const std::string& section, const std::string& prefix) const;

    // Linked dictionaries: connection name ("shared", ...) to file path.
    std::vector<std::pair<std::string, std::u16string>> links() const;
    void addLink(const std::string& name, const std::u16string& path);
    // Names of the memory sections (legacy ones included) of this dictionary and of the loaded
    // dictionaries it links to.
    std::vector<std::string> memorySectionNames() const;

    // Storage classes allowed for a model element, by name.
    std::map<std::string, std::vector<std::string>> constraints() const;
    void setConstraint(const std::string& modelElement, const std::vector<std::string>& names,
                       vndiag::util::diagnostics& diagnostics);
    // Sets without validation or undo step (loading a file).
    void loadConstraint(const std::string& modelElement, std::vector<std::string> names);

    bool undo();
    bool redo();
    std::size_t undoDepth() const;
    std::size_t redoDepth() const;

    int status() const;
    void setStatus(int status);

    // Listeners run after each change, outside the dictionary's lock, on the changing thread.
    int addChangeListener(ChangeListener listener);
    void removeChangeListener(int token);
    // Tells the listeners of a change made outside the entries (the dictionary was closed).
    void notifyListeners(const Change& change);

    ~Dictionary();

private:
    std::u16string path_;
    Kind kind_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What one dictionary file defined.
struct KDHOST_API LoadedFile {
    std::vector<std::shared_ptr<Dictionary>> dictionaries; // files first, then the models' own
    // Each model's name and handle as the file gives them (0 where the host picked a fresh one).
    std::vector<std::pair<std::string, double>> models;
};

// Every dictionary of the process, by path: files loaded from the documented JSON format and
// models' own dictionaries.
class KDHOST_API Repository {
public:
    static Repository& instance();

    // Loads a dictionary file (JSON, see examples/README.md). Throws std::runtime_error with a
    // readable text for a malformed file.
    LoadedFile loadFile(const std::string& jsonPath);
    LoadedFile loadText(const std::string& jsonText);

    std::shared_ptr<Dictionary> find(const std::u16string& path) const;
    // The open dictionary file of that path, or of that file name when one file has it.
    std::shared_ptr<Dictionary> resolve(const std::u16string& pathOrFileName) const;
    // Adds or replaces the dictionary of its path; a closed path is open again.
    void add(const std::shared_ptr<Dictionary>& dictionary);
    // Closes a dictionary: later connections fail; the zelto-dictionary manager reports it.
    void close(const std::u16string& path);
    bool isClosed(const std::u16string& path) const;
    // Host-language packages of legacy definitions that a dictionary can load.
    void addPackage(const std::string& package, std::vector<Entry> entries);
    boost::optional<std::vector<Entry>> packageEntries(const std::string& package) const;
    // Forgets every dictionary and package (tests).
    void clear();

private:
    Repository() = default;
    mutable std::mutex mutex_;
    std::map<std::u16string, std::shared_ptr<Dictionary>> dictionaries_;
    std::vector<std::u16string> closed_;
    std::map<std::string, std::vector<Entry>> packages_;
};

} // namespace kdstore
