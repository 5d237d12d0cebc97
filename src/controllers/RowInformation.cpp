/*
 * Builds the property pane shown for one table row. The entry is looked up by UUID in the given
 * connection, its class and table select a set of property objects, and each object is then filled
 * with the entry's value. Lookup and filling run together as one request on the command thread. An
 * unknown client, a missing entry or a failed request gives an empty pane.
 */
#include "controllers/RowInformation.hpp"

#include "controllers/DictionaryClientController.hpp"
#include "controllers/MainController.hpp"
#include "module/CommandRequests.hpp"
#include "module/DefinitionKinds.hpp"
#include "module/TextConversion.hpp"
#include "ovi/Ovi.hpp"
#include "properties/StorageClassPane.hpp"
#include "properties/TablePanes.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"

#include <utility>
#include <vector>

namespace zeltoapp {

namespace {

// Maps a pane name to the function that builds its property objects, so each request gets a newly
// built pane. Names are compared exactly. The legacy names are not table names; they are reached
// through the class of the entry.
const std::vector<std::pair<std::string, PropertyPane (*)()>> panesByName = {
    {"zeltodata_zelto_group_data_dictionary_table", createGroupTablePropertyObjects},
    {"zeltodata_storage_class_table", createGroupTablePropertyObjects},
    {"legacy_storage_class", createLegacyStorageClassPropertyObjects},
    {"zeltodata_memory_section_table", createMemorySectionPropertyObjects},
    {"legacy_memory_section", createLegacyMemorySectionPropertyObjects},
    {"zeltodata_function_class_table", createFunctionClassPropertyObjects},
    {"zeltodata_runtime_environment_table", createRuntimeEnvironmentPropertyObjects},
};

// The legacy classes have a pane of their own whatever the table.
const std::vector<std::pair<std::string, std::string>> legacyPaneOfClass = {
    {"LegacyStorageClass", "legacy_storage_class"},
    {"LegacyMemorySection", "legacy_memory_section"},
};

bool isMemorySectionField(const std::string& field) {
    return field == "MemorySection" || field == "AccessMethod.MemorySection";
}

// The packaging property decides alone if it is "Structured" or "Unstructured", giving {false,
// true} or {false, false}. With another value the first flag is true and the second depends on the
// single-instance type. That second flag also needs empty diagnostics, so a message from either
// read turns it off.
StorageClassPaneFlags storageClassFlags(zeltodictionary::VnZeltoDataClient& client,
                                        const zeltodictionary::ZeltoDataReference& reference,
                                        vndiag::util::diagnostics& diagnostics) {
    const std::string packaging = client.getPropertyAsString(reference, "StorageClass_Packaging", diagnostics);
    if (packaging == "Structured") return {false, true};
    if (packaging == "Unstructured") return {false, false};
    const std::string singleInstance = client.getPropertyAsString(reference, "SingleInstanceStorageType", diagnostics);
    return {true, singleInstance == "Structured" && diagnostics.empty()};
}

// The class of the entry is considered before the table: a "LegacyMemorySection" entry gets the
// legacy pane even in the storage class table. Only classes without a rule of their own fall back
// to the table name.
PropertyPane paneForClass(const std::string& entryClass, const std::string& tableName,
                          zeltodictionary::VnZeltoDataClient& client,
                          const zeltodictionary::ZeltoDataReference& reference,
                          vndiag::util::diagnostics& diagnostics) {
    if (entryClass == "StorageClass")
        return createStorageClassPropertyObjects(storageClassFlags(client, reference, diagnostics));
    for (const auto& [legacyClass, paneName] : legacyPaneOfClass)
        if (entryClass == legacyClass) return createPropertyObjectsForTable(paneName);
    return createPropertyObjectsForTable(tableName);
}

PropertyPane buildRowProperties(const long& clientID, const std::string& tableName, const std::string& section,
                                const std::string& entryUUID, const DataModelConnection& connection,
                                const std::shared_ptr<ClientController>& controller) {
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    vndiag::util::diagnostics diagnostics;
    zeltodictionary::ZeltoDataReference reference;
    client.findEntry(connection, zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(section),
                     utf8ToUtf16(entryUUID), reference, diagnostics);
    // A lookup can end without a message and still find nothing, so the reference is tested as
    // well as the diagnostics.
    if (!diagnostics.empty() || reference.isNull()) return {};
    const std::string entryClass = client.getEntryType(reference, diagnostics);
    if (!diagnostics.empty()) return {};

    PropertyPane pane = paneForClass(entryClass, tableName, client, reference, diagnostics);
    // The cast gives null for a controller of another kind. Memory section fields then still get
    // their value, but no drop-down list.
    const auto dictionaryController = std::dynamic_pointer_cast<DictionaryClientController>(controller);
    for (const auto& item : pane) {
        const std::string field = item->getField();
        // The "Name" field is filled from the "DisplayName" property; other fields are read under
        // their own name.
        const std::string text = client.getPropertyAsString(reference, field == "Name" ? "DisplayName" : field,
                                                            diagnostics);
        if (!isMemorySectionField(field)) {
            item->setValue(text);
            continue;
        }
        // An empty memory section is shown as "None", the same word that
        // OptionListManager::getOptionList puts at the end of its lists.
        item->setValue(text.empty() ? "None" : text);
        if (dictionaryController)
            item->setAdditionalInfo(ovi::ColumnObject::getDropDownOption(
                "optionStore", dictionaryController->getMemorySectionOptions(clientID)));
    }
    return pane;
}

} // namespace

// A name without an entry gives an empty pane, which the caller then has no fields to fill in.
PropertyPane createPropertyObjectsForTable(const std::string& name) {
    for (const auto& [paneName, build] : panesByName)
        if (name == paneName) return build();
    return {};
}

// The entry name is ignored, as the UUID identifies the row. The controller is held by a shared
// pointer for the whole call, so closing the client meanwhile does not destroy it while the
// request uses it.
PropertyPane getRowInfoInDD(const long& clientID, const std::string& tableName, const std::string&,
                            const std::string& entryUUID, DataModelConnection connection) {
    const std::shared_ptr<ClientController> controller = MainController::getInstance().getClientController(clientID);
    if (!controller) return {};
    const std::string section = tableNameToSectionInfo(tableName);
    try {
        return runOnCommandThread<PropertyPane>(requester::ClientController, [&] {
            return buildRowProperties(clientID, tableName, section, entryUUID, connection, controller);
        });
    } catch (const cmddistributor::RuntimeException& failure) {
        reportRequestFailure(failure);
        return {};
    }
}

} // namespace zeltoapp
