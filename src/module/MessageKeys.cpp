/*
 * Defines the shared texts of the web protocol once, so that senders and readers cannot drift
 * apart in spelling. Including the header matters: its extern declarations give these constants
 * external linkage, which const objects at namespace scope otherwise lack.
 */
#include "module/MessageKeys.hpp"

namespace zeltoapp::keys {

// The strings are constructed at load, so static initialisers in other source files cannot rely on
// them being ready.
const std::string messageID = "messageID";
const std::string clientID = "clientID";
const std::string objectID = "objectID";
const std::string storeHandler = "storeHandler";
const std::string invalid = "invalid";

const std::string appClientID = "appClientID";
const std::string refreshPkg = "refreshPkg";

// Tree paths are split at ".", so a field name containing a dot would be read as two levels.
const std::string data = "data";
const std::string storeIndex = "storeIndex";
const std::string field = "field";
const std::string value = "value";
const std::string widgetID = "widgetID";
const std::string pkgs = "pkgs";
const std::string modelName = "modelName";
const std::string modelHandle = "modelHandle";

const std::string registerClient = "registerClient";
const std::string unregisterClient = "unregisterClient";
const std::string openModel = "openModel";
const std::string validationTextboxOnChange = "validationTextboxOnChange";
const std::string updateRow = "updateRow";
const std::string newRow = "newRow";
const std::string cut = "cut";
const std::string copy = "copy";
const std::string paste = "paste";
const std::string cloneRow = "cloneRow";
const std::string deleteRow = "deleteRow";
const std::string showHelp = "showHelp";
const std::string undo = "undo";
const std::string redo = "redo";
const std::string requestStorageClassInPackage = "requestStorageClassInPackage";
const std::string unloadStorageClass = "unloadStorageClass";
const std::string loadStorageClass = "loadStorageClass";
const std::string requestModelElements = "requestModelElements";
const std::string requestStorageClassesAndStorageClassesForModelElement =
    "requestStorageClassesAndStorageClassesForModelElement";
const std::string requestRowInfo = "requestRowInfo";
const std::string responseRowInfo = "responseRowInfo";

} // namespace zeltoapp::keys

namespace zeltoapp {

// Same text as the main store handler of the first row in definitionKinds; keep the two equal, or
// look-ups by this handler stop finding the storage-class kind.
const std::string defaultStoreHandler = "zeltodata_zelto_group_data_dictionary_table";

} // namespace zeltoapp
