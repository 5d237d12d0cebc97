#pragma once

#include "i18n/MessageCatalog.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace kdtest {

// Points the message catalogue at a directory without catalogues for the life of the object, so
// that every text is its message identifier ("Catalog:Key"): texts that read alike then still
// show which key they came from.
class ScopedCatalogDirectory {
public:
    ScopedCatalogDirectory()
        : previous_(kdl::i18n::MessageCatalog::catalog_directory()),
          empty_(std::filesystem::temp_directory_path() / ("kdtest-no-catalogues-" + std::to_string(::getpid()))) {
        kdl::i18n::MessageCatalog::set_catalog_directory(empty_.string());
    }
    ~ScopedCatalogDirectory() { kdl::i18n::MessageCatalog::set_catalog_directory(previous_); }
    ScopedCatalogDirectory(const ScopedCatalogDirectory&) = delete;
    ScopedCatalogDirectory& operator=(const ScopedCatalogDirectory&) = delete;

private:
    std::string previous_;
    std::filesystem::path empty_;
};

} // namespace kdtest
