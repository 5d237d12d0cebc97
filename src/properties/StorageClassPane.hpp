#pragma once

#include "properties/PaneRows.hpp"

namespace zeltoapp {

// What the pane of a storage class shows besides its switches; derived from its packaging.
struct StorageClassPaneFlags {
    bool isInstanceSpecific = false;
    bool isStructured = false;
};

// The full pane of a definition of class "StorageClass", without values.
PropertyPane createStorageClassPropertyObjects(const StorageClassPaneFlags& flags);

} // namespace zeltoapp
