#pragma once

#include "cmddistributor/CmdDistributor.hpp"
#include "controllers/DataModelConnection.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "module/DefinitionKinds.hpp"
#include "zeltodictionary/DataModelConnection.hpp"
#include "zeltodictionary/ZeltoDataReference.hpp"

#include <memory>
#include <set>
#include <string>

namespace zeltoapp {

class ClientController;

// A property edit whose hand-off never reached the command thread stored nothing: the failure
// goes to standard error and into the edit's diagnostics, so it is not reported as a success.
void reportHandOffFailure(const cmddistributor::RuntimeException& failure, vndiag::util::diagnostics& diagnostics);

// The table-row edit of one entry in one connection, with the row reset of the table framework.
void setPropertiesForEntryInDD(const long& clientID, const std::string& tableName, int rowIndex,
                               const std::string& entryName, const std::string& entryUUID,
                               const PropertyUpdateList& updates, DataModelConnection connection,
                               vndiag::util::diagnostics& diagnostics);

// The property-inspector edit of one entry in one connection.
void setPropertiesForEntryByUUIDInDD(const long& clientID, const std::string& tableName,
                                     const std::string& entryUUID, const PropertyUpdateList& updates,
                                     DataModelConnection connection, vndiag::util::diagnostics& diagnostics);

// Writes the entry's pending rejected values again, removing each one the dictionary now accepts.
// A pending value whose property has changed since it was refused is removed unwritten, so a
// later choice is never overwritten by an older one.
// Pending values of the dictionary properties in writtenProperties ("Name" and "NAME" counting
// as "DisplayName") are not written: the edit that wrote them supersedes them, so they are
// removed instead.
void syncErrorValues(const std::shared_ptr<ClientController>& controller, const DataModelConnection& connection,
                     const std::string& entryUUID, const zeltodictionary::ZeltoDataReference& reference,
                     const std::set<std::string>& writtenProperties = {});

} // namespace zeltoapp
