#pragma once

#include "datadictionary/DictionaryStore.hpp"

#include <Poco/JSON/Handler.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/ParseHandler.h>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kdstore {

// Turns one element of an array of entries into an entry, the name of its package given for the
// entries of "packages" (null otherwise). Throws std::runtime_error as the loader's checks do,
// with the place of the fault relative to the element: ".uuid: ..." or ": ...".
using EntryParser = std::function<Entry(const Poco::Dynamic::Var& element, const std::string* package)>;

// The entries of one array as read: those before the first element at fault, and that fault.
// Nothing after it is kept, since the first fault is the one reported.
struct EntriesAsRead {
    std::deque<Entry> entries;
    std::optional<std::string> fault; // relative to the element at fault
    std::exception_ptr failure;       // any other exception of that element
    bool faulty() const { return fault || failure; }
    // Throws the fault of the element, whose place is the array's followed by its index.
    [[noreturn]] void throwFault(const std::string& arrayPlace) const;
};

// A dictionary object as read: its members as POCO values, except an "entries" array, which
// is an empty array there and read into `entries`.
struct DictionaryAsRead {
    Poco::JSON::Object::Ptr members = new Poco::JSON::Object;
    EntriesAsRead entries;
};

// A model object as read: a "dictionary" object is an empty object among the members and
// read into `dictionary`.
struct ModelAsRead {
    Poco::JSON::Object::Ptr members = new Poco::JSON::Object;
    std::unique_ptr<DictionaryAsRead> dictionary;
};

// The whole file as read. When the root is an object, arrays of "dictionaries" and "models"
// and the arrays of "packages" are empty arrays there and read into the lists below, one
// element each (null for an element that is not an object).
struct FileAsRead {
    Poco::Dynamic::Var root;
    std::vector<std::unique_ptr<DictionaryAsRead>> dictionaries;
    std::vector<std::unique_ptr<ModelAsRead>> models;
    std::map<std::string, EntriesAsRead> packages;
};

// Reads a dictionary file as POCO's parser goes through it, so that no tree of the whole file
// is ever held: each entry object is parsed on its own and turned into an entry at once. The
// rest is kept as POCO's own handler would build it (members in key order, the last of a
// repeated member counting), so that the loader checks it as it would check the whole tree.
// A fault of the content is left for the loader to find in what was read; this only throws
// where POCO's own handler does (for a text that is a single scalar).
class DictionaryFileReader : public Poco::JSON::Handler {
public:
    DictionaryFileReader(FileAsRead& file, EntryParser parseEntry);

    void reset() override;
    void startObject() override;
    void endObject() override;
    void startArray() override;
    void endArray() override;
    void key(const std::string& name) override;
    void null() override;
    void value(int number) override;
    void value(unsigned number) override;
    void value(Poco::Int64 number) override;
    void value(Poco::UInt64 number) override;
    void value(const std::string& text) override;
    void value(double number) override;
    void value(bool flag) override;

private:
    enum class Place { Root, DictionaryList, ModelList, Packages, Dictionary, Model, Entries };
    struct Level {
        explicit Level(Place at, Poco::JSON::Object* objectMembers = nullptr) : place(at), members(objectMembers) {}
        Place place;
        Poco::JSON::Object* members; // of an object level
        std::string key;                        // the member being read
        DictionaryAsRead* dictionary = nullptr;
        ModelAsRead* model = nullptr;
        EntriesAsRead* entries = nullptr;
        bool ofPackage = false; // the entries of a package
        std::string package;
    };

    template <class T>
    void scalar(const T& value);
    void start(bool object);
    void end(bool object);
    // A value read whole (a scalar, or an object or array that POCO's handler built).
    void place(const Poco::Dynamic::Var& value);
    // Reads the value that starts here whole, or only skips it.
    void capture(bool keep, bool object);
    void addEntry(EntriesAsRead& list, const Poco::Dynamic::Var& element, const std::string* package);

    FileAsRead& file_;
    EntryParser parseEntry_;
    std::vector<Level> levels_;
    // A value below the levels is read by POCO's own handler; one that cannot matter is skipped.
    Poco::JSON::ParseHandler captured_;
    int captureDepth_ = 0;
    bool keepCapture_ = false;
};

} // namespace kdstore
