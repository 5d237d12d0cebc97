#include "datadictionary/DictionaryFileLoader.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "datadictionary/StoreSupport.hpp"
#include "models/BlockDiagram.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kdstore {

namespace {

LoadedFile commit(DictionaryFileContents contents) {
    auto& repository = Repository::instance();
    for (auto& package : contents.packages) repository.addPackage(package.first, std::move(package.second));
    for (const auto& dictionary : contents.dictionaries) repository.add(dictionary);
    LoadedFile loaded{std::move(contents.dictionaries), {}};
    for (const auto& model : contents.models) {
        vnBlockDiagramSet::addModel(model.name, model.handle, model.dictionary);
        loaded.models.emplace_back(model.name, model.handle);
    }
    return loaded;
}

} // namespace

Repository& Repository::instance() {
    // Never destroyed: clients still reach it while the process exits.
    static auto* repository = new Repository;
    return *repository;
}

LoadedFile Repository::loadFile(const std::string& jsonPath) {
    std::ifstream file(jsonPath, std::ios::binary);
    if (!file) throw std::runtime_error(jsonPath + ": the dictionary file cannot be read");
    // Read in place, so that the text is held once.
    std::string text;
    std::error_code noSize;
    const auto size = std::filesystem::file_size(jsonPath, noSize);
    if (!noSize) text.reserve(size);
    char block[1 << 16];
    while (file.read(block, sizeof block) || file.gcount() > 0) text.append(block, file.gcount());
    return commit(DictionaryFileLoader(jsonPath).parse(std::move(text)));
}

LoadedFile Repository::loadText(const std::string& jsonText) {
    return commit(DictionaryFileLoader("dictionary text").parse(jsonText));
}

std::shared_ptr<Dictionary> Repository::find(const std::u16string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = dictionaries_.find(path);
    return it == dictionaries_.end() ? nullptr : it->second;
}

// An exact path decides alone: if it is registered but closed or not a file, the result is null
// and file names are not tried. Otherwise exactly one open file must bear the name. With two open
// files named x.vndd the answer is null; once one is closed, the other is returned.
std::shared_ptr<Dictionary> Repository::resolve(const std::u16string& pathOrFileName) const {
    if (pathOrFileName.empty()) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // Reads closed_ directly because the lock is already held; calling isClosed here would
    // deadlock.
    auto isOpenFile = [this](const std::shared_ptr<Dictionary>& dictionary) {
        return dictionary->kind() == Dictionary::Kind::File &&
               std::find(closed_.begin(), closed_.end(), dictionary->path()) == closed_.end();
    };
    auto exact = dictionaries_.find(pathOrFileName);
    if (exact != dictionaries_.end()) return isOpenFile(exact->second) ? exact->second : nullptr;
    std::shared_ptr<Dictionary> match;
    for (const auto& item : dictionaries_) {
        if (!isOpenFile(item.second) || item.second->fileName() != pathOrFileName) continue;
        if (match) return nullptr; // the file name is not unique
        match = item.second;
    }
    return match;
}

void Repository::add(const std::shared_ptr<Dictionary>& dictionary) {
    if (!dictionary) return;
    std::lock_guard<std::mutex> lock(mutex_);
    dictionaries_[dictionary->path()] = dictionary;
    // Adding a path again replaces its dictionary and also reopens it.
    closed_.erase(std::remove(closed_.begin(), closed_.end(), dictionary->path()), closed_.end());
}

void Repository::close(const std::u16string& path) {
    std::shared_ptr<Dictionary> dictionary;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = dictionaries_.find(path);
        // An unknown or already closed path returns early, so listeners hear of a close once.
        if (it == dictionaries_.end() || std::find(closed_.begin(), closed_.end(), path) != closed_.end()) return;
        closed_.push_back(path);
        dictionary = it->second;
    }
    // Whoever listens learns of it as a change of the whole data.
    Change change;
    change.sections.push_back("Zelto_Data");
    // Notified after the lock is released, so a listener may call the repository. The local shared
    // pointer keeps the dictionary alive meanwhile.
    dictionary->notifyListeners(change);
}

bool Repository::isClosed(const std::u16string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(closed_.begin(), closed_.end(), path) != closed_.end();
}

void Repository::addPackage(const std::string& package, std::vector<Entry> entries) {
    std::lock_guard<std::mutex> lock(mutex_);
    packages_[package] = std::move(entries);
}

boost::optional<std::vector<Entry>> Repository::packageEntries(const std::string& package) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = packages_.find(package);
    if (it == packages_.end()) return boost::none;
    // A copy, unaffected by later changes. A registered package without entries gives an empty
    // list, not none.
    return it->second;
}

void Repository::clear() {
    // Declared outside the locked block so that dictionaries whose last reference was here are
    // destroyed after the mutex is released.
    std::map<std::u16string, std::shared_ptr<Dictionary>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(dictionaries_);
        closed_.clear();
        packages_.clear();
    }
}

} // namespace kdstore
