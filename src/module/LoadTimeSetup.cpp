// What the module does when it is loaded: the switches it publishes, the loading thread, and
// the deletions at exit of what this layer owns (the controllers add their own singletons).
#include "module/ExitSequence.hpp"
#include "module/FeatureSwitches.hpp"
#include "module/MainThread.hpp"
#include "module/ViewObjectManagerAccess.hpp"
#include "module/WorkerDispatcher.hpp"

#include <pthread.h>

VnFeature* VNFEAT_EnableDataAccessInZeltoDictionary = nullptr;
VnFeature* VNFEAT_EnablePointerPass = nullptr;
VnFeature* VNFEAT_SupportMacroAccess = nullptr;
VnFeature* VNFEAT_EnableModelElementUseRefAccessFunctionUI = nullptr;

namespace zeltoapp {

unsigned long mainThreadId = 1;

namespace {

const char* const switchSourceFile = "tables/ZeltoGroupDataDictionaryTable";
const char* const zeltoAppOwner = "Zantrel[Vantix Zelto App]";

void constructFeatureSwitches() {
    VNFEAT_EnableDataAccessInZeltoDictionary =
        new VnFeature("EnableDataAccessInZeltoDictionary", "Show Data Access options in zelto dictionary",
                      switchSourceFile, zeltoAppOwner, 1799213, 1, nullptr);
    VNFEAT_EnablePointerPass = new VnFeature("EnablePointerPass", "Show Pointer pass options in zelto dictionary",
                                             switchSourceFile, zeltoAppOwner, 2466374, 0, nullptr);
    VNFEAT_SupportMacroAccess =
        new VnFeature("SupportMacroAccess", "Show Macro in DataAccess options in zelto dictionary",
                      switchSourceFile, zeltoAppOwner, 1914396, 0, nullptr);
    VNFEAT_EnableModelElementUseRefAccessFunctionUI =
        new VnFeature("EnableModelElementUseRefAccessFunctionUI",
                      "Enable UI for storage class based mapping to implicit/explicit", switchSourceFile,
                      "Access Methods", 2309213, 0, nullptr);
}

void destroyFeatureSwitches() {
    for (VnFeature** feature : {&VNFEAT_EnableDataAccessInZeltoDictionary, &VNFEAT_EnablePointerPass,
                                &VNFEAT_SupportMacroAccess, &VNFEAT_EnableModelElementUseRefAccessFunctionUI}) {
        delete *feature;
        *feature = nullptr;
    }
}

struct LoadTimeSetup {
    LoadTimeSetup() {
        ExitSequence::runAtExit();
        ExitSequence::add(ExitStep::ViewObjectManagerAccess, &ViewObjectManagerAccess::destroyInstance);
        constructFeatureSwitches();
        ExitSequence::add(ExitStep::FeatureSwitches, &destroyFeatureSwitches);
        mainThreadId = static_cast<unsigned long>(pthread_self());
        ExitSequence::add(ExitStep::WorkerDispatcher, &WorkerDispatcher::destroyInstance);
    }
};

const LoadTimeSetup loadTimeSetup;

} // namespace
} // namespace zeltoapp
