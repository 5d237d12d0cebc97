#include "fuzz/FuzzHost.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "hostlanguage/DefaultFunctions.hpp"
#include "i18n/MessageCatalog.hpp"

#include <cstdlib>

// The leak checker walks every chunk the allocator holds, freed ones waiting in quarantine too;
// a smaller quarantine keeps each of its passes short.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

void startFuzzHost() {
    if (const char* directory = std::getenv("KALDRA_CATALOG_PATH"))
        kdl::i18n::MessageCatalog::set_catalog_directory(directory);
    cmddistributor::CmdDistributor::start();
    kdhost::installDefaultHostFunctions();
}
