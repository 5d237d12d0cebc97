#include "tables/DataDictionaryAdapter.hpp"

#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"
#include "controllers/MainController.hpp"
#include "module/CommandRequests.hpp"
#include "module/MessageIds.hpp"
#include "module/TextConversion.hpp"
#include "tables/DDEntry.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"

#include "i18n/MessageCatalog.hpp"
#include "ovi/OVIInstance.hpp"

#include <boost/any.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <filesystem>

namespace zeltoapp {

namespace {

// Errors are left in diagnostics and the listing is returned regardless, so the caller decides
// whether a partial result counts.
std::vector<zeltodictionary::ZeltoDataListing> listSection(const DataModelConnectionMap& connections,
                                                           const std::string& section,
                                                           vndiag::util::diagnostics& diagnostics) {
    std::vector<zeltodictionary::ZeltoDataListing> listing;
    zeltodictionary::VnZeltoDataClient::getInstance().listEntries(
        connections, zeltodictionary::ZeltoDataHelper::getZeltoDataTypeListForTypeString(section), listing,
        diagnostics);
    return listing;
}

// An empty path gives an empty name. Otherwise only the last component stays: "a/b/core.dd"
// becomes "core.dd".
std::string fileNameOf(const std::u16string& path, const kdl::i18n::codecvt_ustring_to_string& converter) {
    if (path.empty()) return {};
    return std::filesystem::path(converter.do_convert(path)).make_preferred().filename().string();
}

boost::uuids::uuid uuidOf(const zeltodictionary::ZeltoDataReference& entry) {
    return boost::any_cast<boost::uuids::uuid>(entry.getProperty("UUID"));
}

// A source text: the message for the host's locale, converted as the table framework converts.
std::string sourceText(const resource_core::BaseMsgID& message) {
    return ovi::util::utf16ToUtf8String(localizedText(message));
}

bool isLegacyClass(const std::string& entryClass) {
    return entryClass == "LegacyStorageClass" || entryClass == "LegacyMemorySection";
}

// The table whose pending values a section's cells show, chosen by the section's type code.
const std::string& storeHandlerOfType(int typeCode) {
    // The positions in definitionKinds matter: type codes 0, 4 and 15 take entries 0, 2 and 3, and
    // every other code takes entry 1. Reordering that table would look up pending values under the
    // wrong handler.
    const auto& kinds = definitionKinds();
    switch (typeCode) {
    case 0: return kinds[0].storeHandler;
    case 4: return kinds[2].storeHandler;
    case 15: return kinds[3].storeHandler;
    default: return kinds[1].storeHandler;
    }
}

vndiag::util::diagnostics collectOnCommandThread(const DataModelConnectionMap& connections,
                                                 const std::shared_ptr<ClientController>& controller,
                                                 const std::string& section,
                                                 const kdl::i18n::codecvt_ustring_to_string& converter,
                                                 const std::vector<int>& rowIndexes,
                                                 boost::ptr_map<const int, ovi::SourceObject>& rows) {
    vndiag::util::diagnostics diagnostics;
    if (!controller) return diagnostics;
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    const auto listing = listSection(connections, section, diagnostics);

    // Every listed definition's identifier is read, but only the requested rows need it as text,
    // and their names. The definitions of one dictionary follow one another: its file name is made
    // once for them.
    std::vector<std::string> fileNames;
    std::vector<std::size_t> fileOfEntry;
    std::vector<boost::uuids::uuid> uuids;
    fileOfEntry.reserve(listing.size());
    uuids.reserve(listing.size());
    const std::u16string* namedPath = nullptr;
    for (const auto& listed : listing) {
        if (!namedPath || *namedPath != listed.filePath) {
            fileNames.push_back(fileNameOf(listed.filePath, converter));
            namedPath = &listed.filePath;
        }
        fileOfEntry.push_back(fileNames.size() - 1);
        uuids.push_back(uuidOf(listed.reference));
    }
    // Signed, so that an empty listing has no valid index at all.
    const long long last = static_cast<long long>(listing.size()) - 1;

    for (int index : rowIndexes) {
        if (index < 0 || index > last) {
            diagnostics = vndiag::util::diagnostics();
            const vndiag::Exception outOfRange = vndiag::makeDiagnostic(VantixZeltoApp::data::OutOfRange());
            diagnostics.add(vndiag::except::ExceptionWithCauses(outOfRange.identifier(), outOfRange.message(), {}));
            return diagnostics;
        }
        if (!diagnostics.empty()) continue;
        const auto i = static_cast<std::size_t>(index);
        const auto& listed = listing[i];
        const std::string entryName =
            converter.do_convert(boost::any_cast<std::u16string>(listed.reference.getProperty("DisplayName")));
        const std::string entryClass = client.getEntryType(listed.reference, diagnostics);
        const bool shared = listed.connectionName == "shared";
        std::string name = fileNames[fileOfEntry[i]];
        std::string source = name;
        bool readOnly = shared;
        bool copy = false;
        bool cut = false;
        if (isLegacyClass(entryClass)) {
            readOnly = true;
            std::tie(name, source) = getLegacyEntrySource(listed.reference, diagnostics);
        } else {
            copy = cut = !shared;
            const std::string builtin = client.getPropertyAsString(listed.reference, "isBuiltin", diagnostics);
            if (diagnostics.empty() && builtin == "true") {
                readOnly = true;
                const std::string dataSource = client.getPropertyAsString(listed.reference, "DataSource", diagnostics);
                const std::string shipping =
                    client.getPropertyAsString(listed.reference, "isFromShippingContainer", diagnostics);
                if (shipping == "true") source = sourceText(VantixZeltoApp::core::LegacyPackageSource(dataSource));
                copy = true;
                cut = false;
            }
        }
        if (rows.find(index) != rows.end()) continue;
        int key = index;
        rows.insert(key, new DDEntry(entryName, index, std::move(name), std::move(source),
                                     boost::uuids::to_string(uuids[i]), listed.connectionName, listed.context,
                                     readOnly, copy, cut, copy, cut));
    }
    return diagnostics;
}

} // namespace

// The pair holds the package first and the displayed source second. Diagnostics should be empty on
// entry, because an error already in it also rules out the builtin text and leads to the package
// text.
std::pair<std::string, std::string> getLegacyEntrySource(const zeltodictionary::ZeltoDataReference& entry,
                                                         vndiag::util::diagnostics& diagnostics) {
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    const std::string builtin = client.getPropertyAsString(entry, "isBuiltin", diagnostics);
    const std::string package = client.getPropertyAsString(entry, "Package", diagnostics);
    if (diagnostics.empty() && builtin == "true") return {package, sourceText(coreMessage("BuiltinSource"))};
    return {package, sourceText(VantixZeltoApp::core::LegacyPackageSource(package))};
}

namespace detail {

// A failed request is reported and counts as zero rows, so the caller sees no exception of that
// kind.
unsigned long countSectionEntries(const DataModelConnectionMap& connections, const std::string& section,
                                  const std::string& requester) {
    try {
        return runOnCommandThread<unsigned long>(requester, [&]() -> unsigned long {
            vndiag::util::diagnostics diagnostics;
            // A listing that failed counts what it returned.
            return listSection(connections, section, diagnostics).size();
        });
    } catch (const cmddistributor::RuntimeException& failure) {
        reportRequestFailure(failure);
        return 0;
    }
}

void collectSectionEntries(const DataModelConnectionMap& connections,
                           const std::shared_ptr<ClientController>& controller, const std::string& section,
                           const std::string& requester, const kdl::i18n::codecvt_ustring_to_string& converter,
                           const std::vector<int>& rowIndexes, boost::ptr_map<const int, ovi::SourceObject>& rows,
                           vndiag::util::diagnostics& diagnostics) {
    // Results of an earlier call are dropped before the request is sent, so a failure cannot leave
    // old rows behind.
    rows.clear();
    diagnostics = vndiag::util::diagnostics();
    try {
        // The assignment happens only when the request returns. If it throws, diagnostics stays
        // empty and the failure is known only through the report.
        diagnostics = runOnCommandThread<vndiag::util::diagnostics>(
            requester,
            [&] { return collectOnCommandThread(connections, controller, section, converter, rowIndexes, rows); });
    } catch (const cmddistributor::RuntimeException& failure) {
        reportRequestFailure(failure, " : ");
    }
}

std::unique_ptr<Poco::Dynamic::Var> sectionCellValue(DataModelConnectionMap& connections,
                                                     const std::shared_ptr<ClientController>& controller,
                                                     const std::string& section, const ovi::SourceObject& row,
                                                     const std::string& field) {
    const auto* entry = dynamic_cast<const DDEntry*>(&row);
    if (!entry) return nullptr;
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    vndiag::util::diagnostics diagnostics;
    const DataModelConnection& connection = connections[entry->fileType];
    const int typeCode = zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(section);
    zeltodictionary::ZeltoDataReference reference;
    client.findEntry(connection, typeCode, utf8ToUtf16(entry->uuid), reference, diagnostics);
    // A null reference without a diagnostic is not found either.
    if (!diagnostics.empty() || reference.isNull()) return nullptr;

    std::string value = field == "Name" ? entry->entryName : client.getPropertyAsString(reference, field, diagnostics);
    if (!diagnostics.empty()) return nullptr;
    if ((field == "MemorySection" || field == "AccessMethod") && value.empty())
        return std::make_unique<Poco::Dynamic::Var>(std::string("None"));
    if (!controller) return nullptr;

    const std::string uuid = boost::uuids::to_string(uuidOf(reference));
    const std::string& storeHandler = storeHandlerOfType(typeCode);
    const auto errors = controller->getErrorManager();
    if (errors && errors->hasError(storeHandler, uuid, field))
        value = invalidValueJSON(errors->getErrorValue(storeHandler, uuid, field),
                                 utf16ToUtf8(errors->getErrorMessage(storeHandler, uuid, field)), value);
    return std::make_unique<Poco::Dynamic::Var>(value);
}

DataModelConnectionMap connectionsOf(MainController& controller, const long& clientID) {
    return controller.getDataModelConnections(clientID);
}

std::shared_ptr<ClientController> controllerOf(MainController& controller, const long& clientID) {
    return controller.getClientController(clientID);
}

} // namespace detail

} // namespace zeltoapp
