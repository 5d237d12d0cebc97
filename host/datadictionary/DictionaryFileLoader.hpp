#pragma once

#include "datadictionary/DictionaryStore.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kdstore {

// What one dictionary file defines, checked and built but not yet known to anyone.
struct DictionaryFileContents {
    struct Model {
        std::string name;
        double handle = 0.0;
        std::shared_ptr<Dictionary> dictionary;
    };
    std::vector<std::shared_ptr<Dictionary>> dictionaries; // files first, then the models' own
    std::vector<Model> models;
    std::map<std::string, std::vector<Entry>> packages;
};

// Reads the JSON format of examples/README.md. Throws std::runtime_error naming the place of
// the first fault; a linked dictionary may be defined in the text or already be loaded.
class DictionaryFileLoader {
public:
    explicit DictionaryFileLoader(std::string origin) : origin_(std::move(origin)) {}
    // The text is parsed once, and released before the dictionaries are built: move it in.
    DictionaryFileContents parse(std::string jsonText);

private:
    std::string origin_;
};

} // namespace kdstore
