/*
 * Small text and identifier helpers for the dictionary code: building diagnostics, making and
 * normalising UUIDs, cutting paths and wording messages. They keep no state between calls except
 * the generator and its mutex in newUuid, and the constant word table in describeClass.
 */
#include "datadictionary/StoreSupport.hpp"

#include "i18n/MessageCatalog.hpp"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <map>
#include <mutex>

namespace kdstore {

vndiag::Exception diagnostic(const std::string& identifier, const std::string& text) {
    return vndiag::Exception(identifier, kdl::i18n::to_ustring(text));
}

std::string newUuid() {
    // The generator is shared by all callers and not safe for concurrent use, so each call to it
    // is made under this mutex.
    static std::mutex mutex;
    static boost::uuids::random_generator generator;
    std::lock_guard<std::mutex> lock(mutex);
    return boost::uuids::to_string(generator());
}

boost::optional<std::string> normalizeUuid(const std::string& text) {
    // The string generator also takes braces and the 32-digit form; only the 36-character form is a UUID here.
    if (text.size() != 36) return boost::none;
    try {
        return boost::uuids::to_string(boost::uuids::string_generator()(text));
    } catch (const std::runtime_error&) {
        // Text of the right length can still hold wrong characters; the generator then throws, and
        // that becomes none.
        return boost::none;
    }
}

std::u16string lastPathComponent(const std::u16string& path) {
    const auto separator = path.find_last_of(u"/\\");
    // Without a separator the whole text is the name; a path ending in one, such as "/a/", gives
    // the empty text.
    return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

std::string describeClass(const std::string& entryClass) {
    static const std::map<std::string, std::string> words = {
        {"StorageClass", "storage class"},   {"LegacyStorageClass", "legacy storage class"},
        {"MemorySection", "memory section"}, {"LegacyMemorySection", "legacy memory section"},
        {"FunctionClass", "function class"}, {"RTEDefinitions", "runtime environment"},
        {"AccessMethod", "access method"}};
    auto it = words.find(entryClass);
    return it == words.end() ? "entry" : it->second;
}

std::string withArticle(const std::string& word) {
    const bool vowel = !word.empty() && std::string("aeiou").find(word.front()) != std::string::npos;
    return (vowel ? "an " : "a ") + word;
}

std::string capitalized(std::string text) {
    // The explicit ASCII range keeps the result independent of the locale and leaves UTF-8 lead
    // bytes alone.
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    return text;
}

} // namespace kdstore
