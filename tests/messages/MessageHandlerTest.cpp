/*
 * Feeds JSON messages to a MessageHandler and checks what comes out: the host function calls
 * recorded in calls, the texts recorded in published, and the state left in the main controller,
 * the error managers and the sample dictionaries. The fixture opens one data-dictionary editor and
 * one model editor, each with a view, so most messages arrive under a view's identifier and must
 * be led to its editor. One table covers dispatch and replies row by row, and later tests take
 * registration, locking, failures and row info apart. The main controller is shared by the whole
 * process, so clients and associations have to be removed after each test.
 */
#include "messages/MessageHandler.hpp"

#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"
#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "messages/HostFunctionStubs.hpp"
#include "messages/OutboundMessages.hpp"
#include "module/TextConversion.hpp"
#include "ovi/Ovi.hpp"
#include "properties/PropertyObjects.hpp"
#include "publisher/WebPublisher.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"

#include <Poco/JSON/Parser.h>
#include <boost/property_tree/exceptions.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

// The caller owns the returned handler; the factory test at the end puts it straight into a
// unique_ptr.
ovi::MessageHandler* zelto_app_message_handler();

using namespace zeltoapp;
using commandtest::ExpectedCall;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

const long editor = 5001;      // data-dictionary client of plant.vndd
const long view = 5002;        // a table view of the editor
const long modelEditor = 5003; // model client of plant_model (handle 101)
const long modelView = 5004;   // a table view of the model editor
// Neither opened nor associated by the fixture, so a lookup finds no controller for it.
const long unknownClient = 5999;

// Refresh messages for this store handler carry the objectID groupTable_tableStore, and
// registration fills it in when a message names no store handler or an empty one.
const std::string storageClassHandler = "zeltodata_zelto_group_data_dictionary_table";
// Has to match the entry ExportedGlobal in the sample plant.vndd, because tests look the entry up
// by this value and then use the result.
const std::string exportedGlobalUUID = "11111111-1111-4111-8111-111111111111";
const std::string codePreviewFunction = commandtest::fn::getCodePreview;

// Holds one handler together with recorders for its two outputs. Members are built in declaration
// order before SetUp and destroyed in reverse after TearDown, so the sample dictionaries exist
// before a client is opened on them and until the clients are closed.
class MessageHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        main.openDataDictionaryClient(editor, u"plant.vndd");
        main.openModelClient(modelEditor, 101.0);
        // From here on view 5002 resolves to editor 5001, so a message sent under 5002 acts on
        // plant.vndd. In the same way 5004 resolves to 5003 and model handle 101.
        main.setClientAssociation(view, editor);
        main.setClientAssociation(modelView, modelEditor);
        // Cleared last, so that nothing recorded while the clients were opened counts towards a
        // test that compares whole lists.
        calls.clear();
        published.clear();
    }

    // The main controller outlives the fixture, so a client or association left behind would
    // change how the next test resolves its identifiers. One test has already closed the editor
    // when this runs, so closing it a second time has to be harmless.
    void TearDown() override {
        main.closeClient(editor);
        main.closeClient(modelEditor);
        // Besides the two views these are the identifiers that tests register. A test that
        // registers another one must add it here or remove it itself, as is done for 5003 and -1.
        for (long id : {view, modelView, 5010L, 5011L, 5012L, 5013L, 5020L}) main.removeClientAssociation(id);
    }

    // Runs the handler on the calling thread, so an exception from a command reaches the test.
    // Tests write UTF-8 while the handler takes UTF-16.
    void send(const std::string& message) { handler.handleMessage(utf8ToUtf16(message)); }

    // Follows the controller without a check, so the client must still be open. Errors reported
    // for a view are found under its editor.
    std::shared_ptr<ErrorManager> errorsOf(long client) { return main.getClientController(client)->getErrorManager(); }

    // Gives the last text forwarded to the table framework, or an empty one if there is none. The
    // fixture does not clear this list, so it can still hold messages of earlier tests; read it
    // right after the send it belongs to.
    std::string lastTableFrameworkMessage() const {
        const auto received = ovi::OVIInstance::getInstance()->tableMessageHandler().received();
        return received.empty() ? std::string() : received.back();
    }

    // The object that a JSON text holds, written with its members in one order: the table
    // framework reads the members, not their order.
    static std::string parsedObject(const std::string& text) {
        // A default Poco parser keeps object members sorted by key instead of in input order, so
        // two texts with the same members are written out identically.
        Poco::JSON::Parser parser;
        std::ostringstream written;
        // A text that is not a JSON object throws here, so an unexpected forward fails the test
        // instead of comparing equal by accident.
        parser.parse(text).extract<Poco::JSON::Object::Ptr>()->stringify(written);
        return written.str();
    }

    bool lockIsFree(long client) { return !main.clientLockHeld(client); }

    kdtest::SampleDictionaries sample;
    MainController& main = MainController::getInstance();
    // The two texts are the stubbed answers of the code preview and input validation functions.
    // They come back in the expected replies, the first as the data of responseCodePreviewRequest,
    // the second as the data of ack_validationTextbox.
    commandtest::HostFunctionStubs stubs{u"int ExportedGlobal;", u"Name is not valid"};
    kdtest::HostCallRecorder calls;
    kdtest::PublishRecorder published;
    // Built without a main controller of its own, so it works on the process's one, the same
    // object that main refers to.
    MessageHandler handler;
};

// One message with everything it must cause. Both lists are compared whole and in order, so an
// empty list states that nothing may be called or published, not that the result is left open.
struct DispatchCase {
    std::string message;
    std::vector<ExpectedCall> calls;
    std::vector<std::string> replies;
};

// The rows run in order against one fixture, so state carries over: the first row records view
// 5010 and the second removes it again. Replies are compared as exact text, and their members
// stand in alphabetical order, so a new member must be put in its sorted place. Three rules seen
// only by comparing rows: showHelp calls the host for exactly one argument, not for two or none;
// unloadStorageClass makes one call per package, in the order given; refreshPkg counts as true for
// true and for "1", and as false when absent.
const std::vector<DispatchCase>& dispatchCases() {
    namespace fn = commandtest::fn;
    // Expected arguments carry a prefix for their kind: d for the model handle, i for a client
    // identifier, b for a flag, l for a list. Both u and s mark text but do not compare equal, so
    // "u:plant.vndd" and "s:plant.vndd" are different expectations. This one is used where the
    // dictionary is passed in the u form.
    const std::string plant = "u:plant.vndd";
    // The objectID selects the kind of entry: groupTable_tableStore gives StorageClass,
    // functionClassTable_tableStore gives FunctionClass, memorySectionTable_tableStore gives
    // MemorySection. Selections are narrowed to the client's own source: the first cut row sends
    // names for plant.vndd and other.vndd, yet only ExportedGlobal reaches the host. Its
    // storeIndex values 2, 5 and 1 do not show up in the call. For the model view the source is
    // the handle, so deleteRow passes d:101 rather than a file name.
    static const std::vector<DispatchCase> cases = {
        {R"({"messageID":"registerClient","clientID":5010,"appClientID":5001,"objectID":"groupTable_tableStore",)"
         R"("storeHandler":"zeltodata_memory_section_table"})",
         {},
         {R"({"clientID":5010,"messageID":"ack","objectID":"groupTable_tableStore"})"}},
        {R"({"messageID":"unregisterClient","clientID":5010})", {}, {}},
        {R"({"messageID":"openModel","clientID":5002,"data":{"modelName":"plant_model","modelHandle":101}})", {}, {}},
        {R"({"messageID":"validationTextboxOnChange","clientID":5002,"objectID":"groupTable_tableStore",)"
         R"("data":{"storeHandler":"zeltodata_zelto_group_data_dictionary_table","field":"Name","value":"1bad",)"
         R"("widgetID":"w7"}})",
         {{commandtest::validateInputFunction, {"s:zeltodata_zelto_group_data_dictionary_table", "s:Name", "s:1bad"}}},
         {R"({"clientID":5002,"data":"Name is not valid","field":"Name","messageID":"ack_validationTextbox",)"
          R"("objectID":"groupTable_tableStore","value":"1bad","widgetID":"w7"})"}},
        {R"({"messageID":"newRow","clientID":5002,"objectID":"memorySectionTable_tableStore"})",
         {{fn::create, {plant, "s:MemorySection"}}},
         {}},
        {R"({"messageID":"cut","clientID":5002,"objectID":"groupTable_tableStore","data":{"storeIndex":[2,5,1],)"
         R"("storeObjectMap":{"plant.vndd":["ExportedGlobal"],"other.vndd":["Elsewhere"]}}})",
         {{fn::cut, {"s:plant.vndd", "s:StorageClass", "l:[ExportedGlobal]"}}},
         {}},
        {R"({"messageID":"copy","clientID":5002,"objectID":"functionClassTable_tableStore",)"
         R"("data":{"storeIndex":[0],"storeObjectMap":{"plant.vndd":["Step"]}}})",
         {{fn::copy, {"s:plant.vndd", "s:FunctionClass", "l:[Step]"}}},
         {}},
        {R"({"messageID":"paste","clientID":5002})", {{fn::paste, {"s:plant.vndd"}}}, {}},
        // One clone for the whole selection, however many rows are selected.
        {R"({"messageID":"cloneRow","clientID":5002,"objectID":"groupTable_tableStore","data":{"storeIndex":[1,3],)"
         R"("storeObjectMap":{"plant.vndd":["ExportedGlobal","Calibration"]}}})",
         {{fn::clone, {"s:plant.vndd", "s:StorageClass", "l:[ExportedGlobal,Calibration]"}}},
         {}},
        {R"({"messageID":"cloneRow","clientID":5002,"objectID":"groupTable_tableStore",)"
         R"("data":{"storeIndex":[],"storeObjectMap":{}}})",
         {},
         {}},
        {R"({"messageID":"deleteRow","clientID":5004,"objectID":"groupTable_tableStore",)"
         R"("data":{"storeIndex":[0],"storeObjectMap":{"plant_model.kmdl":["ModelLocal"]}}})",
         {{fn::deleteEntries, {"d:101", "s:StorageClass", "l:[ModelLocal]"}}},
         {}},
        {R"({"messageID":"gotoModel","clientID":5004})", {{fn::gotoModel, {"d:101"}}}, {}},
        {R"({"messageID":"gotoModel","clientID":5002})", {}, {}},
        {R"({"messageID":"showHelp","clientID":5002,"data":{"inputArgs":["zelto_storage_classes"]}})",
         {{commandtest::showHelpFunction, {"s:zelto_storage_classes"}}},
         {}},
        {R"({"messageID":"showHelp","clientID":5002,"data":{"inputArgs":["a","b"]}})", {}, {}},
        {R"({"messageID":"showHelp","clientID":5002,"data":{"inputArgs":[]}})", {}, {}},
        {R"({"messageID":"undo","clientID":5002})", {}, {}},
        {R"({"messageID":"redo","clientID":5002})", {}, {}},
        {R"({"messageID":"requestStorageClassInPackage","clientID":5002,"refreshPkg":true})",
         {{fn::getStorageClassInNonBuiltinPkg, {plant, "i:5002", "s:/zelto/zeltoApp", "b:true"}}},
         {}},
        {R"({"messageID":"requestStorageClassInPackage","clientID":"5004","refreshPkg":"1"})",
         {{fn::getStorageClassInNonBuiltinPkg, {"d:101", "i:5004", "s:/zelto/zeltoApp", "b:true"}}},
         {}},
        {R"({"messageID":"requestStorageClassInPackage","clientID":5002})",
         {{fn::getStorageClassInNonBuiltinPkg, {plant, "i:5002", "s:/zelto/zeltoApp", "b:false"}}},
         {}},
        {R"({"messageID":"unloadStorageClass","clientID":5002,"data":{"pkgs":["pkgA","pkgB"]}})",
         {{fn::removeLegacyPackage, {plant, "s:pkgA"}}, {fn::removeLegacyPackage, {plant, "s:pkgB"}}},
         {}},
        {R"({"messageID":"loadStorageClass","clientID":5004,"data":{"pkgs":["pkgA"]}})",
         {{fn::loadStorageClassInPackage, {"d:101", "s:pkgA"}}},
         {}},
        {R"({"messageID":"requestModelElements","clientID":5002})",
         {},
         {R"({"clientID":5002,"messageID":"responseModelElements","modelElements":["Inputs","Outputs","Constants",)"
          R"("Internal data","Data transfers","Parameters","Instance-specific parameters","Model data",)"
          R"("Shared local data stores"]})"}},
        {R"({"messageID":"requestStorageClassesAndStorageClassesForModelElement","clientID":5002,)"
         R"("data":{"modelElement":"Inputs"}})",
         {},
         {R"({"clientID":5002,"messageID":"responseStorageClassesAndStorageClassesForModelElement",)"
          R"("storageClasses":["ImportedGlobal"],"storageClassesForModelElement":["Calibration","ExportedGlobal"]})"}},
        {R"({"messageID":"setConstraints","clientID":5002,"data":{"constraintsMap":{"Inputs":[]}}})", {}, {}},
        {R"({"messageID":"requestCodePreview","clientID":5002,"data":{"storeHandler":)"
         R"("zeltodata_zelto_group_data_dictionary_table","name":"ExportedGlobal",)"
         R"("uuid":"11111111-1111-4111-8111-111111111111","storeObjectMap":{"plant.vndd":["ExportedGlobal"]}}})",
         {{fn::getCodePreview, {plant, "s:", "s:ExportedGlobal", "s:11111111-1111-4111-8111-111111111111"}}},
         {R"({"clientID":5002,"data":"int ExportedGlobal;","errorMsg":"","messageID":"responseCodePreviewRequest"})"}},
        {R"({"messageID":"requestRowInfo","clientID":5002,"data":{"storeHandler":)"
         R"("zeltodata_memory_section_table","name":"FastRam","uuid":"22222222-2222-4222-8222-222222222221",)"
         R"("storeObjectMap":{}}})",
         {},
         {R"({"clientID":5002,"data":[)"
          R"({"additionalInfo":"{}","currentValue":"","field":"Name","invalidMessage":"","parentID":"","prompt":"Name",)"
          R"("renderType":"textbox","singleline":true,"tooltipID":"MemorySectionNameToolTip","trimOnUpdate":false,"value":"FastRam"},)"
          R"({"additionalInfo":"{}","currentValue":"","field":"Description","invalidMessage":"","parentID":"",)"
          R"("prompt":"Description","renderType":"textarea","singleline":true,"tooltipID":"MemorySectionDescriptionToolTip",)"
          R"("trimOnUpdate":false,"value":""},)"
          R"({"additionalInfo":"{}","field":"Source","parentID":"","prompt":"Source","renderType":"text","singleline":true,)"
          R"("tooltipID":"MemorySectionSourceToolTip","trimOnUpdate":false,"value":""},)"
          R"({"additionalInfo":"{}","currentValue":"","field":"Comment","invalidMessage":"","parentID":"","prompt":"Comment",)"
          R"("renderType":"textarea","singleline":true,"tooltipID":"MemorySectionCommentToolTip","trimOnUpdate":true,"value":""},)"
          R"({"additionalInfo":"{\"optionStore\":[{\"label\":\"Group of variables\",\"value\":\"AllVariables\"},)"
          R"({\"label\":\"Each variable\",\"value\":\"EachVariable\"}]}","field":"StatementsSurround","parentID":"",)"
          R"("prompt":"Statements surround","renderType":"optionlist","singleline":true,)"
          R"("tooltipID":"MemorySectionStatementsSurroundToolTip","trimOnUpdate":false,"value":"EachVariable"},)"
          R"({"additionalInfo":"{}","currentValue":"","field":"PreStatement","invalidMessage":"","parentID":"",)"
          R"("prompt":"Pre statement","renderType":"textarea","singleline":true,"tooltipID":"MemorySectionPreStatementToolTip",)"
          R"("trimOnUpdate":false,"value":""},)"
          R"({"additionalInfo":"{}","currentValue":"","field":"PostStatement","invalidMessage":"","parentID":"",)"
          R"("prompt":"Post statement","renderType":"textarea","singleline":true,"tooltipID":"MemorySectionPostStatementToolTip",)"
          R"("trimOnUpdate":false,"value":""}],"messageID":"responseRowInfo"})"}},
        // A client without a controller: commands are dropped, queries answered empty.
        {R"({"messageID":"newRow","clientID":5999,"objectID":"groupTable_tableStore"})", {}, {}},
        {R"({"messageID":"requestModelElements","clientID":5999})",
         {},
         {R"({"clientID":5999,"messageID":"responseModelElements","modelElements":[]})"}},
        {R"({"messageID":"requestCodePreview","clientID":5999,"data":{"storeObjectMap":{}}})", {}, {}},
        {R"({"messageID":"updateRow","clientID":5999,"data":{"properties":[{"property":"Name","value":"X"}]}})",
         {},
         {}},
        {R"({"messageID":"updatePropertyFromPI","clientID":5999,"data":{)"
         R"("storeHandler":"zeltodata_memory_section_table",)"
         R"("uuid":"u-9","property":"Comment","value":"c","storeObjectMap":{}}})",
         {},
         {R"({"clientID":5999,"messageID":"setPropertySuccess","property":"Comment",)"
          R"("storeHandler":"zeltodata_memory_section_table","uuid":"u-9","value":"c"})"}},
        // Numbers may arrive as strings holding them.
        {R"({"messageID":"cut","clientID":"5002","objectID":"groupTable_tableStore",)"
         R"("data":{"storeIndex":["2"," 1 "],"storeObjectMap":{"plant.vndd":["Calibration"]}}})",
         {{fn::cut, {"s:plant.vndd", "s:StorageClass", "l:[Calibration]"}}},
         {}},
        {R"({"messageID":"gotoModel","clientID":" 5004 "})", {{fn::gotoModel, {"d:101"}}}, {}},
        // Unknown identifiers, compared exactly, and messages without one do nothing.
        {R"({"messageID":"NewRow","clientID":5002})", {}, {}},
        {R"({"messageID":"newRow ","clientID":5002})", {}, {}},
        {R"({"clientID":5002,"objectID":"groupTable_tableStore"})", {}, {}},
        {R"({"messageID":"invalid","clientID":5002})", {}, {}},
        {R"(["newRow"])", {}, {}},
        {R"(42)", {}, {}},
    };
    // The table is built once and lives until the program ends, so the returned reference stays
    // valid for callers.
    return cases;
}

TEST_F(MessageHandlerTest, EachMessageReachesItsCommandAndSendsItsReply) {
    for (const auto& c : dispatchCases()) {
        SCOPED_TRACE(c.message);
        // Both recorders are emptied for each row, because the expectations describe one message
        // alone.
        calls.clear();
        published.clear();
        // Ends the whole test at the first exception, since later rows may build on what this one
        // should have done.
        ASSERT_NO_THROW(send(c.message));
        EXPECT_EQ(commandtest::recordedCalls(calls), c.calls);
        EXPECT_EQ(published.texts(), c.replies);
    }
}

// The reply to a query and the acknowledgement of a registration go out on one shared channel. A
// page recognises its own messages by the clientID in the text, not by the channel.
TEST_F(MessageHandlerTest, RepliesGoToTheEditorChannel) {
    send(R"({"messageID":"requestModelElements","clientID":5002})");
    send(R"({"messageID":"registerClient","clientID":5010,"appClientID":5001})");
    const auto messages = published.messages();
    // An assertion rather than an expectation, because the next lines index the list.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].channel, "/zelto/zeltoApp");
    EXPECT_EQ(messages[1].channel, "/zelto/zeltoApp");
}

// A registration has three effects, checked separately here: the text goes on to the table
// framework, the view is recorded under the editor named by appClientID, and an acknowledgement is
// published. Only the recording depends on a usable appClientID.
TEST_F(MessageHandlerTest, RegistrationIsForwardedAndRecordsTheViewUnderItsEditor) {
    // The appClientID is written as a string on purpose; it must still be read as 5001.
    const std::string withStore = R"({"messageID":"registerClient","clientID":5010,"appClientID":"5001",)"
                                  R"("storeHandler":"zeltodata_memory_section_table"})";
    send(withStore);
    // With a store handler present the text is forwarded unchanged, character for character.
    EXPECT_EQ(lastTableFrameworkMessage(), withStore);
    EXPECT_EQ(main.resolveClientID(5010), editor);
    EXPECT_EQ(published.texts().back(), R"({"clientID":5010,"messageID":"ack"})");

    for (const std::string storeHandler : {"", R"(,"storeHandler":"")", R"(,"store\u0048andler":"")"}) {
        send(R"({"messageID":"registerClient","clientID":5011,"appClientID":5003)" + storeHandler + "}");
        // Here the handler has changed the text to fill in the default store handler, so members
        // are compared instead of characters.
        EXPECT_EQ(parsedObject(lastTableFrameworkMessage()),
                  parsedObject(R"({"appClientID":5003,"clientID":5011,"messageID":"registerClient",)"
                               R"("storeHandler":"zeltodata_zelto_group_data_dictionary_table"})"));
        // The same identifier is registered three times in this loop, and repeating it leaves the
        // association as it was.
        EXPECT_EQ(main.resolveClientID(5011), modelEditor);
    }

    // An appClientID of -1 and a missing one are treated alike: the view is acknowledged but not
    // recorded.
    send(R"({"messageID":"registerClient","clientID":5012,"appClientID":-1,"objectID":"o"})");
    send(R"({"messageID":"registerClient","clientID":5013})");
    // An identifier without an association resolves to itself, which is how a view that was not
    // recorded shows.
    EXPECT_EQ(main.resolveClientID(5012), 5012);
    EXPECT_EQ(main.resolveClientID(5013), 5013);
    // Five of the six acknowledgements have no objectID, because the member is sent back only when
    // the registration carried one.
    EXPECT_THAT(published.texts(), ElementsAre(R"({"clientID":5010,"messageID":"ack"})",
                                               R"({"clientID":5011,"messageID":"ack"})",
                                               R"({"clientID":5011,"messageID":"ack"})",
                                               R"({"clientID":5011,"messageID":"ack"})",
                                               R"({"clientID":5012,"messageID":"ack","objectID":"o"})",
                                               R"({"clientID":5013,"messageID":"ack"})"));

    // Unregistering forwards the text as it stands, including a store handler that is not one of
    // the known names.
    const std::string unregister = R"({"messageID":"unregisterClient","clientID":5010,"storeHandler":"x"})";
    send(unregister);
    EXPECT_EQ(lastTableFrameworkMessage(), unregister);
    EXPECT_EQ(main.resolveClientID(5010), 5010);
}

// Recording an open editor as somebody's view would send its commands to another dictionary. The
// two registrations name each other, which would also make the lookup circular.
TEST_F(MessageHandlerTest, AnOpenEditorIsNeverRecordedAsAView) {
    send(R"({"messageID":"registerClient","clientID":5001,"appClientID":5003,"objectID":"groupTable_tableStore"})");
    send(R"({"messageID":"registerClient","clientID":5003,"appClientID":5001})");
    EXPECT_EQ(main.resolveClientID(editor), editor);
    EXPECT_EQ(main.resolveClientID(modelEditor), modelEditor);
    // The registration is still forwarded and acknowledged; only the association is left out.
    EXPECT_THAT(lastTableFrameworkMessage(), HasSubstr(R"("clientID":5003)"));
    EXPECT_THAT(published.texts(),
                ElementsAre(R"({"clientID":5001,"messageID":"ack","objectID":"groupTable_tableStore"})",
                            R"({"clientID":5003,"messageID":"ack"})"));

    // The editor's commands still act on its own dictionary.
    send(R"({"messageID":"newRow","clientID":5001,"objectID":"groupTable_tableStore"})");
    // Had 5001 been taken as a view of 5003, this call would carry the model handle 101 instead of
    // plant.vndd.
    EXPECT_THAT(commandtest::recordedCalls(calls),
                ElementsAre(ExpectedCall{commandtest::fn::create, {"u:plant.vndd", "s:StorageClass"}}));
}

// The one case where an open editor may be registered: its identifier and its appClientID are the
// same, so the association points back at the editor itself.
TEST_F(MessageHandlerTest, AnEditorsPageRegisteredUnderItsOwnIdentifierIsKept) {
    send(R"({"messageID":"registerClient","clientID":5003,"appClientID":5003})");
    EXPECT_EQ(published.texts().back(), R"({"clientID":5003,"messageID":"ack"})");
    // The self-association must not hide the editor from the lookup by model handle.
    EXPECT_THAT(main.getClientIDsForModel(101.0), testing::Contains(modelEditor));

    // Validation shows that the association was recorded: an editor without one gets no answer to
    // this message, as a later test checks for 5001.
    send(R"({"messageID":"validationTextboxOnChange","clientID":5003,"data":{"field":"Name","value":"1bad"}})");
    // A message without storeHandler or widgetID is still valid here. The missing store handler
    // reaches the host as empty text, and the missing widgetID comes back empty in the reply.
    EXPECT_THAT(commandtest::recordedCalls(calls),
                ElementsAre(ExpectedCall{"vantixzelto.internal.app.ZeltoDataMethods.ValidateInput",
                                         {"s:", "s:Name", "s:1bad"}}));
    EXPECT_EQ(published.texts().back(), R"({"clientID":5003,"data":"Name is not valid","field":"Name",)"
                                        R"("messageID":"ack_validationTextbox","value":"1bad","widgetID":""})");
    // TearDown's list has no entry for 5003, so the self-association is taken away here.
    main.removeClientAssociation(modelEditor);
}

// An identifier that cannot be read becomes -1. If -1 were then recorded as a view, every later
// message without an identifier would act on that editor's dictionary.
TEST_F(MessageHandlerTest, AViewWithoutAReadableIdentifierIsNotRecorded) {
    // Each variant is a fragment with its own trailing comma, so the empty one yields a message
    // with no clientID at all. The others are one past the largest signed 64-bit value, a number
    // far out of range, a fraction, digits followed by a letter, three wrong JSON types, and -1
    // given outright.
    for (const std::string clientID : {"", R"("clientID":9223372036854775808,)", R"("clientID":1e300,)",
                                       R"("clientID":1.5,)", R"("clientID":"1x",)", R"("clientID":true,)",
                                       R"("clientID":[],)", R"("clientID":{},)", R"("clientID":-1,)"}) {
        SCOPED_TRACE(clientID);
        published.clear();
        calls.clear();
        send(R"({"messageID":"registerClient",)" + clientID + R"("appClientID":5001})");
        EXPECT_THAT(published.texts(), ElementsAre(R"({"clientID":-1,"messageID":"ack"})"));
        // Still resolving to itself means that -1 was not placed under 5001.
        EXPECT_EQ(main.resolveClientID(-1), -1);

        // A later message without an identifier reaches no editor.
        send(R"({"messageID":"paste"})");
        // Both commands reach the host when sent under a view of an editor, so the empty call list
        // below shows that no editor was found.
        send(R"({"messageID":"newRow","objectID":"groupTable_tableStore"})");
        EXPECT_THAT(calls.calls(), IsEmpty());
    }
    // The identifier -1 is not in TearDown's list; removing it here keeps a failing variant from
    // affecting later tests.
    main.removeClientAssociation(-1);
}

// Text that cannot be parsed is dropped silently, unlike valid JSON that lacks a required field,
// which leaves the handler as an exception.
TEST_F(MessageHandlerTest, TextThatIsNotJsonIsDroppedWithoutAnswer) {
    // Covers a plain word, no text at all, an object cut short in two ways, one closing brace too
    // many, single quotes, and a byte order mark followed by an object with a stray letter after
    // it. The fourth and fifth would be a complete newRow if the parser were lenient about the
    // end, and the create call would then show up in calls.
    for (const std::string text : {"hello", "", "{", R"({"messageID":"newRow","clientID":5002)",
                                   R"({"messageID":"newRow","clientID":5002}})", "{'messageID':'newRow'}",
                                   "\xEF\xBB\xBF{}x"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(send(text));
    }
    // Half of a surrogate pair has no valid UTF-8 form, so it is built as UTF-16 directly instead
    // of going through send.
    EXPECT_NO_THROW(handler.handleMessage(std::u16string(1, char16_t(0xD800))));
    EXPECT_THAT(published.texts(), IsEmpty());
    EXPECT_THAT(calls.calls(), IsEmpty());
}

// The handler does not answer a request with missing data; the caller gets the exception. What
// must hold is that the client can still be used afterwards, so the lock is examined after each
// message.
TEST_F(MessageHandlerTest, AMissingOrMalformedFieldLeavesAsAnExceptionWithTheLockReleased) {
    // Each message lacks one required piece or holds an unreadable one. The cut and copy rows show
    // that storeIndex and storeObjectMap are both required, although only names reach the host.
    // The entries "one" and 1.5 are refused as indexes, while the dispatch table accepts " 1 ". In
    // the second updateRow the first property is complete and only the second has no value, and
    // the message is refused all the same.
    const std::vector<std::string> messages = {
        R"({"messageID":"cut","clientID":5002})",
        R"({"messageID":"cut","clientID":5002,"data":{"storeIndex":[1]}})",
        R"({"messageID":"copy","clientID":5002,"data":{"storeObjectMap":{}}})",
        R"({"messageID":"deleteRow","clientID":5002,"data":{"storeIndex":["one"],"storeObjectMap":{}}})",
        R"({"messageID":"cloneRow","clientID":5002,"data":{"storeIndex":[1.5],"storeObjectMap":{}}})",
        R"({"messageID":"updateRow","clientID":5002,"data":{"storeHandler":"h"}})",
        R"({"messageID":"updateRow","clientID":5002,"data":{"properties":[{"property":"Name","value":"A"},)"
        R"({"property":"Scope"}]}})",
        R"({"messageID":"validationTextboxOnChange","clientID":5002})",
        R"({"messageID":"showHelp","clientID":5002,"data":{}})",
        R"({"messageID":"unloadStorageClass","clientID":5002,"data":{}})",
        R"({"messageID":"loadStorageClass","clientID":5002})",
        R"({"messageID":"requestStorageClassesAndStorageClassesForModelElement","clientID":5002})",
        R"({"messageID":"setConstraints","clientID":5002,"data":{}})",
        R"({"messageID":"setConstraints","clientID":5002})",
        R"({"messageID":"requestCodePreview","clientID":5002,"data":{"uuid":"u"}})",
        R"({"messageID":"requestRowInfo","clientID":5002})",
        R"({"messageID":"updatePropertyFromPI","clientID":5002,"data":{"property":"Comment","value":"c"}})",
    };
    for (const auto& message : messages) {
        SCOPED_TRACE(message);
        // The common base class covers both kinds of failure, a path that is not there and data
        // that cannot be converted.
        EXPECT_THROW(send(message), boost::property_tree::ptree_error);
        EXPECT_TRUE(lockIsFree(view));
    }
    // Nothing is cleared inside the loop, so these two checks cover all the messages together:
    // none of them got as far as a host call or a reply before it failed.
    EXPECT_THAT(published.texts(), IsEmpty());
    EXPECT_THAT(calls.calls(), IsEmpty());
}

// Two places can throw while the lock is held: the host function itself, and the publication of
// the reply once the work is done.
TEST_F(MessageHandlerTest, TheLockIsReleasedWhenTheCommandOrItsReplyFails) {
    {
        // Replaces the create function for this block only; at its end the stub answers again,
        // which the last send of this test relies on.
        kdtest::ScopedHostFunction failing(commandtest::fn::create,
                                           [](const std::vector<kdvm::HostArg>&) -> kdvm::HostResult {
                                               throw std::runtime_error("host out of order");
                                           });
        EXPECT_THROW(send(R"({"messageID":"newRow","clientID":5002})"), std::runtime_error);
        EXPECT_TRUE(lockIsFree(view));
    }
    // This request makes no host call, so the exception can only come from the sink, that is, from
    // sending the reply.
    const auto previousSink = WebPublisher::setSink(
        [](const std::string&, const std::u16string&, const std::string&) { throw std::runtime_error("no channel"); });
    EXPECT_THROW(send(R"({"messageID":"requestModelElements","clientID":5002})"), std::runtime_error);
    // Put back before anything else is sent, or the messages that follow would fail as well.
    WebPublisher::setSink(previousSink);
    EXPECT_TRUE(lockIsFree(view));

    send(R"({"messageID":"newRow","clientID":5002})");
    // Two calls, because the one that threw was recorded too; the second shows that the command
    // works again for the same view.
    EXPECT_EQ(calls.callsOf(commandtest::fn::create).size(), 2u);
}

// Whether some thread other than the caller's holds the client's lock.
bool lockedElsewhere(long client) {
    // The launch policy matters: a deferred task would run inside get() on the calling thread,
    // which may be the one holding the lock. Waiting for the result also keeps the message from
    // moving on while its lock is being examined.
    return std::async(std::launch::async, [client] { return MainController::getInstance().clientLockHeld(client); })
        .get();
}

// The client is the one whose lock is probed, and locks is the answer expected from every event
// the message causes, not just from one of them.
struct LockCase {
    std::string message;
    long client;
    bool locks;
};

TEST_F(MessageHandlerTest, TwelveMessagesHoldTheClientsLockWhileTheyWork) {
    // Everything a message makes happen: host calls, dictionary changes, publications. Each
    // one records whether the client's lock was held at that moment.
    std::mutex eventsMutex;
    // One entry per host call, dictionary change or publication, true if the lock was held at that
    // moment.
    std::vector<bool> events;
    long probed = view;
    // Asks about the lock before taking eventsMutex, so the mutex is not held while waiting for
    // the helper thread. The client to ask about is read from probed at each event, which lets one
    // set of hooks serve every case.
    const auto probe = [&] {
        const bool held = lockedElsewhere(probed);
        std::lock_guard<std::mutex> lock(eventsMutex);
        events.push_back(held);
    };
    // The earlier observer is kept so that it can be put back at the end; the sink below is
    // handled the same way.
    const auto previousObserver = kdvm::FunctionRegistry::instance().setCallObserver(
        [&](const std::string&, const std::vector<kdvm::HostArg>&) { probe(); });
    const auto previousSink =
        WebPublisher::setSink([&](const std::string&, const std::u16string&, const std::string&) { probe(); });
    const auto plant = kdstore::Repository::instance().find(u"plant.vndd");
    // Some messages work on the dictionary without a host call or a reply. For undo and redo this
    // listener is what makes the work visible.
    const int listener = plant->addChangeListener([&](const kdstore::Dictionary&, const kdstore::Change&) { probe(); });
    const auto exportedGlobal = plant->findByUuid(exportedGlobalUUID);
    // The undo case uses this entry's id, so the test cannot go on without it.
    ASSERT_TRUE(exportedGlobal);

    // The tail shared by the four commands that act on selected rows. It starts with a comma and
    // closes the outer object, so each case supplies only the opening part, up to the clientID.
    const std::string rows = R"(,"objectID":"groupTable_tableStore","data":{"storeIndex":[0],)"
                             R"("storeObjectMap":{"plant.vndd":["ExportedGlobal"]}}})";
    // Each message is chosen to cause at least one event. That is why gotoModel goes to the model
    // view, since it does nothing for a dictionary, and why setConstraints carries a filled list,
    // since an empty one causes no call. The redo row must stay right behind undo, as it brings
    // back the change that undo has just taken away.
    const std::vector<LockCase> cases = {
        {R"({"messageID":"registerClient","clientID":5020,"appClientID":5001})", 5020, false},
        {R"({"messageID":"validationTextboxOnChange","clientID":5002,"data":{"field":"Name","value":"v"}})", view,
         false},
        {R"({"messageID":"updateRow","clientID":5002,"data":{"storeHandler":"zeltodata_memory_section_table",)"
         R"("name":"FastRam","uuid":"22222222-2222-4222-8222-222222222221","storeIndex":0,)"
         R"("properties":[{"property":"Comment","value":"fast"}]}})",
         view, false},
        {R"({"messageID":"newRow","clientID":5002,"objectID":"groupTable_tableStore"})", view, true},
        {R"({"messageID":"cut","clientID":5002)" + rows, view, true},
        {R"({"messageID":"copy","clientID":5002)" + rows, view, true},
        {R"({"messageID":"paste","clientID":5002})", view, false},
        {R"({"messageID":"cloneRow","clientID":5002)" + rows, view, true},
        {R"({"messageID":"deleteRow","clientID":5002)" + rows, view, true},
        {R"({"messageID":"gotoModel","clientID":5004})", modelView, true},
        {R"({"messageID":"showHelp","clientID":5002,"data":{"inputArgs":["topic"]}})", view, false},
        {R"({"messageID":"undo","clientID":5002})", view, true},
        {R"({"messageID":"redo","clientID":5002})", view, true},
        {R"({"messageID":"requestStorageClassInPackage","clientID":5002})", view, true},
        {R"({"messageID":"unloadStorageClass","clientID":5002,"data":{"pkgs":["p"]}})", view, false},
        {R"({"messageID":"loadStorageClass","clientID":5002,"data":{"pkgs":["p"]}})", view, false},
        {R"({"messageID":"requestModelElements","clientID":5002})", view, true},
        {R"({"messageID":"requestStorageClassesAndStorageClassesForModelElement","clientID":5002,"data":{}})", view,
         true},
        {R"({"messageID":"setConstraints","clientID":5002,"data":{"constraintsMap":{"Outputs":["Calibration"]}}})",
         view, true},
        {R"({"messageID":"requestCodePreview","clientID":5002,"data":{"storeObjectMap":{}}})", view, false},
        {R"({"messageID":"requestRowInfo","clientID":5002,"data":{"storeObjectMap":{}}})", view, false},
        {R"({"messageID":"updatePropertyFromPI","clientID":5002,"data":{"storeHandler":)"
         R"("zeltodata_memory_section_table","uuid":"22222222-2222-4222-8222-222222222222","property":"Comment",)"
         R"("value":"slow","storeObjectMap":{}}})",
         view, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // An undo with nothing to take back would cause no event, so a change is made directly on
        // the dictionary first.
        if (c.message.find("\"undo\"") != std::string::npos) {
            vndiag::util::diagnostics diagnostics;
            plant->setProperty(exportedGlobal->id, "Description", "to be undone", diagnostics);
            ASSERT_TRUE(diagnostics.empty());
        }
        {
            std::lock_guard<std::mutex> lock(eventsMutex);
            // Done after the direct change above, whose listener event was not caused by the
            // message and would otherwise be judged with it.
            events.clear();
        }
        probed = c.client;
        send(c.message);
        std::lock_guard<std::mutex> lock(eventsMutex);
        // Each() accepts an empty list, so without this check a message that did nothing would
        // pass as correct.
        ASSERT_FALSE(events.empty());
        // One state must hold from the first event to the last. For a locking message this
        // includes the publication, so its reply goes out before the lock is released.
        EXPECT_THAT(events, testing::Each(c.locks));
    }

    // The three hooks refer to local variables of this test, so they have to be gone before it
    // returns.
    plant->removeChangeListener(listener);
    WebPublisher::setSink(previousSink);
    kdvm::FunctionRegistry::instance().setCallObserver(previousObserver);
}

// The lock of heldClient is taken by another thread while the message is sent.
struct ExclusionCase {
    long heldClient;
    std::string message;
};

// A view and its editor share one lock, whichever of the two identifiers is used to take it.
// Otherwise two pages of the same editor could change its dictionary at the same time.
TEST_F(MessageHandlerTest, AViewAndItsEditorExcludeEachOther) {
    // The first two cases try the pair in both directions, the third repeats it for a model. The
    // last shows that a message without a clientID waits for the lock of -1.
    const std::vector<ExclusionCase> cases = {
        {editor, R"({"messageID":"newRow","clientID":5002,"objectID":"groupTable_tableStore"})"},
        {view, R"({"messageID":"newRow","clientID":5001,"objectID":"groupTable_tableStore"})"},
        {modelEditor, R"({"messageID":"gotoModel","clientID":5004})"},
        {-1, R"({"messageID":"newRow"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        calls.clear();
        std::promise<void> holding;
        std::promise<void> release;
        // The lock needs a thread of its own to hold it, since the test thread has to go on
        // watching. It is released when the lambda ends, after release is set.
        std::thread holder([&] {
            ClientLock lock(c.heldClient);
            holding.set_value();
            release.get_future().wait();
        });
        // Without this wait the message could win the race, take the lock first and run through.
        holding.get_future().wait();

        auto sending = std::async(std::launch::async, [&] { send(c.message); });
        // Being blocked can only be seen as not finishing in time. It is an expectation and not an
        // assertion because returning here would destroy the joinable holder thread, which ends
        // the program.
        EXPECT_EQ(sending.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        EXPECT_THAT(calls.calls(), IsEmpty());

        release.set_value();
        holder.join();
        // Rethrows whatever the handler threw on its thread, so a failure there is not lost.
        sending.get();
        // The message without an identifier had to wait like the others, but it belongs to no
        // editor and so makes no call once it gets the lock.
        EXPECT_EQ(calls.calls().size(), c.heldClient == -1 ? 0u : 1u);
    }
}

// Calls the reporting method directly, with diagnostics made by hand, to fix the order of the
// messages it publishes. Recording a rejected value matters later: row info shows it, and the code
// preview is refused while it exists.
TEST_F(MessageHandlerTest, RejectedUpdateReportsEveryPropertyFirstThenRecordsAndRefreshes) {
    vndiag::util::diagnostics diagnostics;
    // Two problems are given, but only the text of the last one is reported, and it is reported
    // for both properties.
    diagnostics.add(vndiag::Exception("KALDRA:first", u"first problem"));
    diagnostics.add(vndiag::Exception("KALDRA:last", u"Name must be an identifier ü"));
    const PropertyUpdateList updates{{"Name", boost::any(std::u16string(u"1bad"))},
                                     {"HeaderFile", boost::any(std::u16string(u"x.h"))}};
    handler.handlePropertyUpdateFailure(view, storageClassHandler, "u-1", updates, diagnostics);

    // Ends inside the quotes of the property value, so each expectation below goes on with the
    // property's name.
    const std::string failure = R"({"clientID":5002,"messageID":"setPropertyFailure",)"
                                R"("msg":"Name must be an identifier ü","property":")";
    const std::string reload = R"({"info":{"operation":"appendOnLoad"},"messageID":"dataFromServer",)"
                               R"("objectID":"groupTable_tableStore","resetSelection":false})";
    const std::string resetSort =
        R"({"clientID":5002,"messageID":"resetSortHeaders","objectID":"groupTable_tableStore"})";
    // Two properties give six texts: both failures first, then one reload and one sort reset for
    // each property.
    EXPECT_THAT(published.texts(),
                ElementsAre(failure + R"(Name","storeHandler":"zeltodata_zelto_group_data_dictionary_table",)"
                                      R"("uuid":"u-1","value":"1bad"})",
                            failure + R"(HeaderFile","storeHandler":"zeltodata_zelto_group_data_dictionary_table",)"
                                      R"("uuid":"u-1","value":"x.h"})",
                            reload, resetSort, reload, resetSort));
    // The report was made for view 5002, yet the rejected values are kept by the editor that the
    // view belongs to.
    const auto errors = errorsOf(editor);
    EXPECT_EQ(errors->getErrorValue(storageClassHandler, "u-1", "Name"), "1bad");
    EXPECT_EQ(errors->getErrorValue(storageClassHandler, "u-1", "HeaderFile"), "x.h");
    EXPECT_EQ(errors->getErrorMessage(storageClassHandler, "u-1", "Name"), u"Name must be an identifier ü");

    published.clear();
    // Only Name is reported as accepted, so its pending value must go while the one for HeaderFile
    // stays.
    handler.handlePropertyUpdateSuccess(view, storageClassHandler, "u-1", {updates.front()});
    EXPECT_THAT(published.texts(),
                ElementsAre(R"({"clientID":5002,"messageID":"setPropertySuccess","property":"Name",)"
                            R"("storeHandler":"zeltodata_zelto_group_data_dictionary_table","uuid":"u-1",)"
                            R"("value":"1bad"})",
                            reload, resetSort));
    EXPECT_FALSE(errors->hasError(storageClassHandler, "u-1", "Name"));
    EXPECT_TRUE(errors->hasError(storageClassHandler, "u-1", "HeaderFile"));
}

// Without a controller there is no error manager to record in and no table to refresh. Two reports
// therefore give exactly two texts, with no reload or sort reset, and neither may throw.
TEST_F(MessageHandlerTest, ReportsForAClientWithoutControllerSendOnlyThePropertyMessages) {
    vndiag::util::diagnostics diagnostics;
    diagnostics.add(vndiag::Exception("KALDRA:x", u"bad"));
    const PropertyUpdateList updates{{"Comment", boost::any(std::u16string(u"c"))}};
    handler.handlePropertyUpdateFailure(unknownClient, "zeltodata_memory_section_table", "u", updates, diagnostics);
    handler.handlePropertyUpdateSuccess(unknownClient, "zeltodata_memory_section_table", "u", updates);
    EXPECT_THAT(published.texts(),
                ElementsAre(StartsWith(R"({"clientID":5999,"messageID":"setPropertyFailure","msg":"bad")"),
                            StartsWith(R"({"clientID":5999,"messageID":"setPropertySuccess")")));
}

// Runs the whole path: the inspector's edit goes to the dictionary, the dictionary refuses it, and
// the refusal is published and remembered.
TEST_F(MessageHandlerTest, InspectorEditRejectedByTheDictionaryIsReportedAndKeptPending) {
    send(R"({"messageID":"updatePropertyFromPI","clientID":5002,"data":{"storeHandler":)"
         R"("zeltodata_zelto_group_data_dictionary_table","uuid":"11111111-1111-4111-8111-111111111111",)"
         R"("property":"Name","value":"1bad","storeObjectMap":{"plant.vndd":["ExportedGlobal"]}}})");
    const auto texts = published.texts();
    ASSERT_FALSE(texts.empty());
    // Only the beginning is compared, because the text of msg comes from the dictionary.
    EXPECT_THAT(texts.front(), StartsWith(R"({"clientID":5002,"messageID":"setPropertyFailure","msg":")"));
    EXPECT_THAT(texts.front(), HasSubstr(R"("property":"Name")"));
    // The refused value lives in the error manager alone; the entry itself keeps its name, as the
    // next check shows.
    EXPECT_EQ(errorsOf(editor)->getErrorValue(storageClassHandler, exportedGlobalUUID, "Name"), "1bad");
    EXPECT_EQ(kdstore::Repository::instance().find(u"plant.vndd")->findByUuid(exportedGlobalUUID)->name(),
              "ExportedGlobal");
}

TEST_F(MessageHandlerTest, InspectorEditAcceptedByTheDictionaryIsReportedAndRefreshed) {
    // Plants an older rejected value for the same entry and property. Its absence at the end shows
    // that an accepted edit clears it.
    errorsOf(editor)->addError("zeltodata_memory_section_table", "22222222-2222-4222-8222-222222222221", "Comment",
                               "old", "", u"pending");
    send(R"({"messageID":"updatePropertyFromPI","clientID":5002,"data":{"storeHandler":)"
         R"("zeltodata_memory_section_table","uuid":"22222222-2222-4222-8222-222222222221","property":"Comment",)"
         R"("value":"fast ä","storeObjectMap":{"plant.vndd":["FastRam"]}}})");
    // Checked for presence and not for position, as the edit may publish other texts too; only the
    // last one is pinned down below.
    EXPECT_THAT(published.texts(),
                testing::Contains(R"({"clientID":5002,"messageID":"setPropertySuccess","property":"Comment",)"
                                  R"("storeHandler":"zeltodata_memory_section_table",)"
                                  R"("uuid":"22222222-2222-4222-8222-222222222221","value":"fast ä"})"));
    // The table to refresh follows from the store handler of the edit, here
    // memorySectionTable_tableStore, while the group table's handler gives groupTable_tableStore.
    EXPECT_EQ(published.texts().back(),
              R"({"clientID":5002,"messageID":"resetSortHeaders","objectID":"memorySectionTable_tableStore"})");
    EXPECT_FALSE(errorsOf(editor)->hasError("zeltodata_memory_section_table", "22222222-2222-4222-8222-222222222221",
                                            "Comment"));
}

// While an editor has a rejected value pending, a preview request gets an error text and the host
// is not asked for code.
TEST_F(MessageHandlerTest, CodePreviewOfAnEntryWithAPendingValueIsAnErrorText) {
    const std::string request = R"({"messageID":"requestCodePreview","clientID":5002,"data":{"storeHandler":)"
                                R"("zeltodata_zelto_group_data_dictionary_table","name":"ExportedGlobal",)"
                                R"("uuid":"11111111-1111-4111-8111-111111111111","storeObjectMap":{}}})";
    const std::string withoutUUID =
        R"({"messageID":"requestCodePreview","clientID":5002,"data":{"storeObjectMap":{}}})";
    const std::string errorReply = R"({"clientID":5002,"data":"","errorMsg":"No code preview: the definition has a )"
                                   R"(value that is not valid.","messageID":"responseCodePreviewRequest"})";
    // Filed under the memory section handler although the request below names another one, so the
    // refusal cannot depend on the two matching. The second request names neither a handler nor a
    // uuid and is refused as well.
    errorsOf(editor)->addError("zeltodata_memory_section_table", exportedGlobalUUID, "HeaderFile", "", "", u"m");
    send(request);
    send(withoutUUID);
    EXPECT_THAT(published.texts(), ElementsAre(errorReply, errorReply));
    EXPECT_THAT(calls.calls(), IsEmpty());

    // With the pending value gone, the same request reaches the host again and returns the stubbed
    // code with an empty errorMsg.
    errorsOf(editor)->clear();
    published.clear();
    send(request);
    EXPECT_THAT(published.texts(), ElementsAre(HasSubstr(R"("data":"int ExportedGlobal;","errorMsg":"")")));
}

TEST_F(MessageHandlerTest, ValidationIsAnsweredOnlyForAViewWithAText) {
    // Sent by the editor itself, which the fixture does not register as a view. The host is not
    // even asked, so this is decided before the call.
    const std::string forEditor = R"({"messageID":"validationTextboxOnChange","clientID":5001,"data":{"value":"v"}})";
    send(forEditor);
    EXPECT_THAT(calls.calls(), IsEmpty());
    // Takes the place of the fixture's stub until the test ends. The one recorded call shows that
    // validation did run, and no reply follows because it produced no text.
    kdtest::ScopedHostFunction noText(commandtest::validateInputFunction,
                                      [](const std::vector<kdvm::HostArg>&) { return kdvm::HostResult(u""); });
    send(R"({"messageID":"validationTextboxOnChange","clientID":5002,"data":{"value":"v"}})");
    EXPECT_EQ(calls.calls().size(), 1u);
    EXPECT_THAT(published.texts(), IsEmpty());
}

// Storing constraints needs the component template in the dictionary, so the host is asked to
// create it first. The other checks read the result from the dictionary itself.
TEST_F(MessageHandlerTest, ConstraintsCreateTheComponentTemplateFirstAndSkipEmptyLists) {
    // Three shapes of value: a filled list, an empty list, and a plain string where a list
    // belongs. Only the first may change anything.
    send(R"({"messageID":"setConstraints","clientID":5002,"data":{"constraintsMap":)"
         R"({"Outputs":["ImportedGlobal","Calibration"],"Inputs":[],"Parameters":"Calibration"}}})");
    EXPECT_THAT(commandtest::commandCalls(calls),
                ElementsAre(ExpectedCall{commandtest::fn::createSWCTIfNotExists, {"u:plant.vndd"}}));
    const auto constraints = kdstore::Repository::instance().find(u"plant.vndd")->constraints();
    EXPECT_THAT(constraints.at("Outputs"), ElementsAre("ImportedGlobal", "Calibration"));
    // Still the two names that the dispatch table gets for Inputs, so an empty list does not wipe
    // out existing constraints.
    EXPECT_THAT(constraints.at("Inputs"), ElementsAre("Calibration", "ExportedGlobal"));
    // The string value is passed over without an error and creates no entry.
    EXPECT_EQ(constraints.count("Parameters"), 0u);
}

// Takes ownership of the object, so pass a fresh new expression and not a pointer that something
// else will delete.
boost::shared_ptr<PropertyObject> item(PropertyObject* object, const std::string& value) {
    object->setValue(value);
    return boost::shared_ptr<PropertyObject>(object);
}

// Builds the reply directly from five items of different kinds, to check each member without a
// dictionary behind it. An item that takes typed text gets two extra members, currentValue and
// invalidMessage; a group, checkbox or option list does not.
TEST_F(MessageHandlerTest, RowInfoItemsShowPendingValuesOnlyForTextItems) {
    const std::string memoryHandler = "zeltodata_memory_section_table";
    errorsOf(editor)->addError(memoryHandler, "m-1", "Comment", "rejected", "", u"Too long ä");
    // A rejected value for a checkbox must not show: the expected IsConst item still says "false"
    // and has no invalidMessage.
    errorsOf(editor)->addError(memoryHandler, "m-1", "IsConst", "maybe", "", u"Not a flag");
    auto group = item(new GroupProperty("QualifierOptionsGroup", u"Qualifiers"), "");
    // A tooltip given here is used as it is. Without one, or with an empty one as for Name below,
    // it is composed from the store handler's words, the field and ToolTip, such as
    // MemorySectionNameToolTip.
    auto isConst = item(new CheckboxProperty("IsConst", u"Const", "ConstTip"), "false");
    isConst->parentID = "QualifierOptionsGroup";
    auto comment = item(new TextAreaProperty("Comment", u"Kommentar ä"), "fast memory");
    comment->singleline = false;
    comment->trimOnUpdate = true;
    auto name = item(new TextboxProperty("Name", u"Name", ""), "FastRam");
    Poco::JSON::Object options;
    // The options are sent as a JSON text inside a string member, hence the escaped quotes in the
    // expected reply. Items without any send "{}".
    options.set("optionStore", toJsonArray({"A"}));
    auto scope = item(new OptionListProperty("Scope", u"Scope"), "A");
    scope->setAdditionalInfo(options);

    std::ostringstream text;
    // The temporary shared pointer lives to the end of the statement, so the raw pointer is valid
    // for the whole call.
    rowInfoReply(view, memoryHandler, "m-1", {group, isConst, comment, name, scope}, errorsOf(editor).get())
        .stringify(text);
    // For Comment the rejected text takes the place of value, and the stored "fast memory" moves
    // to currentValue. For Name, which has no pending error, value holds the stored "FastRam" and
    // currentValue stays empty.
    EXPECT_EQ(text.str(),
              R"({"clientID":5002,"data":[)"
              R"({"additionalInfo":"{}","field":"QualifierOptionsGroup","parentID":"","prompt":"Qualifiers",)"
              R"("renderType":"group","singleline":true,"tooltipID":"MemorySectionQualifierOptionsGroupToolTip",)"
              R"("trimOnUpdate":false,"value":""},)"
              R"({"additionalInfo":"{}","field":"IsConst","parentID":"QualifierOptionsGroup","prompt":"Const",)"
              R"("renderType":"checkbox","singleline":true,"tooltipID":"ConstTip","trimOnUpdate":false,)"
              R"("value":"false"},)"
              R"({"additionalInfo":"{}","currentValue":"fast memory","field":"Comment","invalidMessage":"Too long ä",)"
              R"("parentID":"","prompt":"Kommentar ä","renderType":"textarea","singleline":false,)"
              R"("tooltipID":"MemorySectionCommentToolTip","trimOnUpdate":true,"value":"rejected"},)"
              R"({"additionalInfo":"{}","currentValue":"","field":"Name","invalidMessage":"","parentID":"",)"
              R"("prompt":"Name","renderType":"textbox","singleline":true,"tooltipID":"MemorySectionNameToolTip",)"
              R"("trimOnUpdate":false,"value":"FastRam"},)"
              R"({"additionalInfo":"{\"optionStore\":[\"A\"]}","field":"Scope","parentID":"","prompt":"Scope",)"
              R"("renderType":"optionlist","singleline":true,"tooltipID":"MemorySectionScopeToolTip",)"
              R"("trimOnUpdate":false,"value":"A"}],"messageID":"responseRowInfo"})");
}

// The words come from a mapping and not from the handler's name: zeltodata_storage_class_table
// gives FunctionClass, while StorageClass belongs to the group table.
TEST_F(MessageHandlerTest, RowInfoToolTipWordsFollowTheStoreHandler) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zeltodata_zelto_group_data_dictionary_table", "StorageClassNameToolTip"},
        {"zeltodata_memory_section_table", "MemorySectionNameToolTip"},
        {"zeltodata_runtime_environment_table", "RuntimeEnvironmentNameToolTip"},
        {"zeltodata_function_class_table", "FunctionClassNameToolTip"},
        {"zeltodata_storage_class_table", "FunctionClassNameToolTip"},
    };
    for (const auto& [storeHandler, tooltip] : cases) {
        std::ostringstream text;
        // A null error manager is accepted and means that no pending values exist.
        rowInfoReply(view, storeHandler, "u", {item(new TextProperty("Name", u"N"), "")}, nullptr).stringify(text);
        EXPECT_THAT(text.str(), HasSubstr("\"tooltipID\":\"" + tooltip + "\"")) << storeHandler;
    }
}

// The client may be closed between the request and its reply. The reply is then built without an
// error manager and shows the stored values only.
TEST_F(MessageHandlerTest, RowInfoOfAClientClosedMeanwhileHasNoPendingValues) {
    errorsOf(editor)->addError(storageClassHandler, "u-1", "Name", "1bad", "", u"bad");
    main.closeClient(editor);
    std::ostringstream text;
    // The rejected "1bad" recorded above must not appear; the item keeps the value it was given.
    rowInfoReply(view, storageClassHandler, "u-1", {item(new TextboxProperty("Name", u"Name"), "Current")}, nullptr)
        .stringify(text);
    EXPECT_THAT(text.str(), HasSubstr(R"("currentValue":"","field":"Name","invalidMessage":"")"));
    EXPECT_THAT(text.str(), HasSubstr(R"("value":"Current")"));

    send(R"({"messageID":"requestRowInfo","clientID":5002,"data":{"storeHandler":)"
         R"("zeltodata_zelto_group_data_dictionary_table","uuid":"u-1","storeObjectMap":{}}})");
    // The view still names the closed editor, but no controller is found, so the request is
    // answered with an empty list instead of being dropped.
    EXPECT_EQ(published.texts().back(), R"({"clientID":5002,"data":[],"messageID":"responseRowInfo"})");
}

// Stands in for the main controller, so a test can fix what each request returns and in which
// order the requests come.
class GivenMainController : public MainControllerInterface {
public:
    MOCK_METHOD(void, setClientAssociation, (const long&, const long&), (override));
    MOCK_METHOD(void, removeClientAssociation, (const long&), (override));
    MOCK_METHOD(void, openModelClient, (const long&, double), (override));
    MOCK_METHOD(std::shared_ptr<ClientController>, getClientController, (const long&), (override));
    MOCK_METHOD(void, undo, (const long&), (override));
    MOCK_METHOD(void, redo, (const long&), (override));
    MOCK_METHOD(void, setPropertiesForEntry,
                (const long&, const std::string&, int, const std::string&, const std::string&,
                 const PropertyUpdateList&, vndiag::util::diagnostics&),
                (override));
    MOCK_METHOD(std::u16string, validateInput,
                (const long&, const std::string&, const std::string&, const std::string&), (override));
};

// The identifier 5020 is no view of the process's main controller, so only the given one can
// lead its messages to an editor.
TEST_F(MessageHandlerTest, TheGivenMainControllerAnswersWhatTheHandlerAsksOfIt) {
    // Strict, so a request that is not announced below fails the test, for example an undo or a
    // second lookup too many.
    testing::StrictMock<GivenMainController> given;
    // The handler is given a pointer to the mock, so the mock is declared first and destroyed
    // last.
    MessageHandler ownHandler(&given);
    // A real controller with model handle 101, handed out by the mock so that commands have
    // something to work on.
    const auto modelController = main.getClientController(modelEditor);
    {
        // Expectations made in this block must be met in the order written, also after the block
        // has ended.
        testing::InSequence order;
        EXPECT_CALL(given, setClientAssociation(5020, 5003));
        EXPECT_CALL(given, validateInput(5020, "zeltodata_memory_section_table", "Name", "1x"))
            .WillOnce(testing::Return(u"bad name"));
        // The store index 4 and the single property come from the updateRow message. The mock
        // leaves the diagnostics untouched, and the expected texts below contain no report for
        // this message.
        EXPECT_CALL(given, setPropertiesForEntry(5020, "zeltodata_memory_section_table", 4, "M", "u-9",
                                                 testing::SizeIs(1), testing::_));
        // The first lookup finds no controller and must do no harm. The two after it return the
        // model editor's, which lets gotoModel obtain handle 101 and the inspector edit send its
        // refresh.
        EXPECT_CALL(given, getClientController(5020)).WillOnce(testing::Return(nullptr));
        EXPECT_CALL(given, getClientController(5020)).WillOnce(testing::Return(modelController));
        EXPECT_CALL(given, getClientController(5020)).WillOnce(testing::Return(modelController));
        EXPECT_CALL(given, removeClientAssociation(5020));
    }
    // The order of the messages has to match the sequence of expectations above.
    for (const std::string message : {
             R"({"messageID":"registerClient","clientID":5020,"appClientID":5003})",
             R"({"messageID":"validationTextboxOnChange","clientID":5020,"data":{"storeHandler":)"
             R"("zeltodata_memory_section_table","field":"Name","value":"1x","widgetID":"w"}})",
             R"({"messageID":"updateRow","clientID":5020,"data":{"storeHandler":"zeltodata_memory_section_table",)"
             R"("name":"M","uuid":"u-9","storeIndex":4,"properties":[{"property":"Name","value":"N"}]}})",
             R"({"messageID":"gotoModel","clientID":5020})",
             R"({"messageID":"updatePropertyFromPI","clientID":5020,"data":{"storeHandler":)"
             R"("zeltodata_zelto_group_data_dictionary_table","uuid":"u-9","property":"Name","value":"N",)"
             R"("storeObjectMap":{}}})",
             R"({"messageID":"unregisterClient","clientID":5020})"})
        ownHandler.handleMessage(utf8ToUtf16(message));

    // Registration went to the mock alone, so the process's main controller still knows nothing of
    // 5020.
    EXPECT_EQ(main.resolveClientID(5020), 5020);
    EXPECT_THAT(commandtest::recordedCalls(calls),
                ElementsAre(ExpectedCall{"zelto.internal.ZeltoDataStaticAPI.gotoModel", {"d:101"}}));
    // Five texts for six messages: updateRow, gotoModel and unregisterClient publish nothing,
    // while the inspector edit gives a success, a reload and a sort reset.
    EXPECT_THAT(published.texts(),
                ElementsAre(R"({"clientID":5020,"messageID":"ack"})",
                            R"({"clientID":5020,"data":"bad name","field":"Name","messageID":"ack_validationTextbox",)"
                            R"("value":"1x","widgetID":"w"})",
                            R"({"clientID":5020,"messageID":"setPropertySuccess","property":"Name",)"
                            R"("storeHandler":"zeltodata_zelto_group_data_dictionary_table","uuid":"u-9",)"
                            R"("value":"N"})",
                            R"({"info":{"operation":"appendOnLoad"},"messageID":"dataFromServer",)"
                            R"("objectID":"groupTable_tableStore","resetSelection":false})",
                            R"({"clientID":5020,"messageID":"resetSortHeaders","objectID":"groupTable_tableStore"})"));
}

TEST_F(MessageHandlerTest, TheFactoryMakesAHandlerOfTheProcesssMainController) {
    // Deleted through the base interface, the way a caller that knows only ovi::MessageHandler
    // would do it.
    std::unique_ptr<ovi::MessageHandler> made(zelto_app_message_handler());
    made->handleMessage(u"{\"messageID\":\"paste\",\"clientID\":5002}");
    // The view 5002 is known only to the process's main controller, so reaching plant.vndd shows
    // which controller the factory gave to the handler.
    EXPECT_THAT(commandtest::recordedCalls(calls), ElementsAre(ExpectedCall{commandtest::fn::paste, {"s:plant.vndd"}}));
}

} // namespace
