#pragma once

#include "zeltodictionary/ZeltoDictionaryEventHandler.hpp"

#include <functional>
#include <vector>

namespace zeltoapp {

// Handles the zelto-dictionary manager's container events for the main controller, which
// embeds it and tells it the clients of a model.
class ZeltoDictionaryHandler : public zeltodictionary::data::VnZeltoDictionaryEventHandler {
public:
    using ClientsOfModel = std::function<std::vector<long>(double modelHandle)>;
    explicit ZeltoDictionaryHandler(ClientsOfModel clientsOfModel);
    ~ZeltoDictionaryHandler() override;

    // Stops tracking the container's changes and closes its views; a data-dictionary
    // connection is refused with boost::bad_get.
    void closeContainerView(const zeltodictionary::DataModelConnection& connection) override;
    // Refreshes the main sections of every client of the model.
    void notifyDictionaryParamChangeEvent(VNRootBD* blockDiagram) override;

private:
    ClientsOfModel clientsOfModel;
};

} // namespace zeltoapp
