#pragma once

#include "zeltodictionary/ZeltoDictionaryEventHandler.hpp"

namespace zeltoapp {

// Handles the zelto-dictionary manager's container events for the main controller.
class ZeltoDictionaryHandler : public zeltodictionary::data::VnZeltoDictionaryEventHandler {
public:
    ZeltoDictionaryHandler() = default;
    ~ZeltoDictionaryHandler() override;

    void closeContainerView(const zeltodictionary::DataModelConnection& connection) override;
    void notifyDictionaryParamChangeEvent(VNRootBD* blockDiagram) override;
};

} // namespace zeltoapp
