/*
 * Checks the table bridge: messages that register views, the rows a view hands out, the JSON
 * parser behind it, and the rule that rows are written on the command thread. Messages go through
 * one handler shared by the process, which records each text and passes registrations on to the
 * view manager. Because that state outlives a test, counts are compared with an earlier reading
 * and views are unregistered at the end.
 */
#include "i18n/MessageCatalog.hpp"
#include "ovi/Ovi.hpp"
#include "support/TestHost.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// The registry and the instance must lead to the same handler, so a test may use either way in.
ovi::TableMessageHandler& tableHandler() {
    auto* handler = ovi::MessageHandlerRegistry::getInstance()->getHandler("table_message_handler");
    EXPECT_EQ(handler, &ovi::OVIInstance::getInstance()->tableMessageHandler());
    return ovi::OVIInstance::getInstance()->tableMessageHandler();
}
} // namespace

TEST(Ovi, TableHandlerRecordsRegisteredViews) {
    auto& handler = tableHandler();
    auto* views = ovi::OVIInstance::getInstance()->getViewObjectManager();
    // The ids come as a number, as digits in a string and as a string that is no number. Then
    // follow cut-off JSON, JSON that is not an object, and an unregistration.
    const std::vector<std::u16string> messages = {
        uR"({"messageID":"registerClient","clientID":93001,"storeHandler":"store_a"})",
        uR"({"messageID":"registerClient","clientID":"93002","storeHandler":"store_b"})",
        uR"({"messageID":"registerClient","clientID":"93x","storeHandler":"store_c"})",
        uR"({"messageID":"registerClient","clientID":93003)",
        uR"(["registerClient"])",
        uR"({"messageID":"unregisterClient","clientID":93002})",
    };
    const auto before = handler.received().size();
    for (const auto& message : messages) handler.handleMessage(message);

    // A message is recorded before it matters whether it can be used, so the malformed ones count
    // too.
    EXPECT_EQ(handler.received().size(), before + messages.size());
    EXPECT_EQ(handler.received().back(), R"({"messageID":"unregisterClient","clientID":93002})");
    EXPECT_TRUE(views->hasView(93001));
    EXPECT_EQ(views->storeHandlerOf(93001), "store_a");
    // Registered with the string "93002" and unregistered with the number 93002: both forms name
    // the same view.
    EXPECT_FALSE(views->hasView(93002));
    EXPECT_FALSE(views->hasView(93003));
    EXPECT_EQ(views->storeHandlerOf(93002), "");
    views->unregisterView(93001);
}

TEST(Ovi, AClientIDThatIsNoWholeNumberIsTakenAsMinusOne) {
    auto& handler = tableHandler();
    auto* views = ovi::OVIInstance::getInstance()->getViewObjectManager();
    // The first two are beyond the range of int64, and 9223372036854775808 is 2 to the power 63,
    // just one too large.
    for (const char* clientID : {"1e300", "-1e300", "9223372036854775808", "1.5", "\"1x\"", "true", "[]", "{}"}) {
        // The cases share view -1. Without this the registration of the case before would satisfy
        // the check.
        views->unregisterView(-1);
        const std::string text =
            std::string(R"({"messageID":"registerClient","storeHandler":"store_d","clientID":)") + clientID + "}";
        handler.handleMessage(kdl::i18n::to_ustring(text));
        EXPECT_EQ(views->storeHandlerOf(-1), "store_d") << clientID;
    }
    views->unregisterView(-1);
}

TEST(Ovi, RowByViewIndexGivesOneSharedRowOrNone) {
    ovi::ViewObjectManager views;
    views.registerView(7, "store");
    ovi::ObjectRef first, second;
    kdtest::onCommandThread([&] { first.setPropertyStdString(ovi::strings::RowValue, "one"); });
    views.setRows(7, {first, second});

    std::vector<ovi::ObjectRef> rows;
    ovi::util::getRowByViewIndex(7, 1, 0, &views, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].getPropertyStdString("RowValue"), "one");
    // An ObjectRef is a handle: a write through the returned copy is seen through the one that was
    // put in.
    kdtest::onCommandThread([&] { rows[0].setPropertyStdString(ovi::strings::RowValue, ""); });
    EXPECT_EQ(first.getPropertyStdString("RowValue"), "");

    // With two rows the valid indexes are 0 and 1. The vector still holds the earlier result when
    // index 2 is asked for, so a miss has to clear it.
    for (int index : {2, -1}) {
        ovi::util::getRowByViewIndex(7, 1, index, &views, rows);
        EXPECT_TRUE(rows.empty()) << index;
    }
    ovi::util::getRowByViewIndex(8, 1, 0, &views, rows);
    EXPECT_TRUE(rows.empty());
    ovi::util::getRowByViewIndex(7, 1, 0, nullptr, rows);
    EXPECT_TRUE(rows.empty());
}

TEST(Ovi, JsonAdapterAcceptsOnlyObjects) {
    EXPECT_TRUE(ovi::JSONAdapter::parseJSONObject(R"({"a":1})"));
    for (const char* text : {"", "{", "[1]", "3", "\"text\""}) EXPECT_FALSE(ovi::JSONAdapter::parseJSONObject(text)) << text;
    // The count runs for the whole process, so just the difference is checked.
    const int before = ovi::TableInitializer::initializationCount();
    kdtest::onCommandThread([] { ovi::TableInitializer::initialize(); });
    EXPECT_EQ(ovi::TableInitializer::initializationCount(), before + 1);
    // The same call is refused on the test's own thread.
    EXPECT_THROW(ovi::TableInitializer::initialize(), std::logic_error);
}

TEST(Ovi, ARowValueIsWrittenOnlyOnTheCommandThread) {
    ovi::ObjectRef row;
    try {
        row.setPropertyStdString("RowValue", "typed");
        FAIL() << "written off the command thread";
    } catch (const std::logic_error& refused) {
        // The message ends with a thread id that differs between runs, so its beginning is
        // compared.
        EXPECT_THAT(refused.what(), ::testing::StartsWith("ovi::ObjectRef::setPropertyStdString runs only on the "
                                                          "host's command thread; it was called on thread "));
    }
    EXPECT_EQ(row.getPropertyStdString("RowValue"), "");
}
