#pragma once

#include "properties/PaneRows.hpp"

namespace zeltoapp {

// The panes of every definition that the full storage-class pane does not cover, without values.
PropertyPane createGroupTablePropertyObjects();
PropertyPane createLegacyStorageClassPropertyObjects();
PropertyPane createMemorySectionPropertyObjects();
PropertyPane createLegacyMemorySectionPropertyObjects();
PropertyPane createFunctionClassPropertyObjects();
PropertyPane createRuntimeEnvironmentPropertyObjects();

} // namespace zeltoapp
