#pragma once

#include "i18n/MessageId.hpp"
#include "kdhost/Export.hpp"

#include <string>

namespace kdl::i18n {

class KDHOST_API VhLocale {
public:
    static const VhLocale& global();
    const std::string& name() const { return name_; }

private:
    explicit VhLocale(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// Reads catalogue files "<dir>/<Product>/<component>.json" (an object of key to text, "{0}"
// standing for the first argument) for the catalogue "Product:component". The directory is the
// one set with set_catalog_directory, else KALDRA_CATALOG_PATH when set, else the build tree's
// catalogue folder. Files are read once and kept.
class KDHOST_API MessageCatalog {
public:
    // The text of the message, arguments substituted. An unknown catalogue or key gives the
    // identifier itself, so that a missing text is visible instead of silently empty.
    static std::u16string get_message(const resource_core::BaseMsgID& id, const VhLocale& locale);
    // Whether the catalogue holds the key (for tests of the catalogue files).
    static bool has_message(const std::string& catalog, const std::string& key);
    // An empty directory returns to KALDRA_CATALOG_PATH or the build tree's folder.
    static void set_catalog_directory(const std::string& directory);
    static std::string catalog_directory();
};

// UTF-16 to UTF-8 and back; ill-formed input becomes U+FFFD, nothing throws.
KDHOST_API std::string to_string(const std::u16string& text);
KDHOST_API std::u16string to_ustring(const std::string& text);

// Converters for "UTF-8", the one encoding of the stand-in (another encoding is rejected by the
// constructor). Ill-formed input becomes U+FFFD, or is dropped when replaceInvalid is false.
class KDHOST_API codecvt_string_to_ustring {
public:
    codecvt_string_to_ustring(const std::string& encoding, bool replaceInvalid);
    std::u16string do_convert(const std::string& text) const;

private:
    bool replaceInvalid_;
};

class KDHOST_API codecvt_ustring_to_string {
public:
    explicit codecvt_ustring_to_string(const std::string& encoding, bool replaceInvalid = true);
    std::string do_convert(const std::u16string& text) const;

private:
    bool replaceInvalid_;
};

} // namespace kdl::i18n
