/*
 * Looks up message texts in JSON catalogues and fills in their arguments. An identifier's
 * catalogue name leads to a file below the folder in use, which is read on first need and then
 * kept for the life of the process. The cache and the chosen folder live in one store behind a
 * mutex, while the catalogues themselves are immutable and shared, so a text is searched and
 * filled in without the lock. A message that cannot be found is shown as its identifier.
 */
#include "i18n/MessageCatalog.hpp"

#include <Poco/JSON/Parser.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace kdl::i18n {

namespace {

using Catalog = std::map<std::string, std::u16string>;

// The mutex guards all the other fields. Entries in loaded stay valid when the folder changes
// because their keys are full paths; those in named hold only for namedDirectory.
struct CatalogStore {
    std::mutex mutex;
    std::string directory;
    std::map<std::string, std::shared_ptr<const Catalog>> loaded; // by file path
    // The catalogues of the folder in use by catalogue name, so that a look-up builds no path.
    std::string namedDirectory;
    std::map<std::string, std::shared_ptr<const Catalog>, std::less<>> named;
};

// Never destroyed: catalogue look-ups may still happen while other libraries unload.
CatalogStore& store() {
    static auto* instance = new CatalogStore;
    return *instance;
}

std::string directoryInUse(const CatalogStore& catalogs) {
    // A folder set by the program wins over a non-empty environment variable, which wins over the
    // built-in default. The variable is read anew on each look-up, so a change to it takes effect.
    if (!catalogs.directory.empty()) return catalogs.directory;
    if (const char* fromEnvironment = std::getenv("KALDRA_CATALOG_PATH"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return KD_DEFAULT_CATALOG_DIR;
}

// Keeps each part to a single path component, so that a catalogue name such as "..:texts" cannot
// lead out of the folder.
bool isPlainName(const std::string& part) {
    return !part.empty() && part != "." && part != ".." && part.find_first_of("/\\") == std::string::npos;
}

// "Product:component" names "<dir>/Product/component.json"; empty for a malformed name.
std::string catalogFile(const std::string& directory, const std::string& catalog) {
    // The first colon separates the parts, and a name without one gives no path.
    const auto colon = catalog.find(':');
    if (colon == std::string::npos) return {};
    const std::string product = catalog.substr(0, colon);
    const std::string component = catalog.substr(colon + 1);
    if (!isPlainName(product) || !isPlainName(component)) return {};
    return directory + "/" + product + "/" + component + ".json";
}

Catalog readCatalog(const std::string& path) {
    Catalog texts;
    std::ifstream in(path, std::ios::binary);
    // A missing file is not reported and counts as a catalogue without texts.
    if (!in) return texts;
    std::ostringstream content;
    content << in.rdbuf();
    try {
        Poco::JSON::Parser parser;
        // Throws when the root is not an object, which the handler below treats like a syntax
        // error.
        auto root = parser.parse(content.str()).extract<Poco::JSON::Object::Ptr>();
        for (const auto& [key, value] : *root)
            if (value.isString()) texts[key] = to_ustring(value.extract<std::string>());
    } catch (const std::exception& error) {
        std::cerr << "MessageCatalog: ignoring unreadable catalogue " << path << ": " << error.what() << std::endl;
        // Drops the texts read before the failure, so a catalogue is never half filled.
        texts.clear();
    }
    return texts;
}

std::shared_ptr<const Catalog> catalogFor(const std::string& catalog) {
    auto& catalogs = store();
    // Held while the file is read too, so two threads asking for the same catalogue read it once.
    std::lock_guard<std::mutex> lock(catalogs.mutex);
    std::string directory = directoryInUse(catalogs);
    // A new folder makes the names stale but not the files: going back to an earlier folder finds
    // its catalogues in loaded without reading them again.
    if (directory != catalogs.namedDirectory) {
        catalogs.named.clear();
        catalogs.namedDirectory = directory;
    }
    if (const auto named = catalogs.named.find(catalog); named != catalogs.named.end()) return named->second;
    const std::string path = catalogFile(directory, catalog);
    // A malformed name gives null and is not remembered.
    if (path.empty()) return nullptr;
    auto found = catalogs.loaded.find(path);
    // An empty result is kept like any other, so a file that was missing or unreadable at first is
    // not tried again.
    if (found == catalogs.loaded.end())
        found = catalogs.loaded.emplace(path, std::make_shared<const Catalog>(readCatalog(path))).first;
    catalogs.named.emplace(catalog, found->second);
    return found->second;
}

struct ArgumentText : boost::static_visitor<std::u16string> {
    std::u16string operator()(std::int64_t value) const { return to_ustring(std::to_string(value)); }
    std::u16string operator()(const std::string& text) const { return to_ustring(text); }
    std::u16string operator()(const std::u16string& text) const { return text; }
};

// Replaces each "{n}" whose n names an argument; other braces stay as written.
std::u16string substitute(const std::u16string& pattern, const std::vector<resource_core::MsgArg>& args) {
    std::u16string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == u'{') {
            std::size_t end = i + 1;
            std::size_t index = 0;
            // Reads at most nine digits, so the index cannot overflow. A tenth digit stands where
            // the closing brace is expected, and the text stays as written.
            while (end < pattern.size() && pattern[end] >= u'0' && pattern[end] <= u'9' && end - i <= 9)
                index = index * 10 + (pattern[end++] - u'0');
            // Needs at least one digit, a closing brace and an existing argument. With the
            // arguments 3 and "x", "{0} of {1}" becomes "3 of x", while "{}" and "{2}" stay.
            if (end > i + 1 && end < pattern.size() && pattern[end] == u'}' && index < args.size()) {
                out += boost::apply_visitor(ArgumentText(), args[index]);
                // Continues after the brace in the pattern, so braces inside an inserted argument
                // are not replaced in turn.
                i = end + 1;
                continue;
            }
        }
        // Copies only one character, so a placeholder can start right after a stray brace: "{{0}"
        // gives a brace followed by the first argument.
        out.push_back(pattern[i++]);
    }
    return out;
}

} // namespace

const VhLocale& VhLocale::global() {
    static const VhLocale locale("en_US");
    return locale;
}

std::u16string MessageCatalog::get_message(const resource_core::BaseMsgID& id, const VhLocale&) {
    if (auto texts = catalogFor(id.catalog())) {
        const auto found = texts->find(id.key());
        if (found != texts->end()) return substitute(found->second, id.args());
    }
    // Reached for a malformed name, a missing file and an unknown key alike, so a caller gets a
    // text in each of these cases.
    return to_ustring(id.identifier());
}

bool MessageCatalog::has_message(const std::string& catalog, const std::string& key) {
    auto texts = catalogFor(catalog);
    return texts && texts->count(key) != 0;
}

void MessageCatalog::set_catalog_directory(const std::string& directory) {
    auto& catalogs = store();
    std::lock_guard<std::mutex> lock(catalogs.mutex);
    // Leaves the caches alone; the next look-up notices the changed folder. An empty text brings
    // back the environment variable or the default.
    catalogs.directory = directory;
}

std::string MessageCatalog::catalog_directory() {
    auto& catalogs = store();
    std::lock_guard<std::mutex> lock(catalogs.mutex);
    return directoryInUse(catalogs);
}

} // namespace kdl::i18n
