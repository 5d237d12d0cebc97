#include "module/ClassPackage.hpp"
#include "module/Export.hpp"

namespace {

// The block-registration record is the host's layout; the module registers no blocks.
struct BlockRegistrationRecord {
    void* slots[16];
};

BlockRegistrationRecord blockRegistrationRecord = {};
bool packageRegistered = false;

} // namespace

extern "C" {

ZA_EXPORT void KDInitialize_zelto_app_handlers() {
    // Set first: a registration that fails part-way is not repeated.
    if (packageRegistered) return;
    packageRegistered = true;
    zeltoapp::registerClassPackage();
}

ZA_EXPORT void KDTerminate_zelto_app_handlers() {}

ZA_EXPORT void* RegisterBlocks() { return &blockRegistrationRecord; }

} // extern "C"
