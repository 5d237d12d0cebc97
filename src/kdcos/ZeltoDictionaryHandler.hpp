#pragma once

#include "zeltodictionary/ZeltoDictionaryEventHandler.hpp"

namespace zeltoapp {

class MainController;

// Handles the zelto-dictionary manager's container events for the main controller.
class ZeltoDictionaryHandler : public zeltodictionary::data::VnZeltoDictionaryEventHandler {
public:
    explicit ZeltoDictionaryHandler(MainController& mainController);
    ~ZeltoDictionaryHandler() override;

    // Stops tracking the container's changes and closes its views; a data-dictionary
    // connection is refused with boost::bad_get.
    void closeContainerView(const zeltodictionary::DataModelConnection& connection) override;
    // Refreshes the main sections of every client of the model.
    void notifyDictionaryParamChangeEvent(VNRootBD* blockDiagram) override;

private:
    MainController& mainController;
};

} // namespace zeltoapp
