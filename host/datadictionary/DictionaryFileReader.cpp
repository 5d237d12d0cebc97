#include "datadictionary/DictionaryFileReader.hpp"

#include <Poco/JSON/Array.h>

#include <stdexcept>

namespace kdstore {

using Poco::Dynamic::Var;
using Poco::JSON::Array;
using Poco::JSON::Object;

namespace {

// Members whose values the loader reads; the value of any other member never counts, since the
// member itself is a fault.
bool isDictionaryMember(const std::string& name) {
    return name == "path" || name == "status" || name == "links" || name == "entries" || name == "constraints";
}
bool isModelMember(const std::string& name) { return name == "name" || name == "handle" || name == "dictionary"; }

} // namespace

void EntriesAsRead::throwFault(const std::string& arrayPlace) const {
    if (failure) std::rethrow_exception(failure);
    throw std::runtime_error(arrayPlace + "[" + std::to_string(entries.size()) + "]" + *fault);
}

DictionaryFileReader::DictionaryFileReader(FileAsRead& file, EntryParser parseEntry)
    : file_(file), parseEntry_(std::move(parseEntry)) {}

void DictionaryFileReader::reset() {
    file_ = FileAsRead();
    levels_.clear();
    captured_.reset();
    captureDepth_ = 0;
}

void DictionaryFileReader::startObject() { start(true); }
void DictionaryFileReader::startArray() { start(false); }
void DictionaryFileReader::endObject() { end(true); }
void DictionaryFileReader::endArray() { end(false); }

void DictionaryFileReader::key(const std::string& name) {
    if (captureDepth_ > 0) {
        if (keepCapture_) captured_.key(name);
        return;
    }
    levels_.back().key = name;
}

void DictionaryFileReader::null() {
    if (captureDepth_ > 0) {
        if (keepCapture_) captured_.null();
    } else if (levels_.empty()) {
        captured_.reset();
        captured_.null();
    } else {
        place(Var());
    }
}

void DictionaryFileReader::value(int number) { scalar(number); }
void DictionaryFileReader::value(unsigned number) { scalar(number); }
void DictionaryFileReader::value(Poco::Int64 number) { scalar(number); }
void DictionaryFileReader::value(Poco::UInt64 number) { scalar(number); }
void DictionaryFileReader::value(const std::string& text) { scalar(text); }
void DictionaryFileReader::value(double number) { scalar(number); }
void DictionaryFileReader::value(bool flag) { scalar(flag); }

template <class T>
void DictionaryFileReader::scalar(const T& value) {
    if (captureDepth_ > 0) {
        if (keepCapture_) captured_.value(value);
    } else if (levels_.empty()) {
        // POCO's own handler refuses a text that is a single scalar; so does this one.
        captured_.reset();
        captured_.value(value);
    } else {
        place(Var(value));
    }
}

void DictionaryFileReader::capture(bool keep, bool object) {
    captureDepth_ = 1;
    keepCapture_ = keep;
    if (!keep) return;
    captured_.reset();
    if (object)
        captured_.startObject();
    else
        captured_.startArray();
}

void DictionaryFileReader::start(bool object) {
    if (captureDepth_ > 0) {
        ++captureDepth_;
        if (keepCapture_ && object) captured_.startObject();
        if (keepCapture_ && !object) captured_.startArray();
        return;
    }
    if (levels_.empty()) {
        if (!object) return capture(true, false);
        Object::Ptr root = new Object;
        file_.root = root;
        levels_.emplace_back(Place::Root, root.get());
        return;
    }
    // A container of the kind the format wants at this place becomes a level of its own; one of
    // another kind only needs to be seen not to be one, and is kept as a null value.
    const Level level = levels_.back(); // a copy: a new level may move the others
    switch (level.place) {
    case Place::Root:
        if (level.key == "dictionaries" && !object) {
            level.members->set(level.key, Array::Ptr(new Array));
            file_.dictionaries.clear();
            levels_.emplace_back(Place::DictionaryList);
        } else if (level.key == "models" && !object) {
            level.members->set(level.key, Array::Ptr(new Array));
            file_.models.clear();
            levels_.emplace_back(Place::ModelList);
        } else if (level.key == "packages" && object) {
            Object::Ptr packages = new Object;
            level.members->set(level.key, packages);
            file_.packages.clear();
            levels_.emplace_back(Place::Packages, packages.get());
        } else {
            capture(false, object);
        }
        return;
    case Place::DictionaryList:
        if (!object) return capture(false, object);
        file_.dictionaries.push_back(std::make_unique<DictionaryAsRead>());
        levels_.emplace_back(Place::Dictionary, file_.dictionaries.back()->members.get());
        levels_.back().dictionary = file_.dictionaries.back().get();
        return;
    case Place::ModelList:
        if (!object) return capture(false, object);
        file_.models.push_back(std::make_unique<ModelAsRead>());
        levels_.emplace_back(Place::Model, file_.models.back()->members.get());
        levels_.back().model = file_.models.back().get();
        return;
    case Place::Packages:
        if (object) return capture(false, object);
        level.members->set(level.key, Array::Ptr(new Array));
        file_.packages[level.key] = EntriesAsRead();
        levels_.emplace_back(Place::Entries);
        levels_.back().entries = &file_.packages[level.key];
        levels_.back().ofPackage = true;
        levels_.back().package = level.key;
        return;
    case Place::Dictionary:
        if (level.key == "entries" && !object) {
            level.members->set(level.key, Array::Ptr(new Array));
            level.dictionary->entries = EntriesAsRead();
            levels_.emplace_back(Place::Entries);
            levels_.back().entries = &level.dictionary->entries;
        } else {
            capture(isDictionaryMember(level.key) && level.key != "entries", object);
        }
        return;
    case Place::Model:
        if (level.key == "dictionary" && object) {
            level.members->set(level.key, Object::Ptr(new Object));
            level.model->dictionary = std::make_unique<DictionaryAsRead>();
            levels_.emplace_back(Place::Dictionary, level.model->dictionary->members.get());
            levels_.back().dictionary = level.model->dictionary.get();
        } else {
            capture(isModelMember(level.key) && level.key != "dictionary", object);
        }
        return;
    case Place::Entries:
        capture(object && !level.entries->faulty(), object);
        return;
    }
}

void DictionaryFileReader::end(bool object) {
    if (captureDepth_ == 0) {
        levels_.pop_back();
        return;
    }
    if (keepCapture_ && object) captured_.endObject();
    if (keepCapture_ && !object) captured_.endArray();
    if (--captureDepth_ > 0) return;
    const Var value = keepCapture_ ? captured_.asVar() : Var();
    if (levels_.empty())
        file_.root = value;
    else
        place(value);
}

void DictionaryFileReader::place(const Var& value) {
    // A value placed among the members is never a container that a list was read from, so the
    // loader stops at its kind before it looks at what an earlier member of that name left.
    Level& level = levels_.back();
    switch (level.place) {
    case Place::Root:
    case Place::Packages:
    case Place::Dictionary:
    case Place::Model:
        level.members->set(level.key, value);
        return;
    case Place::DictionaryList:
        file_.dictionaries.push_back(nullptr);
        return;
    case Place::ModelList:
        file_.models.push_back(nullptr);
        return;
    case Place::Entries:
        addEntry(*level.entries, value, level.ofPackage ? &level.package : nullptr);
        return;
    }
}

void DictionaryFileReader::addEntry(EntriesAsRead& list, const Var& element, const std::string* package) {
    if (list.faulty()) return;
    try {
        list.entries.push_back(parseEntry_(element, package));
    } catch (const std::runtime_error& fault) {
        list.fault = fault.what();
    } catch (...) {
        list.failure = std::current_exception();
    }
}

} // namespace kdstore
