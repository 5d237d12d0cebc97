#pragma once

#include <string>

// The field names and message identifiers of the web protocol, shared by the message handler,
// the controllers and the tables. Built when the library is loaded.
namespace zeltoapp::keys {

// Header fields and the identifier of a message that carries none.
extern const std::string messageID;
extern const std::string clientID;
extern const std::string objectID;
extern const std::string storeHandler;
extern const std::string invalid;

// Further top-level fields.
extern const std::string appClientID;
extern const std::string refreshPkg;

// The member "data" and its fields.
extern const std::string data;
extern const std::string storeIndex;
extern const std::string field;
extern const std::string value;
extern const std::string widgetID;
extern const std::string pkgs;
extern const std::string modelName;
extern const std::string modelHandle;

// Message identifiers.
extern const std::string registerClient;
extern const std::string unregisterClient;
extern const std::string openModel;
extern const std::string validationTextboxOnChange;
extern const std::string updateRow;
extern const std::string newRow;
extern const std::string cut;
extern const std::string copy;
extern const std::string paste;
extern const std::string cloneRow;
extern const std::string deleteRow;
extern const std::string showHelp;
extern const std::string undo;
extern const std::string redo;
extern const std::string requestStorageClassInPackage;
extern const std::string unloadStorageClass;
extern const std::string loadStorageClass;
extern const std::string requestModelElements;
extern const std::string requestStorageClassesAndStorageClassesForModelElement;
extern const std::string requestRowInfo;
extern const std::string responseRowInfo;

} // namespace zeltoapp::keys

namespace zeltoapp {

// The store handler of a registration that names none: the storage-class table's.
extern const std::string defaultStoreHandler;

} // namespace zeltoapp
