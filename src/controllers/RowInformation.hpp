#pragma once

#include "controllers/DataModelConnection.hpp"
#include "properties/PaneRows.hpp"

#include <string>

namespace zeltoapp {

// The pane of a table's store handler or of a legacy kind ("legacy_storage_class",
// "legacy_memory_section"), without values; none for any other name.
PropertyPane createPropertyObjectsForTable(const std::string& name);

// The pane of the definition with that identifier in the connection, filled with its current
// values on the command thread; empty without a controller, when the definition is not found
// or has no pane, and after a failed hand-off (one line on standard error). The entry name is
// not used.
PropertyPane getRowInfoInDD(const long& clientID, const std::string& tableName, const std::string& entryName,
                            const std::string& entryUUID, DataModelConnection connection);

} // namespace zeltoapp
