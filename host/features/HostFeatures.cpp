/*
 * Creates the host's own feature switches during static initialisation and publishes them through
 * global pointers. Each pointer is null until its initialiser here has run, so static initialisers
 * elsewhere must not count on it.
 */
#include "features/VnFeature.hpp"

// The host's switches are never destroyed: plug-ins read them from any thread until exit.
namespace {
// All these switches start at 0 and have no change callback; constructing one also registers it by
// name.
VnFeature* hostFeature(const char* name, const char* description, int number) {
    return new VnFeature(name, description, "features/HostFeatures", "KALDRA", number, 0, nullptr);
}
} // namespace

VnFeature* VNFEAT_AutoDataInitForZeltoDataGroup =
    hostFeature("AutoDataInitForZeltoDataGroup", "Offer Auto data initialization for zelto data groups", 4100101);
VnFeature* VNFEAT_PointerAccessForZeltoDataGroup =
    hostFeature("PointerAccessForZeltoDataGroup", "Offer Pointer data access for zelto data groups", 4100102);
VnFeature* VNFEAT_PreserveDimensionsInDataDictionary =
    hostFeature("PreserveDimensionsInDataDictionary", "Show Preserve dimensions in the data dictionary", 4100103);
VnFeature* VNFEAT_EnableFileControlForVantixFcns =
    hostFeature("EnableFileControlForVantixFcns", "Enable file control for Vantix functions", 4100104);
