/*
 * Turns container events into view updates. Closing a container ends its change tracking and
 * removes its view, while a dictionary parameter change refreshes the main sections of each client
 * that the stored callback lists.
 */
#include "kdcos/ZeltoDictionaryHandler.hpp"

#include "kdcos/SectionRefresh.hpp"
#include "zeltodictionary/Container.hpp"

namespace zeltoapp {

ZeltoDictionaryHandler::ZeltoDictionaryHandler(ClientsOfModel clientsOfModel)
    : clientsOfModel(std::move(clientsOfModel)) {}

ZeltoDictionaryHandler::~ZeltoDictionaryHandler() = default;

void ZeltoDictionaryHandler::closeContainerView(const zeltodictionary::DataModelConnection& connection) {
    // A refused connection throws here, before tracking or view has been touched.
    const auto container = boost::get<zeltodictionary::data::Container>(connection);
    zeltodictionary::data::api::stopChangeTracking(container);
    runRemoveView(container.getName());
}

void ZeltoDictionaryHandler::notifyDictionaryParamChangeEvent(VNRootBD* blockDiagram) {
    if (!blockDiagram) return;
    for (long clientID : clientsOfModel(blockDiagram->getHandle()))
        refreshSections(sections::mainSections(), clientID);
}

} // namespace zeltoapp
