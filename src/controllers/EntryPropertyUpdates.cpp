#include "controllers/EntryPropertyUpdates.hpp"

#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"
#include "controllers/MainController.hpp"
#include "module/TextConversion.hpp"
#include "module/CommandRequests.hpp"
#include "ovi/Ovi.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"

#include <boost/any.hpp>
#include <boost/optional.hpp>

#include <map>
#include <vector>

namespace zeltoapp {

namespace {

// The web client names the entry's name "Name" (tables) or "NAME"; the dictionary calls it
// "DisplayName".
std::string dictionaryPropertyName(const std::string& property) {
    // Pending error records are mapped through here too, so an edit sent as "Name" also matches a
    // record kept under "NAME".
    if (property == "Name" || property == "NAME") return "DisplayName";
    return property;
}

// A table row shows an empty memory section as "None"; the dictionary stores it empty.
boost::any rowValueForDictionary(const std::string& property, const boost::any& value) {
    // The cast is reached only for "MemorySection" and needs a std::u16string there; another type
    // throws boost::bad_any_cast. u"None" becomes an empty narrow string, while u"Fast" passes
    // through unchanged.
    if (property == "MemorySection" && boost::any_cast<const std::u16string&>(value) == u"None")
        return std::string();
    return value;
}

// What the entry stores for a property as the web client names it, read under the dictionary's
// own name; none when it holds no such value.
boost::optional<std::string> storedValue(const zeltodictionary::ZeltoDataReference& reference,
                                         const std::string& property) {
    if (reference.isNull()) return boost::none;
    vndiag::util::diagnostics unread;
    std::string value = zeltodictionary::VnZeltoDataClient::getInstance().getPropertyAsString(
        reference, dictionaryPropertyName(property), unread);
    if (!unread.empty()) return boost::none;
    return value;
}

// The records of a refused update are made against what the entry holds once the update is
// over: a property the update did write counts with its new value.
void noteRefusedAgainst(ClientController& controller, const DataModelConnection& connection,
                        const std::string& section, const std::string& tableName, const std::string& entryUUID,
                        const PropertyUpdateList& updates) {
    zeltodictionary::ZeltoDataReference reference;
    vndiag::util::diagnostics unfound;
    zeltodictionary::VnZeltoDataClient::getInstance().findEntry(
        connection, zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(section), utf8ToUtf16(entryUUID),
        reference, unfound);
    auto store = controller.getErrorManager();
    for (const auto& update : updates)
        store->noteRefusedAgainst(tableName, entryUUID, update.first, storedValue(reference, update.first));
}

} // namespace

void reportHandOffFailure(const cmddistributor::RuntimeException& failure, vndiag::util::diagnostics& diagnostics) {
    reportRequestFailure(failure);
    diagnostics.add(vndiag::Exception(failure.GetID(), failure.GetUnicodeMessageTxt()));
}

void setPropertiesForEntryInDD(const long& clientID, const std::string& tableName, int rowIndex,
                               const std::string& entryName, const std::string& entryUUID,
                               const PropertyUpdateList& updates, DataModelConnection connection,
                               vndiag::util::diagnostics& diagnostics) {
    auto controller = MainController::getInstance().getClientController(clientID);
    if (!controller) return;
    const std::string section = tableNameToSectionInfo(tableName);

    std::vector<ovi::ObjectRef> rows;
    ovi::util::getRowByViewIndex(clientID, 1, rowIndex, ovi::OVIInstance::getInstance()->getViewObjectManager(),
                                 rows);
    if (rows.empty()) return;

    try {
        runOnCommandThread<void>(requester::ClientController, [&]() {
            if (updates.empty()) return;
            auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
            const int entryType = zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(section);
            const std::u16string uuid = utf8ToUtf16(entryUUID);
            std::set<std::string> written;
            for (const auto& update : updates) {
                zeltodictionary::ZeltoDataReference reference;
                client.findEntry(connection, entryType, uuid, reference, diagnostics);
                // The first rejection ends the row's writes.
                if (!diagnostics.empty() || reference.isNull()) continue;
                const std::string property = dictionaryPropertyName(update.first);
                client.setProperty(connection, reference, property, rowValueForDictionary(update.first, update.second),
                                   diagnostics);
                if (!diagnostics.empty()) continue;
                written.insert(property);
                syncErrorValues(controller, connection, entryUUID, reference, written);
            }
            if (!diagnostics.empty())
                noteRefusedAgainst(*controller, connection, section, tableName, entryUUID, updates);
        });
    } catch (const cmddistributor::RuntimeException& failure) {
        reportHandOffFailure(failure, diagnostics);
        // The work never ran, so the entry is read here, as it stands when the failure is recorded.
        noteRefusedAgainst(*controller, connection, section, tableName, entryUUID, updates);
        return;
    }

    try {
        ovi::ObjectRef row = rows.front();
        runOnCommandThread<void>(requester::ClientController,
                                 [row]() mutable { row.setPropertyStdString(ovi::strings::RowValue, ""); });
    } catch (const cmddistributor::RuntimeException& failure) {
        // The edit itself is stored; only the row's display reset is lost.
        reportRequestFailure(failure);
    }
}

void setPropertiesForEntryByUUIDInDD(const long& clientID, const std::string& tableName,
                                     const std::string& entryUUID, const PropertyUpdateList& updates,
                                     DataModelConnection connection, vndiag::util::diagnostics& diagnostics) {
    auto controller = MainController::getInstance().getClientController(clientID);
    if (!controller) return;
    const std::string section = tableNameToSectionInfo(tableName);

    try {
        runOnCommandThread<void>(requester::ClientController, [&]() {
            auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
            zeltodictionary::ZeltoDataReference reference;
            client.findEntry(connection, zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(section),
                             utf8ToUtf16(entryUUID), reference, diagnostics);
            if (diagnostics.empty() && !reference.isNull()) {
                std::set<std::string> written;
                // The inspector writes every property even after a rejection; the re-apply stops.
                for (const auto& update : updates) {
                    const std::string property = dictionaryPropertyName(update.first);
                    client.setProperty(connection, reference, property, update.second, diagnostics);
                    if (!diagnostics.empty()) continue;
                    written.insert(property);
                    syncErrorValues(controller, connection, entryUUID, reference, written);
                }
            }
            if (!diagnostics.empty())
                noteRefusedAgainst(*controller, connection, section, tableName, entryUUID, updates);
        });
    } catch (const cmddistributor::RuntimeException& failure) {
        reportHandOffFailure(failure, diagnostics);
        noteRefusedAgainst(*controller, connection, section, tableName, entryUUID, updates);
    }
}

void syncErrorValues(const std::shared_ptr<ClientController>& controller, const DataModelConnection& connection,
                     const std::string& entryUUID, const zeltodictionary::ZeltoDataReference& reference,
                     const std::set<std::string>& writtenProperties) {
    auto store = controller->getErrorManager();
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    vndiag::util::diagnostics reapplied;
    for (const auto& record : store->getErrorsFor(entryUUID)) {
        if (writtenProperties.count(dictionaryPropertyName(record->property))) {
            store->removeError(record->storeHandler, record->uuid, record->property);
            continue;
        }
        // Changed by anyone since the refusal: that later choice stands and the pending value goes.
        const auto stored = storedValue(reference, record->property);
        if (stored != record->refusedAgainst && stored != record->value) {
            store->removeError(record->storeHandler, record->uuid, record->property);
            continue;
        }
        // Stored names and values go back exactly as the user's rejected edit had them.
        client.setProperty(connection, reference, record->property, boost::any(record->value), reapplied);
        if (reapplied.empty()) store->removeError(record->storeHandler, record->uuid, record->property);
    }
}

} // namespace zeltoapp
