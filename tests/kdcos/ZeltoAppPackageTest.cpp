/*
 * Calls the functions and the class of the vantixzelto.internal.app package by name, with host
 * arrays as arguments, and checks what they return, throw or change in the controllers. Arguments
 * and results are handed to one Values object, which destroys them when the fixture ends, so a
 * test may use the raw pointers for its whole length. MainController is reached through
 * getInstance and outlives a test, so clients must not be left open: the fixture closes ids 200 to
 * 202, and a test that uses another id removes it itself. The suite's setup registers the package
 * before the first call.
 */
#include "arrays/HostArray.hpp"
#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"
#include "datadictionary/DataDictionary.hpp"
#include "kdcos/ClassSystem.hpp"
#include "kdcos/DDClientListener.hpp"
#include "ovi/Ovi.hpp"
#include "i18n/MessageCatalog.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"
#include "workers/AsyncDeviceManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

extern "C" void KDInitialize_zelto_app_handlers();

using namespace zeltoapp;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Host values that are destroyed with the test.
class Values {
public:
    ~Values() {
        for (kdxArray* value : owned) kdxDestroyArray(value);
    }
    // Takes over the array, so each array may be handed in once and must not be destroyed by the
    // caller; a pointer stored twice would be destroyed twice.
    const kdxArray* keep(kdxArray* value) {
        owned.push_back(value);
        return value;
    }
    const kdxArray* number(double value) { return keep(kdxCreateDoubleScalar(value)); }
    const kdxArray* text(const char* value) { return keep(kdxCreateString(value)); }
    const kdxArray* dictionary(const std::u16string& path) {
        vndiag::util::diagnostics diagnostics;
        auto connection = vndd::theVNDDMgr().connectToDD(path, 0, diagnostics);
        return keep(kdxCreateObjectArray("Vantix.data.Dictionary", {vndd::createDictionaryObject(connection)}));
    }

private:
    std::vector<kdxArray*> owned;
};

class ZeltoAppPackageTest : public testing::Test {
protected:
    // The second call is deliberate: the test of the member lists then shows that initializing
    // again adds no duplicates.
    static void SetUpTestSuite() {
        KDInitialize_zelto_app_handlers();
        KDInitialize_zelto_app_handlers();
    }

    // Closed as host code closes them, so that the host's views of them go too.
    void TearDown() override {
        // These are the ids that the tests register. This runs after every test, including those
        // that register nothing, so the function has to accept ids that have no client.
        for (long id : {200L, 201L, 202L}) {
            call("removeClientModelAssociation", {values.keep(kdxCreateInt64Scalar(id))});
            call("removeClientModelAssociation", {values.keep(kdxCreateInt64Scalar(id))});
        }
    }

    kdcos::COSPackage& package() {
        return *kdcos::COSPackage::getPackage(kdcos::internal::makeInterned("vantixzelto.internal.app"));
    }

    // Results are kept as well as arguments, so the returned pointers stay valid until the fixture
    // is destroyed. An exception from the package function passes through to the test, which is
    // how refusals are checked.
    std::vector<kdxArray*> call(const std::string& function, std::vector<const kdxArray*> inputs, int outputs = 0) {
        auto results = package().callFunction(function, outputs, inputs);
        for (kdxArray* result : results) values.keep(result);
        return results;
    }

    std::vector<std::string> cellTexts(const kdxArray* cell) {
        std::vector<std::string> texts;
        // Cells are read by linear index, so the shape is lost here; tests that care whether a
        // result is a row check its dimensions separately.
        for (std::size_t i = 0; i < kdxGetNumberOfElements(cell); ++i)
            texts.push_back(kdl::i18n::to_string(matrix::get_ustring(kdxGetCell(cell, i))));
        return texts;
    }

    // Declared before values on purpose: members are destroyed in reverse order, so the host
    // arrays go first, while the sample dictionaries they may refer to still exist.
    kdtest::SampleDictionaries sample;
    Values values;
};

// ElementsAre compares order and length exactly, so a member registered twice, dropped or moved
// fails here.
TEST_F(ZeltoAppPackageTest, RegistersThePackageOnceWithItsMembersInOrder) {
    EXPECT_TRUE(kdcos::COSPackage::getPackage(kdcos::internal::makeInterned("vantixzelto")));
    EXPECT_TRUE(kdcos::COSPackage::getPackage(kdcos::internal::makeInterned("vantixzelto.internal")));
    EXPECT_THAT(package().functionNames(),
                ElementsAre("initialize", "objectAddedHandler", "notifyOptionListChanged",
                            "getAllowedZeltoDataForModelElement", "registerClientModelAssociation",
                            "removeClientModelAssociation", "getCodeDefinitionsSource"));
    EXPECT_THAT(package().classNames(), ElementsAre("DDClientListener"));
    const auto* signature = package().findFunction("registerClientModelAssociation")->getSignature();
    EXPECT_THAT(signature->inputs(), ElementsAre("int64 scalar", "any"));
    EXPECT_TRUE(package().findFunction("initialize")->isStatic());
}

TEST_F(ZeltoAppPackageTest, InitializeSetsTheTableFrameworkUpOnce) {
    // The count may already be above zero when an earlier test in the same process has set the
    // framework up, so the checks below are relative to this value.
    const int before = ovi::TableInitializer::initializationCount();
    // The host runs host-language code on its command thread only.
    EXPECT_THROW(call("initialize", {}), std::logic_error);
    // The refused call must fail before it initializes anything.
    EXPECT_EQ(ovi::TableInitializer::initializationCount(), before);
    kdtest::onCommandThread([&] {
        call("initialize", {});
        call("initialize", {});
    });
    // Two calls may add at most one initialization. Starting from 0, the two bounds together leave
    // exactly 1.
    EXPECT_LE(ovi::TableInitializer::initializationCount(), before + 1);
    EXPECT_GE(ovi::TableInitializer::initializationCount(), 1);
}

// The type of the second argument selects the kind of client: text is taken as a dictionary path,
// a double as a model handle. A configuration set object is accepted without an error but opens no
// client, which is why client 202 has no controller.
TEST_F(ZeltoAppPackageTest, RegisterOpensClientsByKindOfSource) {
    call("registerClientModelAssociation", {values.number(200), values.text("plant.vndd")});
    call("registerClientModelAssociation", {values.number(201), values.number(101)});
    call("registerClientModelAssociation",
         {values.number(202), values.keep(kdxCreateObjectArray("Vantix.ConfigSet", {vndd::createConfigSetObject("Vantix.ConfigSet")}))});
    auto& main = MainController::getInstance();
    EXPECT_EQ(main.getSourceFilePath(200), u"plant.vndd");
    EXPECT_EQ(main.getModelHandle(201), 101.0);
    EXPECT_FALSE(main.getClientController(202));

    auto source = call("getCodeDefinitionsSource", {values.number(200)}, 1);
    ASSERT_EQ(source.size(), 1u);
    EXPECT_EQ(matrix::get_ustring(source[0]), u"plant.vndd");
    // An id without a client gives empty text instead of an exception.
    EXPECT_EQ(matrix::get_ustring(call("getCodeDefinitionsSource", {values.number(299)}, 1)[0]), u"");

    // One call is enough to drop the controller; the fixture's later calls for 200 then meet an id
    // that is already gone.
    call("removeClientModelAssociation", {values.number(200)});
    EXPECT_FALSE(main.getClientController(200));
}

TEST_F(ZeltoAppPackageTest, RegisterRefusesOtherSources) {
    // The logical scalar matters because it could be converted to a number: it must not be
    // mistaken for model handle 1.
    for (const kdxArray* source : {values.keep(kdxCreateLogicalScalar(true)), values.keep(kdxCreateStructScalar())}) {
        try {
            call("registerClientModelAssociation", {values.number(200), source});
            // FAIL returns from the test at once, so the first source that is wrongly accepted
            // ends the loop. An exception of another type is not caught here and fails the test
            // too.
            FAIL() << "an unsupported source must be refused";
        } catch (const vndiag::Exception& error) {
            EXPECT_EQ(error.identifier(), "VantixZeltoApp:core:ErrorUnsupportedZeltoDataSource");
        }
    }
    // A refusal must leave nothing behind, so the same id can be registered properly just below.
    // Registering it once more is an error even though the source is the same.
    EXPECT_FALSE(MainController::getInstance().getClientController(200));

    call("registerClientModelAssociation", {values.number(200), values.text("plant.vndd")});
    EXPECT_THROW(call("registerClientModelAssociation", {values.number(200), values.text("plant.vndd")}),
                 vndiag::Exception);
}

TEST_F(ZeltoAppPackageTest, AllowedStorageClassesOfAModelElement) {
    // The answer is a one-row cell array with one name per column, here 1 by 2.
    auto allowed = call("getAllowedZeltoDataForModelElement",
                        {values.dictionary(u"plant.vndd"), values.text("StorageClass"), values.text("Inputs")}, 1);
    EXPECT_EQ(kdxGetDimensions(allowed[0]), (std::vector<std::size_t>{1, 2}));
    EXPECT_THAT(cellTexts(allowed[0]), ElementsAre("Calibration", "ExportedGlobal"));

    // Another category, or a missing third input, gives a 1 by 0 cell array and no error, so host
    // code can loop over the columns in every case.
    auto otherCategory = call("getAllowedZeltoDataForModelElement",
                              {values.dictionary(u"plant.vndd"), values.text("MemorySection"), values.text("Inputs")}, 1);
    EXPECT_EQ(kdxGetDimensions(otherCategory[0]), (std::vector<std::size_t>{1, 0}));
    auto twoInputs = call("getAllowedZeltoDataForModelElement",
                          {values.dictionary(u"plant.vndd"), values.text("StorageClass")}, 1);
    EXPECT_EQ(kdxGetDimensions(twoInputs[0]), (std::vector<std::size_t>{1, 0}));
}

TEST_F(ZeltoAppPackageTest, DictionaryInputsMustBeOneValidDictionaryObject) {
    // Destroyed before it is wrapped, so the array below has the right class and size and only its
    // handle is invalid.
    auto deleted = vndd::createDictionaryObject(vndd::DDConnection());
    deleted->destroy();
    // In order: no object, two objects, a deleted object, an object of another class, and a plain
    // number. All must end in the same error identifier.
    const std::vector<const kdxArray*> invalid = {
        values.keep(kdxCreateObjectArray("Vantix.data.Dictionary", {})),
        values.keep(kdxCreateObjectArray("Vantix.data.Dictionary",
                                         {vndd::createDictionaryObject(vndd::DDConnection()),
                                          vndd::createDictionaryObject(vndd::DDConnection())})),
        values.keep(kdxCreateObjectArray("Vantix.data.Dictionary", {deleted})),
        values.keep(kdxCreateObjectArray("Vantix.ConfigSet", {vndd::createConfigSetObject("Vantix.ConfigSet")})),
        values.number(3),
    };
    for (const kdxArray* input : invalid) {
        try {
            call("getAllowedZeltoDataForModelElement", {input, values.text("StorageClass"), values.text("Inputs")}, 1);
            FAIL() << "an invalid dictionary input must be refused";
        } catch (const vndiag::except::ExceptionWithCauses& error) {
            EXPECT_EQ(error.identifier(), "KALDRA:class:InvalidHandle");
        }
    }
}

TEST_F(ZeltoAppPackageTest, ListenerConstructorChecksItsArguments) {
    kdcos::COSClass* listenerClass = package().findClass("DDClientListener");
    ASSERT_TRUE(listenerClass);
    // The leading arguments are valid, so only the count can be the reason for the refusal. The
    // constructor takes two, and the loop tries one too few and one too many.
    const std::vector<const kdxArray*> wellFormed{values.dictionary(u"plant.vndd"), values.number(5), values.number(6)};
    for (int count : {1, 3}) {
        std::vector<const kdxArray*> inputs(wellFormed.begin(), wellFormed.begin() + count);
        try {
            values.keep(listenerClass->construct(count, inputs.data()));
            FAIL() << "a wrong number of inputs must be refused";
        } catch (const vndiag::Exception& error) {
            EXPECT_EQ(error.identifier(), "KALDRA:class:WrongNumberOfConstructorArgs");
        }
    }
    // Here the count is right, so construction gets as far as checking the dictionary, which is an
    // empty array.
    const kdxArray* invalid[] = {values.keep(kdxCreateObjectArray("Vantix.data.Dictionary", {})), values.number(5)};
    EXPECT_THROW(listenerClass->construct(2, invalid), vndiag::except::ExceptionWithCauses);
}

TEST_F(ZeltoAppPackageTest, ConstructedListenerKnowsItsDictionaryAndClient) {
    kdcos::COSClass* listenerClass = package().findClass("DDClientListener");
    const kdxArray* inputs[] = {values.dictionary(u"plant.vndd"), values.number(5)};
    const kdxArray* object = values.keep(listenerClass->construct(2, inputs));
    auto handle = omGetArrayElement(object, 0);
    // The cast is not checked at run time, so the name passed must be that of the class whose
    // native object is a DDClientListener.
    auto* listener = static_cast<mi::DDClientListener*>(handle->getNativeObject(listenerClass->getName()));
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->getClientID(), 5);
    EXPECT_EQ(listener->connection().filespec(), u"plant.vndd");
    EXPECT_FALSE(listener->entryClass().isEmpty());
    // Ends the listener while the sample dictionaries still exist. The array itself stays with
    // values and is destroyed later.
    handle->destroy();
}

TEST_F(ZeltoAppPackageTest, NotifyReachesTheViewsOfTheModelOnly) {
    auto& main = MainController::getInstance();
    call("registerClientModelAssociation", {values.number(201), values.number(101)});
    // View 211 belongs to client 201, which shows model 101. Only the view is expected in the
    // notifications, not client 201 itself.
    main.setClientAssociation(211, 201);
    std::vector<std::pair<long, std::string>> notified;
    auto connection = OptionListManager::getInstance().connectOptionListChanged(
        [&](const long& clientID, const std::string& listName) { notified.emplace_back(clientID, listName); });

    // The first two calls must notify nobody: a text source names no model, and 202 is read as a
    // model handle that no client has. Handle 101 leads to client 201 and from there to view 211.
    call("notifyOptionListChanged", {values.text("plant.vndd"), values.text("MemorySection")});
    call("notifyOptionListChanged", {values.number(202), values.text("MemorySection")});
    call("notifyOptionListChanged", {values.number(101), values.text("FunctionClass")});
    // The callback refers to the local vector, so it is disconnected before the vector goes. View
    // 211 is not among the ids the fixture closes, so it is removed here.
    connection.disconnect();
    main.removeClientAssociation(211);
    EXPECT_THAT(notified, ElementsAre(std::make_pair(211L, std::string("FunctionClass"))));
}

TEST_F(ZeltoAppPackageTest, ObjectAddedWritesOneLineOnTheServicingThread) {
    testing::internal::CaptureStderr();
    call("objectAddedHandler", {values.number(4)});
    // The line is written on another thread, so the capture may be read only after the queued work
    // has finished.
    vn_observer::AsyncDeviceManager::getInstance().waitUntilIdle();
    const std::string line = testing::internal::GetCapturedStderr();
    // regex_match must cover the whole captured text, so a second line or any other output fails
    // the test.
    EXPECT_TRUE(std::regex_match(line, std::regex("double object added \\(servicing thread [0-9a-f]+, main thread [0-9a-f]+\\)\n")))
        << line;
}

} // namespace
