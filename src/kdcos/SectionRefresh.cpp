/*
 * Sends the refresh messages for changed sections to one client and calls the host functions that
 * remove or refresh dictionary views.
 */
#include "kdcos/SectionRefresh.hpp"

#include "module/CommandRequests.hpp"
#include "module/DefinitionKinds.hpp"
#include "module/Publishing.hpp"

namespace zeltoapp {

namespace sections {
const std::string zeltoData = "Zelto_Data";
const std::string accessMethods = "Zelto_Data.AccessMethods";
const std::string functionClasses = "Zelto_Data.FunctionClasses";
const std::string memorySections = "Zelto_Data.MemorySections";
const std::string storageClasses = "Zelto_Data.StorageClasses";

const SectionSet& mainSections() {
    // Built on the first call, because it copies the strings above: a call made before they are
    // initialized would copy empty objects.
    static const SectionSet main{storageClasses, memorySections, functionClasses};
    return main;
}
} // namespace sections

void refreshSections(const SectionSet& changed, const long& clientID) {
    for (const auto& section : changed) {
        for (const auto& tableStore : sectionToTableStores(section)) sendTableRefresh(tableStore, clientID);
        // Sits inside the outer loop, so three changed sections give three inspector refreshes and
        // an empty set gives none.
        sendPropertyInspectorRefresh(clientID);
    }
}

bool runRemoveView(const kdvm::HostArg& view) {
    return callHostFunctionReportingFailure(requester::MainController, "vantixzelto.internal.app.removeView", {view});
}

void runViewSourceRefresh(const std::u16string& name) {
    callHostFunctionReportingFailure(requester::MainController,
                                     "vantixzelto.internal.app.DataDictionaryViewSource.refresh", {name});
}

// The result can be dropped because a failed call has already been reported.
void removeDictionaryView(const vndd::DDConnection& connection) { runRemoveView(connection.filespec()); }

} // namespace zeltoapp
