#pragma once

#include "cmddistributor/CmdDistributor.hpp"
#include "controllers/DataModelConnection.hpp"
#include "module/DefinitionKinds.hpp"
#include "zeltodictionary/ZeltoDataReference.hpp"

#include <string>
#include <utility>
#include <vector>

// The host-language functions behind the commands.
namespace zeltoapp::hostFunctions {
inline const std::string cut = "zelto.internal.ZeltoDataStaticAPI.cut";
inline const std::string copy = "zelto.internal.ZeltoDataStaticAPI.copy";
inline const std::string deleteEntries = "zelto.internal.ZeltoDataStaticAPI.delete";
inline const std::string clone = "zelto.internal.ZeltoDataStaticAPI.clone";
inline const std::string paste = "zelto.internal.ZeltoDataStaticAPI.paste";
inline const std::string create = "zelto.internal.ZeltoDataStaticAPI.create";
inline const std::string loadStorageClassInPackage = "zelto.internal.ZeltoDataStaticAPI.loadStorageClassInPackage";
inline const std::string removeLegacyPackage = "zelto.internal.ZeltoDataStaticAPI.removeLegacyPackage";
inline const std::string getCodePreview = "zelto.internal.ZeltoDataStaticAPI.getCodePreview";
inline const std::string createSWCTIfNotExists = "zelto.internal.ZeltoDataStaticAPI.createSWCTIfNotExists";
inline const std::string gotoModel = "zelto.internal.ZeltoDataStaticAPI.gotoModel";
inline const std::string getStorageClassInNonBuiltinPkg =
    "vantixzelto.internal.app.ZeltoDataMethods.getStorageClassInNonBuiltinPkg";
} // namespace zeltoapp::hostFunctions

// What the commands of both kinds of client controller share.
namespace zeltoapp {

// The file name of a data-dictionary path, when its extension is "vndd"; else "".
std::string dictionaryFileName(const std::u16string& path);
// The last component of a path, as UTF-8.
std::string lastPathComponent(const std::u16string& path);
// The names the selection lists under the key; none when it has no such key.
std::vector<std::string> selectedNames(const StoreObjectMap& selection, const std::string& key);

// The connection that holds a model row: the first name listed under "fileType" in the
// selection and its connection. A name the map does not hold is added with an empty
// connection; without "fileType" the result is an unnamed empty connection.
std::pair<std::string, DataModelConnection> findConnectionForRow(DataModelConnectionMap& connections,
                                                                 const StoreObjectMap& selection);

// Calls a command's host-language function; a failed call is reported on standard error and
// the command goes on.
void callCommandFunction(const std::string& function, std::vector<kdvm::HostArg> args);
// Calls a command on selected rows: the source, the category of the table store and the names
// the selection lists under the key.
void callForSelection(const std::string& function, kdvm::HostArg source, const std::string& tableStore,
                      const StoreObjectMap& selection, const std::string& key);

// Calls "getCodePreview" with the arguments; a failed call is reported on standard error and
// gives the empty text.
std::string callForCodePreview(std::vector<kdvm::HostArg> args);

// Appends the localised labels of the nine kinds of model element.
void appendModelElementLabels(std::vector<std::string>& elements);
// The names of the listed storage classes, in order; an entry removed since is skipped.
std::vector<std::string> storageClassNames(const std::vector<zeltodictionary::ZeltoDataReference>& references);
// The storage classes of the connection: those the element's constraints allow go to the
// second list, the others (in dictionary order) to the first.
void getStorageClassesForModelElementInDD(const DataModelConnection& connection, const std::string& modelElement,
                                          std::vector<std::string>& storageClasses,
                                          std::vector<std::string>& storageClassesForModelElement);
// Writes each element's allowed storage classes, in the map's order.
void setConstraintsInDD(const DataModelConnection& connection, const StoreObjectMap& constraints);

} // namespace zeltoapp
