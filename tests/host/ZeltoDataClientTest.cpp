/*
 * Exercises the client that reads and changes dictionary entries, and the managers that keep
 * listeners, event handlers and closed dictionaries, on the example plant that the fixture
 * provides. A connection leads to a dictionary and a reference to one entry in it: tests get
 * connections, list or find references through them, then read or set properties. Most failures
 * are added to a diagnostics list that the caller passes in, so the tests check its size after
 * each group of calls; undo and redo without a connection throw, and so do the operations bound to
 * the command thread when they run elsewhere. Client and managers are process-wide, so listeners
 * and handlers that a test adds are removed again before it ends.
 */
#include "host/ExamplePlant.hpp"

#include "i18n/MessageCatalog.hpp"
#include "support/TestHost.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <boost/uuid/uuid_io.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using kdtest::entryNamed;
using ::testing::ElementsAre;
using zeltodictionary::DataModelConnection;
using zeltodictionary::DataModelConnectionMap;
using zeltodictionary::ZeltoDataReference;
using zeltodictionary::data::Container;
namespace types = CodeSpecifications;

class ZeltoDataClientTest : public kdtest::ExamplePlantTest {
protected:
    // The one instance of the process; the dictionaries, model and connections a test uses come
    // from the base fixture or are made in the test.
    zeltodictionary::VnZeltoDataClient& client = zeltodictionary::VnZeltoDataClient::getInstance();

    // Diagnostics of these reads are dropped on purpose: a reference that cannot be read gives an
    // empty name, which then shows up in the comparison with the expected names.
    std::vector<std::string> namesOf(const std::vector<ZeltoDataReference>& references) {
        std::vector<std::string> names;
        vndiag::util::diagnostics diagnostics;
        for (const auto& reference : references)
            names.push_back(client.getPropertyAsString(reference, "DisplayName", diagnostics));
        return names;
    }

    ZeltoDataReference find(const DataModelConnection& connection, int type, const std::string& uuid,
                            vndiag::util::diagnostics& diagnostics) {
        // Starts from a reference to entry 1 rather than a null one, so a null result shows that
        // findEntry itself cleared the reference when it found nothing.
        ZeltoDataReference reference(plant, 1);
        client.findEntry(connection, type, kdl::i18n::to_ustring(uuid), reference, diagnostics);
        return reference;
    }
};

TEST_F(ZeltoDataClientTest, ConnectionsOfADictionaryFileAndOfAModel) {
    vndiag::util::diagnostics diagnostics;
    DataModelConnectionMap fileConnections;
    // Connecting by file path is bound to the command thread; the look-up by model further down
    // runs on the test's own thread.
    kdtest::onCommandThread([&] { client.getConnectionsForDictionaryPath(u"plant.vndd", fileConnections, diagnostics); });
    ASSERT_EQ(fileConnections.size(), 2u);
    // The pointer form of boost::get gives null when the variant holds another type, so this
    // checks the kind of connection: a file path gives a DDConnection, a model gives Containers.
    EXPECT_TRUE(boost::get<vndd::DDConnection>(&fileConnections.at("local")));
    EXPECT_EQ(client.getConnectionFilePath(fileConnections.at("local"), diagnostics), u"plant.vndd");
    EXPECT_EQ(client.getConnectionFilePath(fileConnections.at("shared"), diagnostics), u"common.vndd");

    DataModelConnectionMap modelConnections;
    client.getConnectionsForModel(model, modelConnections, diagnostics);
    ASSERT_EQ(modelConnections.size(), 2u);
    EXPECT_EQ(boost::get<Container>(modelConnections.at("local")).dictionary(), model->dictionary());
    // "shared" is relative to the starting point. For the model it is the plant dictionary, while
    // for the plant dictionary's own file above it is common.vndd.
    EXPECT_EQ(boost::get<Container>(modelConnections.at("shared")).dictionary(), plant);
    EXPECT_TRUE(diagnostics.empty());

    // Starts with the two connections found before. A missing file and a null model must each add
    // one diagnostic and leave the map as it was, neither emptied nor partly filled.
    DataModelConnectionMap untouched = fileConnections;
    kdtest::onCommandThread([&] { client.getConnectionsForDictionaryPath(u"missing.vndd", untouched, diagnostics); });
    client.getConnectionsForModel(nullptr, untouched, diagnostics);
    EXPECT_EQ(untouched.size(), 2u);
    EXPECT_EQ(diagnostics.size(), 2u);
    // An empty connection has no path: the result is an empty text and a third diagnostic.
    EXPECT_EQ(client.getConnectionFilePath(DataModelConnection(), diagnostics), u"");
    EXPECT_EQ(diagnostics.size(), 3u);
}

TEST_F(ZeltoDataClientTest, ListingsFollowConnectionsInKeyOrderThenDictionaryOrder) {
    vndiag::util::diagnostics diagnostics;
    DataModelConnectionMap connections;
    client.getConnectionsForModel(model, connections, diagnostics);
    std::vector<zeltodictionary::ZeltoDataListing> listing;
    kdtest::onCommandThread([&] {
        client.listEntries(connections, {types::StorageClassType, types::LegacyStorageClassType}, listing,
                           diagnostics);
    });
    // Each listing row is flattened to connection, file, entry class and name, so that one
    // comparison checks all four and their order. "local" comes before "shared" because the map
    // sorts its keys.
    std::vector<std::string> rows;
    for (const auto& row : listing)
        rows.push_back(row.connectionName + ":" + kdl::i18n::to_string(row.filePath) + ":" + row.context + ":" +
                       client.getPropertyAsString(row.reference, "DisplayName", diagnostics));
    EXPECT_THAT(
        rows,
        ElementsAre("local:plant_model.kmdl:StorageClass:ModelLocal", "shared:plant.vndd:StorageClass:ExportedGlobal",
                    "shared:plant.vndd:StorageClass:ImportedExtern", "shared:plant.vndd:StorageClass:GetSetAccess",
                    "shared:plant.vndd:StorageClass:CalibParams", "shared:plant.vndd:StorageClass:Default",
                    "shared:plant.vndd:LegacyStorageClass:PlantConst"));

    std::vector<ZeltoDataReference> references;
    client.getEntriesOfType(connections.at("shared"), types::MemorySectionType, references, diagnostics);
    EXPECT_THAT(namesOf(references), ElementsAre("FastRAM", "CalibFlash"));
    // The vector still holds the two memory sections from the call above. An unknown type must
    // empty it, and that is no failure, so no diagnostic is added.
    client.getEntriesOfType(connections.at("shared"), types::UnknownType, references, diagnostics);
    EXPECT_TRUE(references.empty());
    EXPECT_TRUE(diagnostics.empty());
}

// One change of a dictionary's history, and the memory sections that a look-up by type then gives.
struct TypeListingStep {
    const char* change;
    // Empty for the first step, which looks at the dictionary as it was loaded.
    std::function<void(kdstore::Dictionary&, vndiag::util::diagnostics&)> apply;
    std::vector<std::string> memorySections;
    std::vector<std::string> legacyMemorySections;
};

TEST_F(ZeltoDataClientTest, EntriesOfATypeFollowEveryChangeInTheOrderOfTheWholeDictionary) {
    // Makes an entry with just a class and a name; the section is set by hand only where a step
    // needs an unusual one.
    const auto made = [](const char* entryClass, const char* name) {
        kdstore::Entry entry;
        entry.entryClass = entryClass;
        entry.properties = {{"DisplayName", name}};
        return entry;
    };
    // Looks the ID up by name at the moment a step runs, because the entries that later steps
    // remove do not exist yet when the table of steps is built.
    const auto idOf = [](const kdstore::Dictionary& dictionary, const char* name) {
        return entryNamed(dictionary, name).id;
    };
    // The ASSERT leaves only this lambda, not the test; a failed undo then also shows in the lists
    // compared afterwards.
    const auto undo = [](kdstore::Dictionary& dictionary, vndiag::util::diagnostics&) { ASSERT_TRUE(dictionary.undo()); };
    const auto redo = [](kdstore::Dictionary& dictionary, vndiag::util::diagnostics&) { ASSERT_TRUE(dictionary.redo()); };
    // The steps build on one another, so none can be moved or dropped alone. Near the end four
    // undos go back through the removal of two, the cut, the rename and the paste, which leaves
    // CalibFlash and SlowRAM; one redo then brings back only the paste, so CalibFlash keeps its
    // old name.
    const TypeListingStep steps[] = {
        {"as loaded", nullptr, {"FastRAM", "CalibFlash"}, {}},
        {"add",
         [&](kdstore::Dictionary& d, vndiag::util::diagnostics& diagnostics) {
             d.addEntry(made("MemorySection", "SlowRAM"), diagnostics);
         },
         {"FastRAM", "CalibFlash", "SlowRAM"},
         {}},
        {"remove the first",
         [&](kdstore::Dictionary& d, vndiag::util::diagnostics& diagnostics) {
             // Removing the first entry moves up all that follow. The undo after it must put
             // FastRAM back in front of CalibFlash, not at the end.
             d.removeEntry(idOf(d, "FastRAM"), diagnostics);
         },
         {"CalibFlash", "SlowRAM"},
         {}},
        {"undo the removal", undo, {"FastRAM", "CalibFlash", "SlowRAM"}, {}},
        {"redo the removal", redo, {"CalibFlash", "SlowRAM"}, {}},
        {"paste two classes at once",
         [&](kdstore::Dictionary& d, vndiag::util::diagnostics& diagnostics) {
             // Both entries form one step of the history: the single undo named "undo the paste"
             // takes PastedRAM and LegacyFlash away together.
             d.addEntries({made("MemorySection", "PastedRAM"), made("LegacyMemorySection", "LegacyFlash")},
                          diagnostics);
         },
         {"CalibFlash", "SlowRAM", "PastedRAM"},
         {"LegacyFlash"}},
        {"rename",
         [&](kdstore::Dictionary& d, vndiag::util::diagnostics& diagnostics) {
             // A rename keeps the entry in its place, so BootFlash stands where CalibFlash stood.
             d.setProperty(idOf(d, "CalibFlash"), "Name", "BootFlash", diagnostics);
         },
         {"BootFlash", "SlowRAM", "PastedRAM"},
         {"LegacyFlash"}},
        {"cut a storage class",
         [&](kdstore::Dictionary& d, vndiag::util::diagnostics& diagnostics) {
             // Neither list of memory sections changes here; the walk over all types in the loop
             // below checks that the storage class is gone from its own list.
             d.removeEntry(idOf(d, "ImportedExtern"), diagnostics);
         },
         {"BootFlash", "SlowRAM", "PastedRAM"},
         {"LegacyFlash"}},
        {"remove of two classes at once",
         [&](kdstore::Dictionary& d, vndiag::util::diagnostics& diagnostics) {
             // The IDs are given in another order than the entries have in the dictionary. One
             // undo restores both, with SlowRAM again between BootFlash and PastedRAM.
             d.removeEntries({idOf(d, "LegacyFlash"), idOf(d, "SlowRAM")}, diagnostics);
         },
         {"BootFlash", "PastedRAM"},
         {}},
        {"undo the removal of two", undo, {"BootFlash", "SlowRAM", "PastedRAM"}, {"LegacyFlash"}},
        {"undo the cut", undo, {"BootFlash", "SlowRAM", "PastedRAM"}, {"LegacyFlash"}},
        {"undo the rename", undo, {"CalibFlash", "SlowRAM", "PastedRAM"}, {"LegacyFlash"}},
        {"undo the paste", undo, {"CalibFlash", "SlowRAM"}, {}},
        {"redo the paste", redo, {"CalibFlash", "SlowRAM", "PastedRAM"}, {"LegacyFlash"}},
        {"load", [&](kdstore::Dictionary& d, vndiag::util::diagnostics&) { d.loadEntry(made("MemorySection", "LoadedRAM")); },
         {"CalibFlash", "SlowRAM", "PastedRAM", "LoadedRAM"},
         {"LegacyFlash"}},
        // Loading checks nothing: an entry kept in another section is listed where that section
        // comes in the dictionary.
        {"load into another section",
         [&](kdstore::Dictionary& d, vndiag::util::diagnostics&) {
             // The class stays MemorySection while the section does not match it, so the look-up
             // must go by the class and still give the place by the section. StrayRAM therefore
             // comes first.
             auto stray = made("MemorySection", "StrayRAM");
             stray.section = "Zelto_Data.AccessMethods";
             d.loadEntry(stray);
         },
         {"StrayRAM", "CalibFlash", "SlowRAM", "PastedRAM", "LoadedRAM"},
         {"LegacyFlash"}},
    };
    // Pairs each type number with the class name that entries carry. The two are not always
    // spelled alike: RTEDefinitionType goes with "RTEDefinitions".
    const std::pair<int, const char*> typeClasses[] = {
        {types::StorageClassType, "StorageClass"},         {types::LegacyStorageClassType, "LegacyStorageClass"},
        {types::MemorySectionType, "MemorySection"},       {types::LegacyMemorySectionType, "LegacyMemorySection"},
        {types::FunctionClassType, "FunctionClass"},       {types::AccessMethodType, "AccessMethod"},
        {types::RTEDefinitionType, "RTEDefinitions"},
    };
    const DataModelConnection local = vndd::DDConnection(plant);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        vndiag::util::diagnostics diagnostics;
        // Changes the dictionary directly and not through the client, so a listing that the client
        // remembered would be out of date unless it noticed the change.
        if (step.apply) step.apply(*plant, diagnostics);
        // gtest evaluates the streamed text only when the assertion fails, so at(0) is reached
        // only when there is a diagnostic.
        ASSERT_TRUE(diagnostics.empty()) << diagnostics.at(0).what();
        // The same vector takes the result of each look-up in this step, so every call has to
        // replace what it finds there.
        std::vector<ZeltoDataReference> references;
        client.getEntriesOfType(local, types::MemorySectionType, references, diagnostics);
        EXPECT_EQ(namesOf(references), step.memorySections);
        client.getEntriesOfType(local, types::LegacyMemorySectionType, references, diagnostics);
        EXPECT_EQ(namesOf(references), step.legacyMemorySections);
        for (const auto& [type, entryClass] : typeClasses) {
            SCOPED_TRACE(entryClass);
            // A plain walk over the whole dictionary gives the expected IDs, in order. This checks
            // all seven types at each step, also those for which the step names no expected list.
            std::vector<int> walked;
            for (const auto& entry : plant->entries(kdstore::Defaults::Omitted))
                if (entry.entryClass == entryClass) walked.push_back(entry.id);
            client.getEntriesOfType(local, type, references, diagnostics);
            std::vector<int> listed;
            for (const auto& reference : references) {
                EXPECT_EQ(reference.dictionary(), plant);
                listed.push_back(reference.entryId());
            }
            EXPECT_EQ(listed, walked);
        }
        EXPECT_TRUE(diagnostics.empty());
    }
}

TEST_F(ZeltoDataClientTest, StorageClassesOfAModelElementFollowItsConstraint) {
    vndiag::util::diagnostics diagnostics;
    const DataModelConnection local = vndd::DDConnection(plant);
    std::vector<ZeltoDataReference> references;
    // The last argument before the diagnostics says whether to list all storage classes: false
    // keeps to the element's constraint. For "Inputs" that gives ImportedExtern before
    // ExportedGlobal, the reverse of their order in the dictionary.
    client.getEntriesForModelElement(local, "Inputs", references, false, diagnostics);
    EXPECT_THAT(namesOf(references), ElementsAre("ImportedExtern", "ExportedGlobal"));
    client.getEntriesForModelElement(local, "Outputs", references, true, diagnostics);
    // Six are the five storage classes of the plant dictionary and the legacy one, PlantConst.
    EXPECT_EQ(references.size(), 6u);
    // "Outputs" has no storage classes allowed yet, which gives none rather than all, and clears
    // the six from the call before.
    client.getEntriesForModelElement(local, "Outputs", references, false, diagnostics);
    EXPECT_TRUE(references.empty());

    client.setConstraint(local, "Outputs", {"CalibParams"}, diagnostics);
    client.getEntriesForModelElement(local, "Outputs", references, false, diagnostics);
    EXPECT_THAT(namesOf(references), ElementsAre("CalibParams"));
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(ZeltoDataClientTest, FindEntryMatchesTheSectionOfTheTypeAndItsLegacyKind) {
    const DataModelConnection local = Container(plant);
    // The types are taken from the section names and not from the constants, so the test also
    // covers the translation that a caller would use.
    const auto storageClasses =
        zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(kdstore::StorageClassesSection);
    const auto memorySections =
        zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(kdstore::MemorySectionsSection);
    const auto unknown = zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString("");
    EXPECT_EQ(unknown, types::UnknownType);
    const std::string exported = entryNamed(*plant, "ExportedGlobal").uuid;
    const std::string legacy = entryNamed(*plant, "PlantConst").uuid;
    // The second case is the first one's UUID in capitals and must match as well. A legacy entry
    // is found under the type of the current storage classes. A UUID that is well formed but
    // absent, or that belongs to another type, gives a null reference without a diagnostic; only a
    // text that is no UUID adds one.
    const struct {
        int type;
        std::string uuid;
        const char* found; // name, or "" for a null reference
        std::size_t diagnostics;
    } cases[] = {
        {storageClasses, exported, "ExportedGlobal", 0},
        {storageClasses, "3F1C2A6E-7B41-4D0A-9A55-0C6F1E2B8A01", "ExportedGlobal", 0},
        {storageClasses, legacy, "PlantConst", 0},
        {memorySections, exported, "", 0},
        {unknown, exported, "", 0},
        {storageClasses, "00000000-0000-4000-8000-000000000000", "", 0},
        {storageClasses, "ExportedGlobal", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uuid + " as type " + std::to_string(c.type));
        vndiag::util::diagnostics diagnostics;
        const auto reference = find(local, c.type, c.uuid, diagnostics);
        EXPECT_EQ(diagnostics.size(), c.diagnostics);
        if (*c.found)
            EXPECT_EQ(namesOf({reference}), std::vector<std::string>{c.found});
        else
            EXPECT_TRUE(reference.isNull());
    }
    vndiag::util::diagnostics diagnostics;
    // Without a connection the search finds nothing and adds one diagnostic, even though the UUID
    // exists in the plant dictionary.
    EXPECT_TRUE(find(DataModelConnection(), storageClasses, exported, diagnostics).isNull());
    EXPECT_EQ(diagnostics.size(), 1u);
}

TEST_F(ZeltoDataClientTest, PropertiesReadAsTheModuleExpects) {
    vndiag::util::diagnostics diagnostics;
    const ZeltoDataReference exported(plant, entryNamed(*plant, "ExportedGlobal").id);
    const ZeltoDataReference builtin(plant, entryNamed(*plant, "Default").id);
    const ZeltoDataReference legacy(plant, entryNamed(*plant, "PlantConst").id);
    // The type names the exact class, so a legacy storage class can be told from a current one
    // although findEntry accepts both under one type.
    EXPECT_EQ(client.getEntryType(legacy, diagnostics), "LegacyStorageClass");
    EXPECT_EQ(client.getPropertyAsString(exported, "DisplayName", diagnostics), "ExportedGlobal");
    EXPECT_EQ(client.getPropertyAsString(exported, "DataInit", diagnostics), "Static");
    EXPECT_EQ(client.getPropertyAsString(exported, "isBuiltin", diagnostics), "false");
    EXPECT_EQ(client.getPropertyAsString(builtin, "isBuiltin", diagnostics), "true");
    EXPECT_EQ(client.getPropertyAsString(builtin, "DataSource", diagnostics), "Vantix");
    EXPECT_EQ(client.getPropertyAsString(legacy, "Package", diagnostics), "PlantLegacy");
    EXPECT_TRUE(diagnostics.empty());
    // A property that the storage class does not have and a null reference both read as an empty
    // text, with one diagnostic each, which makes two.
    EXPECT_EQ(client.getPropertyAsString(exported, "FilePlacementSection", diagnostics), "");
    EXPECT_EQ(client.getEntryType(ZeltoDataReference(), diagnostics), "");
    EXPECT_EQ(diagnostics.size(), 2u);

    // getProperty gives a boost::any whose content type depends on the property: UTF-16 text for
    // the name, a uuid for the UUID and a plain string for the scope. any_cast throws on any other
    // type, so these lines fix the types as well as the values.
    EXPECT_EQ(boost::any_cast<std::u16string>(exported.getProperty("DisplayName")), u"ExportedGlobal");
    EXPECT_EQ(boost::uuids::to_string(boost::any_cast<boost::uuids::uuid>(exported.getProperty("UUID"))),
              "3f1c2a6e-7b41-4d0a-9a55-0c6f1e2b8a01");
    EXPECT_EQ(boost::any_cast<std::string>(exported.getProperty("Scope")), "Exported");
    // An unknown property gives an empty any. This call takes no diagnostics, so emptiness is the
    // only sign a caller gets.
    EXPECT_TRUE(exported.getProperty("Colour").empty());
}

// The host knows each property by its stored name in its own class only: a name that the
// module must translate, or a property of another kind, is an unknown property.
TEST_F(ZeltoDataClientTest, AReadOfAPropertyThatTheClassDoesNotHaveIsAnUnknownProperty) {
    // Names match exactly, including case: DisplayName exists while displayName does not. A name
    // that is valid elsewhere does not help either, as HeaderFileName can be read from PlantRTE
    // but not from a storage class.
    const struct {
        const char* entry;
        const char* property;
        const char* message;
    } cases[] = {
        {"ExportedGlobal", "Name", "The storage class 'ExportedGlobal' has no property 'Name'."},
        {"ExportedGlobal", "NAME", "The storage class 'ExportedGlobal' has no property 'NAME'."},
        {"ExportedGlobal", "displayName", "The storage class 'ExportedGlobal' has no property 'displayName'."},
        {"ExportedGlobal", "HeaderFileName", "The storage class 'ExportedGlobal' has no property 'HeaderFileName'."},
        {"PlantRTE", "Name", "The runtime environment 'PlantRTE' has no property 'Name'."},
        {"PlantRTE", "HeaderFile", "The runtime environment 'PlantRTE' has no property 'HeaderFile'."},
        {"PlantRTE", "SourceFile", "The runtime environment 'PlantRTE' has no property 'SourceFile'."},
        {"PlantRTE", "DefinitionFile", "The runtime environment 'PlantRTE' has no property 'DefinitionFile'."},
        {"FastRAM", "Name", "The memory section 'FastRAM' has no property 'Name'."},
        {"FastRAM", "HeaderFile", "The memory section 'FastRAM' has no property 'HeaderFile'."},
        {"CriticalStep", "Name", "The function class 'CriticalStep' has no property 'Name'."},
        {"CriticalStep", "DataInit", "The function class 'CriticalStep' has no property 'DataInit'."},
        {"PlantConst", "Name", "The legacy storage class 'PlantConst' has no property 'Name'."},
        {"PlantConst", "DefinitionFile", "The legacy storage class 'PlantConst' has no property 'DefinitionFile'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + "." + c.property);
        const ZeltoDataReference reference(plant, entryNamed(*plant, c.entry).id);
        vndiag::util::diagnostics diagnostics;
        EXPECT_EQ(client.getPropertyAsString(reference, c.property, diagnostics), "");
        EXPECT_TRUE(reference.getProperty(c.property).empty());
        // One diagnostic, although the property was read twice: only the read as text reports.
        EXPECT_EQ(diagnostics.size(), 1u);
        // The EXPECT above does not end the round, so this keeps at(0) from being called on an
        // empty list.
        if (diagnostics.empty()) continue;
        EXPECT_EQ(diagnostics.at(0).identifier(), "KALDRA:zeltodata:UnknownProperty");
        EXPECT_EQ(kdl::i18n::to_string(diagnostics.at(0).message()), c.message);
    }

    // The stored names of the same definitions read without a diagnostic.
    vndiag::util::diagnostics diagnostics;
    const ZeltoDataReference rte(plant, entryNamed(*plant, "PlantRTE").id);
    EXPECT_EQ(client.getPropertyAsString(rte, "DisplayName", diagnostics), "PlantRTE");
    EXPECT_EQ(client.getPropertyAsString(rte, "HeaderFileName", diagnostics), "Rte_Plant.h");
    EXPECT_EQ(client.getPropertyAsString(rte, "SourceFileName", diagnostics), "Rte_Plant.c");
    EXPECT_EQ(boost::any_cast<std::u16string>(rte.getProperty("DisplayName")), u"PlantRTE");
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(ZeltoDataClientTest, PropertiesNeverSetReadAsTheirDefaults) {
    // Only the class and the name are given, so every other property read below comes from the
    // defaults of a storage class.
    kdstore::Entry sparse;
    sparse.entryClass = "StorageClass";
    sparse.properties = {{"DisplayName", "Sparse"}};
    vndiag::util::diagnostics diagnostics;
    const ZeltoDataReference reference(plant, plant->addEntry(sparse, diagnostics));
    ASSERT_TRUE(diagnostics.empty());

    EXPECT_EQ(client.getEntryType(reference, diagnostics), "StorageClass");
    // MemorySection reads as an empty text here without a diagnostic, because the property exists
    // and its default is empty. "Colour" further down reads as empty too, but adds one; the
    // diagnostic is what tells the two apart.
    const std::pair<const char*, const char*> reads[] = {
        {"DisplayName", "Sparse"}, {"DataInit", "Static"}, {"Scope", "Exported"},
        {"MemorySection", ""},   {"Const", "false"},     {"isBuiltin", "false"},
    };
    for (const auto& [property, value] : reads)
        EXPECT_EQ(client.getPropertyAsString(reference, property, diagnostics), value) << property;
    EXPECT_TRUE(diagnostics.empty());

    EXPECT_EQ(client.getPropertyAsString(reference, "Colour", diagnostics), "");
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics.at(0).identifier(), "KALDRA:zeltodata:UnknownProperty");
    EXPECT_EQ(kdl::i18n::to_string(diagnostics.at(0).message()),
              "The storage class 'Sparse' has no property 'Colour'.");

    // Uses a fresh list, since the other one already holds the diagnostic about "Colour".
    vndiag::util::diagnostics removed;
    plant->removeEntry(reference.entryId(), removed);
    // The reference object outlives its entry. Reading through it is then reported as a null
    // reference, not as an unknown property.
    EXPECT_EQ(client.getPropertyAsString(reference, "DisplayName", removed), "");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed.at(0).identifier(), "KALDRA:zeltodata:NullReference");
}

TEST_F(ZeltoDataClientTest, SetPropertyTakesTextsOfItsOwnConnectionAndUndoesThem) {
    const DataModelConnection local = Container(plant);
    const ZeltoDataReference exported(plant, entryNamed(*plant, "ExportedGlobal").id);
    vndiag::util::diagnostics diagnostics;
    // "Name" is accepted when writing although reading a storage class by that name is refused. It
    // renames the entry, which is found as PlantSignals afterwards. UTF-16 and plain texts are
    // both taken as values.
    kdtest::onCommandThread([&] { client.setProperty(local, exported, "Name", std::u16string(u"PlantSignals"), diagnostics); });
    kdtest::onCommandThread([&] { client.setProperty(local, exported, "Scope", std::string("Imported"), diagnostics); });
    ASSERT_TRUE(diagnostics.empty());
    EXPECT_EQ(kdtest::propertyOf(*plant, "PlantSignals", "Scope"), "Imported");

    // One refusal per rule: 7 is a number and not a text, the common dictionary does not own this
    // entry, an empty connection has no dictionary, and "Everywhere" is no scope. The last
    // identifier starts differently because the dictionary refuses the value, not the client.
    const struct {
        DataModelConnection connection;
        boost::any value;
        const char* rejection;
    } rejected[] = {
        {local, 7, "KALDRA:zeltodata:InvalidValueType"},
        {Container(common), std::string("Exported"), "KALDRA:zeltodata:ForeignEntry"},
        {DataModelConnection(), std::string("Exported"), "KALDRA:zeltodata:NoConnection"},
        {local, std::string("Everywhere"), "KALDRA:dictionary:InvalidValue"},
    };
    for (const auto& c : rejected) {
        vndiag::util::diagnostics failed;
        // Runs on the command thread, so the thread check cannot be what stops the call and each
        // refusal comes from its own rule.
        kdtest::onCommandThread([&] { client.setProperty(c.connection, exported, "Scope", c.value, failed); });
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed.at(0).identifier(), c.rejection);
    }

    // A single undo must bring the scope back to Exported. Had one of the refused writes left a
    // step in the history, this undo would have taken that one and left Imported.
    kdtest::onCommandThread([&] { client.undo(local); });
    EXPECT_EQ(kdtest::propertyOf(*plant, "PlantSignals", "Scope"), "Exported");
    // Undoes the rename and redoes it, so the entry is called PlantSignals again. It must still
    // have the same ID, or references held by callers would be lost.
    kdtest::onCommandThread([&] {
        client.undo(local);
        client.redo(local);
    });
    EXPECT_EQ(entryNamed(*plant, "PlantSignals").id, exported.entryId());
    // Undo and redo take no diagnostics, so a missing connection can only be reported by throwing.
    // onCommandThread passes the exception on to the thread that called it.
    EXPECT_THROW(kdtest::onCommandThread([&] { client.undo(DataModelConnection()); }), std::runtime_error);
    EXPECT_THROW(kdtest::onCommandThread([&] { client.redo(DataModelConnection()); }), std::runtime_error);
}

// The host runs these only on its command thread: elsewhere they fail loudly and change
// nothing. The reads that cells, package functions and event callbacks make on their own
// thread work anywhere.
TEST_F(ZeltoDataClientTest, WritesListingsAndFileConnectionsRunOnlyOnTheCommandThread) {
    const DataModelConnection local = Container(plant);
    const ZeltoDataReference exported(plant, entryNamed(*plant, "ExportedGlobal").id);
    vndiag::util::diagnostics diagnostics;
    DataModelConnectionMap connections;
    std::vector<zeltodictionary::ZeltoDataListing> listing;
    // The operation is also the start of the expected message, so it must be spelled in full, with
    // its namespace and class.
    const struct {
        const char* operation;
        std::function<void()> call;
    } cases[] = {
        {"zeltodictionary::VnZeltoDataClient::setProperty",
         [&] { client.setProperty(local, exported, "Scope", std::string("Imported"), diagnostics); }},
        {"zeltodictionary::VnZeltoDataClient::undo", [&] { client.undo(local); }},
        {"zeltodictionary::VnZeltoDataClient::redo", [&] { client.redo(local); }},
        {"zeltodictionary::VnZeltoDataClient::listEntries",
         [&] { client.listEntries({{"local", local}}, {types::StorageClassType}, listing, diagnostics); }},
        {"zeltodictionary::VnZeltoDataClient::getConnectionsForDictionaryPath",
         [&] { client.getConnectionsForDictionaryPath(u"plant.vndd", connections, diagnostics); }},
    };
    // Taken before any call, so that the depth at the end shows how many changes really reached
    // the dictionary.
    const std::size_t undoable = plant->undoDepth();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        try {
            c.call();
            // Unlike FAIL, this does not leave the test, so the remaining operations are still
            // checked.
            ADD_FAILURE() << "no failure off the command thread";
        } catch (const std::logic_error& failure) {
            EXPECT_THAT(failure.what(), ::testing::StartsWith(std::string(c.operation) +
                                                              " runs only on the host's command thread; it was "
                                                              "called on thread "));
        }
        // The same call must work on the command thread, which shows that only the thread was
        // wrong. The cases therefore take effect in order: set, undo, redo, list, connect.
        EXPECT_NO_THROW(kdtest::onCommandThread(c.call));
    }
    EXPECT_EQ(kdtest::propertyOf(*plant, "ExportedGlobal", "Scope"), "Imported");
    // The set adds a step, the undo takes it away and the redo adds it again, which makes one in
    // all. A refused call that had changed something would disturb this sum or the scope checked
    // above.
    EXPECT_EQ(plant->undoDepth(), undoable + 1);
    EXPECT_EQ(connections.size(), 2u);
    // The five storage classes of the plant dictionary; the legacy one is missing because only
    // StorageClassType was asked for.
    EXPECT_EQ(listing.size(), 5u);

    std::vector<ZeltoDataReference> references;
    // From here on the calls run straight on the test's own thread. None may throw, and together
    // they must leave the diagnostics empty.
    client.getEntriesOfType(local, types::StorageClassType, references, diagnostics);
    client.getEntriesForModelElement(local, "Inputs", references, true, diagnostics);
    client.setConstraint(local, "Outputs", {"CalibParams"}, diagnostics);
    client.getConnectionsForModel(model, connections, diagnostics);
    EXPECT_EQ(client.getEntryType(exported, diagnostics), "StorageClass");
    EXPECT_EQ(client.getPropertyAsString(exported, "Scope", diagnostics), "Imported");
    EXPECT_EQ(client.getConnectionFilePath(local, diagnostics), u"plant.vndd");
    EXPECT_TRUE(diagnostics.empty());
}

// Two editors of one dictionary each keep a listener under the same name: closing one must
// leave the other's in place.
TEST_F(ZeltoDataClientTest, ManagerRemovesTheListenerAskedForAmongThoseOfOneName) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    // Does nothing when called: the test only needs listeners that are different objects.
    struct QuietListener : zf::zero::Listener {
        void detach(const zf::zero::Model&) override {}
    };
    using Handle = zeltodictionary::ZeltoDictionaryMgr::ListenerHandle;
    const Handle firstHandle{std::make_shared<QuietListener>()};
    const Handle secondHandle{std::make_shared<QuietListener>()};
    const vndd::DDConnection connection(plant);
    // One listener is added through the connection and the other by file path. Both must land in
    // the same list, so the count is two, and each can be removed the other way.
    manager.addListener(connection, firstHandle, "GUI_Listener");
    manager.addListenerByName(u"plant.vndd", secondHandle, "GUI_Listener");
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), 2u);

    manager.removeListener(connection, secondHandle, "GUI_Listener");
    // These two calls must remove nothing: one has the wrong name and the other the wrong file,
    // though the handle itself is registered.
    manager.removeListenerByName(u"plant.vndd", firstHandle, "Other_Listener");
    manager.removeListenerByName(u"common.vndd", firstHandle, "GUI_Listener");
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), 1u);
    // The one left is the first editor's.
    manager.removeListenerByName(u"plant.vndd", firstHandle, "GUI_Listener");
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), 0u);

    auto& local = zeltodictionary::VnZeltoDictionaryMgr::getInstance();
    const Handle own{std::make_shared<QuietListener>()};
    const Handle other{std::make_shared<QuietListener>()};
    // Local listeners are added through another manager but counted by the first one, under the
    // path of the model's file.
    local.addLocalListener(model, own, "Local_GUI_Listener", u"");
    local.addLocalListener(model, other, "Local_GUI_Listener", u"");
    local.removeLocalListener(model, other, "Local_GUI_Listener");
    EXPECT_EQ(manager.listenerCount(u"plant_model.kmdl", "Local_GUI_Listener"), 1u);
    // The second removal of the same handle must do nothing. Removing by name alone would take the
    // remaining listener, which belongs to someone else.
    local.removeLocalListener(model, other, "Local_GUI_Listener");
    EXPECT_EQ(manager.listenerCount(u"plant_model.kmdl", "Local_GUI_Listener"), 1u);
    local.removeLocalListener(model, own, "Local_GUI_Listener");
    EXPECT_EQ(manager.listenerCount(u"plant_model.kmdl", "Local_GUI_Listener"), 0u);
}

TEST_F(ZeltoDataClientTest, ManagerAnswersForContainersAndClosedDictionaries) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    vndiag::util::diagnostics diagnostics;
    DataModelConnection container;
    manager.getContainer(vndd::DDConnection(plant), container, diagnostics);
    EXPECT_EQ(boost::get<Container>(container).dictionary(), plant);
    // An empty connection adds a diagnostic and leaves the output as it was, so the container
    // still leads to the plant dictionary.
    manager.getContainer(vndd::DDConnection(), container, diagnostics);
    EXPECT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(zeltodictionary::dictionaryOf(container), plant);

    const DataModelConnection connection = vndd::DDConnection(plant);
    // The answer is false while the dictionary is open, true once it has been closed, and false
    // again after its release. Both kinds of connection must give the same answer.
    EXPECT_FALSE(manager.queryDictionary(connection, diagnostics));
    // Closes the dictionary in the repository only; the fixture's shared pointer keeps the object
    // alive, so connections to it can still be made.
    kdstore::Repository::instance().close(u"plant.vndd");
    EXPECT_TRUE(manager.queryDictionary(connection, diagnostics));
    EXPECT_TRUE(manager.queryDictionary(Container(plant), diagnostics));
    manager.releaseDictionary(connection);
    EXPECT_FALSE(manager.queryDictionary(connection, diagnostics));
    EXPECT_FALSE(manager.queryDictionary(DataModelConnection(), diagnostics));
    // One diagnostic comes from getContainer and one from the last query, both for an empty
    // connection. The other queries add none, whatever they answer.
    EXPECT_EQ(diagnostics.size(), 2u);
}

// Keeps what it was told in the order of arrival, so a test can compare both the number of events
// and what each was about.
struct RecordingEventHandler : zeltodictionary::data::VnZeltoDictionaryEventHandler {
    void closeContainerView(const DataModelConnection& connection) override {
        closed.push_back(zeltodictionary::dictionaryOf(connection));
    }
    void notifyDictionaryParamChangeEvent(VNRootBD* blockDiagram) override { changed.push_back(blockDiagram); }
    // Holding shared pointers keeps a reported dictionary alive until the comparison; the block
    // diagrams are plain pointers and are not owned.
    std::vector<std::shared_ptr<kdstore::Dictionary>> closed;
    std::vector<VNRootBD*> changed;
};

TEST_F(ZeltoDataClientTest, ManagerDeliversContainerEventsToRegisteredHandlers) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    // Other handlers may already be registered with the shared manager, so the counts are checked
    // relative to this one.
    const std::size_t before = manager.eventHandlerCount();
    RecordingEventHandler handler;
    // A handler of the base type that records nothing. It is registered as well, so that events
    // are also delivered to a handler without overrides.
    zeltodictionary::data::ZeltoDictionaryEventHandler plainHandler;
    manager.registerEventHandler(&handler);
    manager.registerEventHandler(&plainHandler);
    EXPECT_EQ(manager.eventHandlerCount(), before + 2);
    manager.fireCloseContainerView(Container(plant));
    manager.fireDictionaryParamChange(model);
    // The manager was given the addresses of local objects, so both must be unregistered before
    // the test ends, or it would keep pointers to destroyed handlers.
    manager.unregisterEventHandler(&handler);
    manager.unregisterEventHandler(&plainHandler);
    // Fired after both handlers are gone: the recorded list must still hold the model only once.
    manager.fireDictionaryParamChange(model);
    EXPECT_THAT(handler.closed, ElementsAre(plant));
    EXPECT_THAT(handler.changed, ElementsAre(model));
    EXPECT_EQ(manager.eventHandlerCount(), before);
}

} // namespace
