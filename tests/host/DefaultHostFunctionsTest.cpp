/*
 * Calls the default host functions by name and checks what they do to the example dictionaries:
 * creating, copying, pasting, cloning, deleting, previewing code, and loading legacy packages. The
 * fixture's call sends its request to the command thread, the only one on which the registry runs
 * such functions, and the results are then read directly from the dictionaries. A target is given
 * as a file name or as a model's number. Undo depth serves throughout as the measure of whether,
 * and in how many steps, a call changed something.
 */
#include "host/ExamplePlant.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "i18n/MessageCatalog.hpp"
#include "support/TestHost.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using kdtest::entryNamed;
using ::testing::ElementsAre;
using Args = std::vector<kdvm::HostArg>;
using Names = std::vector<std::string>;

class DefaultHostFunctionsTest : public kdtest::ExamplePlantTest {
protected:
    // Adds the common prefix, so tests name just the last part. An exception from the function
    // comes back out of here on the test's thread.
    kdvm::HostResult call(const std::string& function, const Args& args) {
        return kdtest::onCommandThread(
            [&] { return kdvm::FunctionRegistry::instance().call("zelto.internal.ZeltoDataStaticAPI." + function, args); });
    }

    // The identifier of the failure of a call, or "" when it succeeds.
    std::string failureOf(const std::string& function, const Args& args) {
        // Only the host's runtime exception counts as an expected failure, and it must carry a
        // message as well as an identifier. Other exceptions go on to the test framework.
        try {
            call(function, args);
        } catch (const cmddistributor::RuntimeException& error) {
            EXPECT_FALSE(error.GetUnicodeMessageTxt().empty());
            return error.GetID();
        }
        return "";
    }

    // Gives the names in the order the dictionary keeps them, which the tests use to see where new
    // entries are placed.
    static Names namesOf(const kdstore::Dictionary& dictionary, const char* section) {
        Names names;
        for (const auto& entry : dictionary.entriesOfSection(section)) names.push_back(entry.name());
        return names;
    }

    std::string preview(const Args& args) {
        const auto text = call("getCodePreview", args);
        return text ? kdl::i18n::to_string(*text) : "<none>";
    }
};

TEST_F(DefaultHostFunctionsTest, CreateAddsFreshlyNamedDefinitionsOneUndoStepEach) {
    // Twice the same call, to see the number rise: the first gives StorageClass1, the second
    // StorageClass2.
    call("create", {std::u16string(u"plant.vndd"), std::string("StorageClass")});
    call("create", {std::u16string(u"plant.vndd"), std::string("StorageClass")});
    call("create", {101.0, std::string("RTEDefinitions")});
    EXPECT_THAT(namesOf(*plant, kdstore::StorageClassesSection), ::testing::Contains("StorageClass2"));
    const auto created = entryNamed(*plant, "StorageClass1");
    EXPECT_EQ(created.entryClass, "StorageClass");
    // The usual text form of a UUID: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(created.uuid.size(), 36u);
    EXPECT_NE(created.uuid, entryNamed(*plant, "StorageClass2").uuid);
    EXPECT_THAT(namesOf(*model->dictionary(), kdstore::RTEDefinitionsSection), ElementsAre("RTEDefinitions1"));

    // Three creations but two steps here, because the third went to the model's own dictionary,
    // which keeps its own history.
    EXPECT_EQ(plant->undoDepth(), 2u);
    plant->undo();
    EXPECT_FALSE(plant->findByName(kdstore::StorageClassesSection, "StorageClass2"));
}

TEST_F(DefaultHostFunctionsTest, CopyCutPasteAndCloneShareOneClipboardAndKeepNamesUnique) {
    call("copy", {std::string("plant.vndd"), std::string("StorageClass"), Names{"ExportedGlobal", "Default"}});
    call("paste", {std::string("common.vndd")});
    call("paste", {std::string("common.vndd")});
    // The first paste finds both names free and keeps them; the second has to number them. New
    // entries go to the end in the order they were copied.
    EXPECT_THAT(namesOf(*common, kdstore::StorageClassesSection),
                ElementsAre("SharedGlobal", "ExportedGlobal", "Default", "ExportedGlobal1", "Default1"));
    const auto pasted = entryNamed(*common, "Default");
    EXPECT_FALSE(pasted.builtin); // a copy of a built-in definition is an ordinary one
    EXPECT_NE(pasted.uuid, entryNamed(*plant, "Default").uuid);
    EXPECT_EQ(kdtest::propertyOf(*common, "ExportedGlobal", "MemorySection"), ""); // FastRAM is not reachable there
    // Two pastes of two definitions each make two steps, not four: a call is undone as a whole.
    EXPECT_EQ(common->undoDepth(), 2u);

    call("cut", {std::string("plant.vndd"), std::string("MemorySection"), Names{"CalibFlash"}});
    EXPECT_FALSE(plant->findByName(kdstore::MemorySectionsSection, "CalibFlash"));
    call("paste", {std::string("plant.vndd")});
    // The cut freed the name, so the paste in the same dictionary brings it back without a number.
    EXPECT_THAT(namesOf(*plant, kdstore::MemorySectionsSection), ElementsAre("FastRAM", "CalibFlash"));

    call("clone", {101.0, std::string("StorageClass"), Names{"ModelLocal"}});
    call("clone", {101.0, std::string("StorageClass"), Names{"ModelLocal"}});
    EXPECT_THAT(namesOf(*model->dictionary(), kdstore::StorageClassesSection),
                ElementsAre("ModelLocal", "ModelLocal1", "ModelLocal2"));
    // Unlike the paste into common.vndd above, the clone stays where FastRAM can be reached, so it
    // keeps its memory section.
    EXPECT_EQ(kdtest::propertyOf(*model->dictionary(), "ModelLocal2", "MemorySection"), "FastRAM");
}

TEST_F(DefaultHostFunctionsTest, ACopyOfADefinitionHoldsWhatWasSetAndReadsTheRestAsDefaults) {
    call("create", {std::u16string(u"plant.vndd"), std::string("StorageClass")});
    call("copy", {std::string("plant.vndd"), std::string("StorageClass"), Names{"StorageClass1"}});
    call("paste", {std::string("common.vndd")});
    // Asks for the entry without defaults filled in, so that the map shows just what was really
    // stored.
    const auto pasted = common->findByName(kdstore::StorageClassesSection, "StorageClass1", kdstore::Defaults::Omitted);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->properties, (std::map<std::string, std::string>{{"DisplayName", "StorageClass1"}}));
    // Not in the map compared above, yet property() answers with the default.
    EXPECT_EQ(pasted->property("DataInit").value_or("<none>"), "Static");
    EXPECT_EQ(preview({std::u16string(u"common.vndd"), std::string("StorageClass"), std::string("StorageClass1"),
                       std::string("")}),
              "/* StorageClass StorageClass1 */\nextern int StorageClass1_data;");
}

TEST_F(DefaultHostFunctionsTest, ANameGivenAgainSelectsTheSameDefinitionOnce) {
    const auto before = namesOf(*plant, kdstore::StorageClassesSection);
    // Parentheses, not braces: a thousand copies of one name, which must select a single
    // definition.
    call("copy", {std::string("plant.vndd"), std::string("StorageClass"), Names(1000, "ExportedGlobal")});
    call("paste", {std::string("plant.vndd")});
    call("paste", {std::string("plant.vndd")});
    auto expected = before;
    // Two pastes add one definition each, so the numbers end at 2 and not at 2000.
    expected.push_back("ExportedGlobal1");
    expected.push_back("ExportedGlobal2");
    EXPECT_EQ(namesOf(*plant, kdstore::StorageClassesSection), expected);

    // The second mention must not be reported as unknown after the first has been removed.
    call("delete", {std::string("plant.vndd"), std::string("StorageClass"), Names{"ExportedGlobal1", "ExportedGlobal1"}});
    // The last two expected names are ExportedGlobal1 and ExportedGlobal2; the one before the last
    // is taken out.
    expected.erase(expected.end() - 2);
    EXPECT_EQ(namesOf(*plant, kdstore::StorageClassesSection), expected);

    call("clone", {101.0, std::string("StorageClass"), Names{"ModelLocal", "ModelLocal"}});
    EXPECT_THAT(namesOf(*model->dictionary(), kdstore::StorageClassesSection), ElementsAre("ModelLocal", "ModelLocal1"));
}

TEST_F(DefaultHostFunctionsTest, DeleteRemovesNamedDefinitionsAndUndoBringsThemBack) {
    call("delete", {std::string("plant.vndd"), std::string("FunctionClass"), Names{"CriticalStep", "BackgroundTask"}});
    EXPECT_TRUE(namesOf(*plant, kdstore::FunctionClassesSection).empty());
    plant->undo();
    // Both definitions went in one call, so a single undo restores them, in their old order.
    EXPECT_THAT(namesOf(*plant, kdstore::FunctionClassesSection), ElementsAre("CriticalStep", "BackgroundTask"));
    call("delete", {std::string("plant.vndd"), std::string("StorageClass"), Names{}});
    EXPECT_EQ(plant->undoDepth(), 0u);
    // Deleting nothing is no step: it adds none to undo and, just as important, does not throw
    // away the redo left by the undo above.
    EXPECT_EQ(plant->redoDepth(), 1u);
}

TEST_F(DefaultHostFunctionsTest, BadRequestsFailWithAClearIdentifierAndChangeNothing) {
    const std::string plantFile = "plant.vndd";
    // Each row is one way to go wrong: an unknown target or category, too few arguments, a single
    // text where a list of names is wanted, or a definition that may not be touched. In the delete
    // and cut rows the first name is valid and the second is not.
    const struct {
        const char* function;
        Args args;
        const char* failure;
    } cases[] = {
        {"create", {plantFile, std::string("Widget")}, "KALDRA:zeltodata:UnknownCategory"},
        {"create", {std::string("missing.vndd"), std::string("StorageClass")}, "KALDRA:zeltodata:UnknownDictionary"},
        {"create", {999.0, std::string("StorageClass")}, "KALDRA:zeltodata:UnknownModel"},
        {"create", {0.0, std::string("StorageClass")}, "KALDRA:zeltodata:UnknownModel"},
        {"create", {plantFile}, "KALDRA:zeltodata:MissingArgument"},
        {"copy",
         {plantFile, std::string("StorageClass"), std::string("ExportedGlobal")},
         "KALDRA:zeltodata:InvalidArgument"},
        {"copy", {plantFile, std::string("StorageClass"), Names{"PlantConst"}}, "KALDRA:zeltodata:NotCopyable"},
        {"delete",
         {plantFile, std::string("StorageClass"), Names{"ExportedGlobal", "Default"}},
         "KALDRA:zeltodata:ReadOnlyDefinition"},
        {"cut",
         {plantFile, std::string("StorageClass"), Names{"ExportedGlobal", "Nothing"}},
         "KALDRA:zeltodata:UnknownDefinition"},
        {"getCodePreview",
         {plantFile, std::string(""), std::string("Nothing"), std::string("")},
         "KALDRA:zeltodata:UnknownDefinition"},
        {"loadStorageClassInPackage", {plantFile, std::string("NoSuchPackage")}, "KALDRA:zeltodata:UnknownPackage"},
    };
    for (const auto& c : cases) {
        // Names the function in the output when a row fails, since the rows share one check.
        SCOPED_TRACE(c.function);
        EXPECT_EQ(failureOf(c.function, c.args), c.failure);
    }
    // No step anywhere means that the rows with one good and one bad name did not remove the good
    // one first: names are checked before anything is changed.
    EXPECT_EQ(plant->undoDepth(), 0u);
    EXPECT_EQ(model->dictionary()->undoDepth(), 0u);
}

TEST_F(DefaultHostFunctionsTest, CodePreviewShowsTheDeclarationInItsMemorySection) {
    const std::string exported = entryNamed(*plant, "ExportedGlobal").uuid;
    const std::string expected =
        "/* StorageClass ExportedGlobal */\n#pragma section FAST_RAM\nextern int ExportedGlobal_data;\n#pragma section";
    EXPECT_EQ(
        preview({std::u16string(u"plant.vndd"), std::string("StorageClass"), std::string("ExportedGlobal"), exported}),
        expected);
    // The module's message path passes no category; a model client names a linked entry by path.
    EXPECT_EQ(preview({std::u16string(u"plant.vndd"), std::string(""), std::string("ExportedGlobal"), exported, 101.0}),
              expected);
    // Asked through the model, a definition reached by functions shows a getter and a setter
    // instead of a variable, with no section around them.
    EXPECT_EQ(preview({101.0, std::string("StorageClass"), std::string("GetSetAccess"), std::string("")}),
              "/* StorageClass GetSetAccess */\nextern int get_$N(void);\nextern void set_$N(int value);");
    EXPECT_EQ(
        preview({std::string("plant.vndd"), std::string("RTEDefinitions"), std::string("PlantRTE"), std::string("")}),
        "/* RTEDefinitions PlantRTE */\n#include \"Rte_Plant.h\"");
    EXPECT_EQ(
        preview({std::string("plant.vndd"), std::string("MemorySection"), std::string("CalibFlash"), std::string("")}),
        "/* MemorySection CalibFlash */\n#pragma section CALIB\nconst int data;\n#pragma section");
}

TEST_F(DefaultHostFunctionsTest, LegacyPackagesLoadWhatIsMissingAndUnloadEverything) {
    call("loadStorageClassInPackage", {std::u16string(u"plant.vndd"), std::string("PlantLegacy")});
    EXPECT_THAT(namesOf(*plant, kdstore::StorageClassesSection), ::testing::Contains("PlantVolatile"));
    const auto flash = entryNamed(*plant, "LegacyFlash");
    EXPECT_EQ(flash.entryClass, "LegacyMemorySection");
    EXPECT_EQ(flash.package, "PlantLegacy");
    // Loading brought in at least two definitions, yet it counts as one step.
    EXPECT_EQ(plant->undoDepth(), 1u);
    call("loadStorageClassInPackage", {std::u16string(u"plant.vndd"), std::string("PlantLegacy")});
    // Loading the package again finds nothing missing, and so leaves no empty step behind.
    EXPECT_EQ(plant->undoDepth(), 1u);

    call("removeLegacyPackage", {std::u16string(u"plant.vndd"), std::string("PlantLegacy")});
    // Looks through the whole dictionary and not just the two sections above, so a legacy entry
    // left in another section would be caught.
    for (const auto& entry : plant->entries()) EXPECT_FALSE(entry.isLegacy()) << entry.name();
}

TEST_F(DefaultHostFunctionsTest, EditorFunctionsExistAndValidateInputChecksNames) {
    auto& registry = kdvm::FunctionRegistry::instance();
    for (const char* name :
         {"zelto.internal.ZeltoDataStaticAPI.createSWCTIfNotExists", "zelto.internal.ZeltoDataStaticAPI.gotoModel",
          "vantixzelto.internal.app.removeView", "vantixzelto.internal.app.DataDictionaryViewSource.refresh",
          "vantixzelto.internal.app.ZeltoDataMethods.getStorageClassInNonBuiltinPkg",
          "vantixzelto.internal.app.ZeltoDataMethods.showHelp"}) {
        SCOPED_TRACE(name);
        // These functions exist and can be called, but give no value back.
        EXPECT_FALSE(kdtest::onCommandThread([&] { return registry.call(name, {std::u16string(u"plant.vndd")}); }));
    }
    auto validate = [&](const std::string& field, const std::string& value) {
        return kdtest::onCommandThread([&] {
                   return registry.call("vantixzelto.internal.app.ZeltoDataMethods.ValidateInput",
                                        {std::string("zeltodata_zelto_group_data_dictionary_table"), field, value});
               })
            .value_or(u"<none>");
    };
    // Host-language code runs on the command thread only.
    try {
        // Called straight from the test's thread, without the detour the other calls take, to
        // provoke the refusal.
        registry.call("vantixzelto.internal.app.ZeltoDataMethods.showHelp", {std::string("topic")});
        ADD_FAILURE() << "a host-language function ran off the command thread";
    } catch (const std::logic_error& failure) {
        EXPECT_THAT(failure.what(), ::testing::StartsWith("kdvm::FunctionRegistry::call runs only on the host's "
                                                          "command thread"));
    }
    EXPECT_EQ(validate("Name", "Good_Name1"), u"");
    // The rule depends on the field: a header file may start with a digit and contain a space,
    // while a name that starts with a digit is refused below.
    EXPECT_EQ(validate("HeaderFile", "3 files.h"), u"");
    EXPECT_THAT(kdl::i18n::to_string(validate("Name", "3bad")), ::testing::HasSubstr("'3bad' is not a valid name"));
}

} // namespace
