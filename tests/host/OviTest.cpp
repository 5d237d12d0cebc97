/*
 * Drives the table layer from two sides: JSON messages that register and unregister views, and the
 * row and cell requests that later read those views. A message handler enters each registration in
 * a view manager, the requests object looks the view's table up there, and the answers are
 * compared as exact JSON text. The first two tests work on the process-wide instance, so they
 * count relative to what is there and unregister what they add; tests with a view manager of their
 * own can reuse client ID 7. Row values are written inside kdtest::onCommandThread because a write
 * on another thread throws.
 */
#include "i18n/MessageCatalog.hpp"
#include "ovi/Ovi.hpp"
#include "support/TestHost.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
ovi::TableMessageHandler& tableHandler() {
    // Looks the handler up by name and checks that this is the very object the instance hands out.
    // The check is an EXPECT because gtest's fatal ASSERT macros work only in functions that
    // return void.
    auto* handler = ovi::MessageHandlerRegistry::getInstance()->getHandler("table_message_handler");
    EXPECT_EQ(handler, &ovi::OVIInstance::getInstance()->tableMessageHandler());
    return ovi::OVIInstance::getInstance()->tableMessageHandler();
}
} // namespace

TEST(Ovi, TableHandlerRecordsRegisteredViews) {
    auto& handler = tableHandler();
    auto* views = ovi::OVIInstance::getInstance()->getViewObjectManager();
    // One valid registration, an ID given as text, an ID with a stray letter, a message cut off
    // before its closing brace, an array in place of an object, and an unregistration. The last
    // one names 93002, so that view is gone at the end whichever way its quoted ID was read.
    const std::vector<std::u16string> messages = {
        uR"({"messageID":"registerClient","clientID":93001,"storeHandler":"store_a"})",
        uR"({"messageID":"registerClient","clientID":"93002","storeHandler":"store_b"})",
        uR"({"messageID":"registerClient","clientID":"93x","storeHandler":"store_c"})",
        uR"({"messageID":"registerClient","clientID":93003)",
        uR"(["registerClient"])",
        uR"({"messageID":"unregisterClient","clientID":93002})",
    };
    // The handler is shared by the whole process and may already hold messages, so only the growth
    // is checked. It must be six: a message that cannot be used is still recorded.
    const auto before = handler.received().size();
    for (const auto& message : messages) handler.handleMessage(message);

    EXPECT_EQ(handler.received().size(), before + messages.size());
    EXPECT_EQ(handler.received().back(), R"({"messageID":"unregisterClient","clientID":93002})");
    EXPECT_TRUE(views->hasView(93001));
    EXPECT_EQ(views->storeHandlerOf(93001), "store_a");
    EXPECT_FALSE(views->hasView(93002));
    EXPECT_FALSE(views->hasView(93003));
    // Asking for the store handler of a view that is not registered gives an empty text and does
    // not throw.
    EXPECT_EQ(views->storeHandlerOf(93002), "");
    views->unregisterView(93001);
}

TEST(Ovi, AClientIDThatIsNoWholeNumberIsTakenAsMinusOne) {
    auto& handler = tableHandler();
    auto* views = ovi::OVIInstance::getInstance()->getViewObjectManager();
    // Each text goes into the message as raw JSON, so the list covers numbers beyond the integer
    // range, a fraction, a quoted text, a boolean, an array and an object. 9223372036854775808 is
    // 2 to the power 63, one more than a signed 64-bit integer can hold.
    for (const char* clientID : {"1e300", "-1e300", "9223372036854775808", "1.5", "\"1x\"", "true", "[]", "{}"}) {
        // Clears the view of the round before; otherwise its "store_d" would still be found and a
        // message that registered nothing would pass.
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
    // These are handles: the copies put into the view and the ones a look-up returns all refer to
    // the same row. The test writes through one and reads through another to show it.
    ovi::ObjectRef first, second;
    kdtest::onCommandThread([&] { first.setPropertyStdString(ovi::strings::RowValue, "one"); });
    views.setRows(7, {first, second});

    std::vector<ovi::ObjectRef> rows;
    ovi::util::getRowByViewIndex(7, 1, 0, &views, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].getPropertyStdString("RowValue"), "one");
    // Writes through the handle that was looked up; the handle the test kept from the start must
    // then read the empty text in place of "one".
    kdtest::onCommandThread([&] { rows[0].setPropertyStdString(ovi::strings::RowValue, ""); });
    EXPECT_EQ(first.getPropertyStdString("RowValue"), "");

    // With two rows the valid indexes are 0 and 1, so 2 is just past the end and -1 just before
    // the start. The vector still holds a row from the look-up above, so finding it empty after
    // index 2 shows that a failed look-up clears its output.
    for (int index : {2, -1}) {
        ovi::util::getRowByViewIndex(7, 1, index, &views, rows);
        EXPECT_TRUE(rows.empty()) << index;
    }
    ovi::util::getRowByViewIndex(8, 1, 0, &views, rows);
    EXPECT_TRUE(rows.empty());
    // A missing view manager counts as having no rows, just like the unknown view 8 above.
    ovi::util::getRowByViewIndex(7, 1, 0, nullptr, rows);
    EXPECT_TRUE(rows.empty());
}

TEST(Ovi, JsonAdapterAcceptsOnlyObjects) {
    EXPECT_TRUE(ovi::JSONAdapter::parseJSONObject(R"({"a":1})"));
    for (const char* text : {"", "{", "[1]", "3", "\"text\""}) EXPECT_FALSE(ovi::JSONAdapter::parseJSONObject(text)) << text;
    // The count belongs to the whole process, so the test compares it with its value beforehand.
    // The call on the command thread raises it by one; the same call on the test's own thread must
    // throw.
    const int before = ovi::TableInitializer::initializationCount();
    kdtest::onCommandThread([] { ovi::TableInitializer::initialize(); });
    EXPECT_EQ(ovi::TableInitializer::initializationCount(), before + 1);
    EXPECT_THROW(ovi::TableInitializer::initialize(), std::logic_error);
}

TEST(Ovi, ARowValueIsWrittenOnlyOnTheCommandThread) {
    ovi::ObjectRef row;
    // A try block rather than EXPECT_THROW, because the message matters too. Only its beginning is
    // compared, since it ends with the thread it was called on, which differs between runs.
    try {
        row.setPropertyStdString("RowValue", "typed");
        FAIL() << "written off the command thread";
    } catch (const std::logic_error& refused) {
        EXPECT_THAT(refused.what(), ::testing::StartsWith("ovi::ObjectRef::setPropertyStdString runs only on the "
                                                          "host's command thread; it was called on thread "));
    }
    // The refused write must not have reached the row.
    EXPECT_EQ(row.getPropertyStdString("RowValue"), "");
}

namespace {

// A table of four rows whose cell requests write each row in view as {"first":ID,"second":ID}.
// A request of the held view waits inside its fill until released, so that a test can see what
// other requests do meanwhile.
class GatedTable : public ovi::Table {
public:
    // Fills for this client block until release(). Tests that want no blocking pass -1, which is
    // none of the client IDs they register.
    explicit GatedTable(long heldView) : heldView_(heldView) {}

    // The rows get the source IDs 0 to 3, equal to their positions. The ptr_vector takes ownership
    // of each new row, so nothing here deletes them.
    void getRows(boost::ptr_vector<ovi::RowObject>& rows, const long&) override {
        for (int i = 0; i < 4; ++i) {
            rows.push_back(new ovi::RowObject);
            rows.back().setSourceID(i);
        }
    }

    void fillRows(const std::vector<int>&, const long& clientID, const Columns&,
                  boost::ptr_map<const int, ovi::SourceMarshaller>& marshallers) override {
        {
            // The lock covers only the counting and the waiting. If it also covered the writing of
            // the cells below, this table would itself put the fills in sequence and hide whether
            // the requests do so.
            std::unique_lock<std::mutex> lock(mutex_);
            // Counted before the wait, so that a test can tell that the held request is already
            // inside its fill.
            ++entered_[clientID];
            changed_.notify_all();
            // The wait gives up the mutex, so other fills can enter and release() can get through.
            // The limit of ten seconds lets a failed test end instead of hanging.
            if (clientID == heldView_) changed_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
        }
        for (auto marshaller = marshallers.begin(); marshaller != marshallers.end(); ++marshaller) {
            ovi::RowObject& row = marshaller->second->getRowObject();
            row.rowJSON()->set("first", marshaller->second->getSourceID());
            // A real table reads the dictionary between two cells.
            std::this_thread::yield();
            row.rowJSON()->set("second", marshaller->second->getSourceID());
            // stamp_ is read without the mutex, so stamp() may be called only while no fill is
            // running; the test that uses it calls it between two finished requests.
            if (!stamp_.empty()) row.rowJSON()->set("stamp", stamp_);
            row.rowJSONUpdated();
        }
    }

    int entered(long clientID) {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_[clientID];
    }
    // Whether the view's requests entered the fill that often within the time.
    bool waitUntilEntered(long clientID, int times, std::chrono::milliseconds within) {
        // Gives the condition's value at the end, so false means that the time ran out first. That
        // makes it usable both to wait for an entry and to show that none happens.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, within, [&] { return entered_[clientID] >= times; });
    }
    // A text that later fills also write into each row.
    void stamp(const std::string& text) { stamp_ = text; }
    // The flag stays set, so later fills of the held view pass straight through as well.
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    const long heldView_;
    std::mutex mutex_;
    // Serves two kinds of waiter, held fills and tests waiting for an entry, so each waits with
    // its own condition and every change wakes all of them.
    std::condition_variable changed_;
    std::map<long, int> entered_;
    bool released_ = false;
    std::string stamp_;
};

// Without an indent the text has no line breaks. Poco's objects keep their keys sorted by name
// unless told otherwise, which is why the expected texts list "cells" before "sourceID".
std::string text(const Poco::JSON::Object& object) {
    std::ostringstream out;
    object.stringify(out);
    return out.str();
}

const std::string twoFilledRows = R"({"rows":[{"cells":{"first":0,"second":0},"sourceID":0},)"
                                  R"({"cells":{"first":1,"second":1},"sourceID":1}]})";

} // namespace

// Two table threads ask for cells of one view at once, each as the host's table thread does:
// each answer holds whole cells of its rows, never a row that the other request reset meanwhile.
TEST(Ovi, TwoTableThreadsDrawTheCellsOfOneViewEachWhole) {
    // The table holds no view here, so the two threads meet only inside the requests. Each
    // compares 300 answers and counts the exact ones; a single answer with a cell missing leaves
    // its count below 300.
    ovi::ViewObjectManager views;
    ovi::TableRequests requests(views);
    views.registerView(7, "store", std::make_shared<GatedTable>(-1));
    std::atomic<int> whole[2] = {{0}, {0}};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 2; ++thread)
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 300; ++round)
                if (text(requests.cells(7, {0, 1})) == twoFilledRows) ++whole[thread];
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(whole[0].load(), 300);
    EXPECT_EQ(whole[1].load(), 300);
}

// While a cell request of a view is filling its rows, a second one of the same view waits; one of
// another view goes on.
TEST(Ovi, ACellRequestHoldsItsViewsRowsAndOnlyThose) {
    ovi::ViewObjectManager views;
    ovi::TableRequests requests(views);
    // Both views share one table, so a lock kept per table instead of per view would make the
    // request for view 8 wait too.
    const auto table = std::make_shared<GatedTable>(7);
    views.registerView(7, "store", table);
    views.registerView(8, "store", table);
    struct Release {
        GatedTable& table;
        ~Release() { table.release(); }
    } releaseOnExit{*table};

    // std::launch::async makes the request run on a thread of its own; a deferred one would not
    // start until its result was asked for.
    auto first = std::async(std::launch::async, [&] { return text(requests.cells(7, {0, 1})); });
    // Makes sure the first request is inside its fill before the second starts, so it is clear
    // which one holds the view.
    ASSERT_TRUE(table->waitUntilEntered(7, 1, std::chrono::seconds(10)));
    auto second = std::async(std::launch::async, [&] { return text(requests.cells(7, {0, 1})); });
    auto otherView = std::async(std::launch::async, [&] { return text(requests.cells(8, {0, 1})); });

    ASSERT_EQ(otherView.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(otherView.get(), twoFilledRows);
    // Shows that something does not happen, so it has to wait a while: for 200 milliseconds the
    // second request of view 7 must stay outside the fill, and the check after it shows that it
    // has not returned an answer either.
    EXPECT_FALSE(table->waitUntilEntered(7, 2, std::chrono::milliseconds(200)));
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    table->release();
    ASSERT_EQ(first.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(first.get(), twoFilledRows);
    EXPECT_EQ(second.get(), twoFilledRows);
    // The second request made a fill of its own after the first ended; it did not borrow the first
    // one's answer.
    EXPECT_EQ(table->entered(7), 2);
}

TEST(Ovi, AnAnswerKeepsItsCellsWhenTheRowsAreDrawnAgain) {
    ovi::ViewObjectManager views;
    ovi::TableRequests requests(views);
    const auto table = std::make_shared<GatedTable>(-1);
    views.registerView(7, "store", table);
    table->stamp("earlier");
    const Poco::JSON::Object earlier = requests.cells(7, {1});
    table->stamp("later");
    const Poco::JSON::Object later = requests.cells(7, {1});
    // Both answers are read only after the second draw. A copied Poco object still shares the
    // objects nested in it, so an answer that pointed at the row's live JSON would now show
    // "later" in both.
    EXPECT_EQ(text(earlier), R"({"rows":[{"cells":{"first":1,"second":1,"stamp":"earlier"},"sourceID":1}]})");
    EXPECT_EQ(text(later), R"({"rows":[{"cells":{"first":1,"second":1,"stamp":"later"},"sourceID":1}]})");
}

namespace {

struct ListedRow {
    int sourceID;
    bool flagA;
    bool flagB;
};

// A table that gives the rows it was last told to give, and whose fill may set the first flag of
// the rows it fills.
class ListedTable : public ovi::Table {
public:
    // Makes new rows on each call, so a change made with give() shows at the next row request and
    // leaves rows handed out earlier alone.
    void getRows(boost::ptr_vector<ovi::RowObject>& rows, const long&) override {
        for (const auto& listed : listed_) {
            rows.push_back(new ovi::RowObject);
            rows.back().setSourceID(listed.sourceID);
            rows.back().rowFlagA(listed.flagA);
            rows.back().rowFlagB(listed.flagB);
        }
    }
    void fillRows(const std::vector<int>&, const long&, const Columns&,
                  boost::ptr_map<const int, ovi::SourceMarshaller>& marshallers) override {
        if (!fillSetsFlag_) return;
        for (auto marshaller = marshallers.begin(); marshaller != marshallers.end(); ++marshaller)
            marshaller->second->getRowObject().rowFlagA(true);
    }
    void give(std::vector<ListedRow> rows) { listed_ = std::move(rows); }
    void fillSetsFlag() { fillSetsFlag_ = true; }

private:
    std::vector<ListedRow> listed_;
    bool fillSetsFlag_ = false;
};

} // namespace

// Each row request answers the rows that the table gives for it, also when they differ from the
// rows of the request before in one flag, one identifier or their number.
TEST(Ovi, ARowRequestAnswersTheRowsTheTableGivesAgain) {
    ovi::ViewObjectManager views;
    ovi::TableRequests requests(views);
    const auto table = std::make_shared<ListedTable>();
    views.registerView(7, "store", table);
    struct Case {
        const char* what;
        std::vector<ListedRow> rows;
        std::string answer;
    };
    // The order matters, because each case tests the step from the one above it. "first flag"
    // turns only rowFlagA of row 1 to true, so an answer reused from the case before would still
    // say false there.
    const std::vector<Case> cases = {
        {"two rows", {{0, false, true}, {1, false, true}},
         R"({"rows":[{"rowFlagA":false,"rowFlagB":true,"sourceID":0},{"rowFlagA":false,"rowFlagB":true,"sourceID":1}]})"},
        {"the same rows", {{0, false, true}, {1, false, true}},
         R"({"rows":[{"rowFlagA":false,"rowFlagB":true,"sourceID":0},{"rowFlagA":false,"rowFlagB":true,"sourceID":1}]})"},
        {"first flag", {{0, false, true}, {1, true, true}},
         R"({"rows":[{"rowFlagA":false,"rowFlagB":true,"sourceID":0},{"rowFlagA":true,"rowFlagB":true,"sourceID":1}]})"},
        {"second flag", {{0, false, false}, {1, true, true}},
         R"({"rows":[{"rowFlagA":false,"rowFlagB":false,"sourceID":0},{"rowFlagA":true,"rowFlagB":true,"sourceID":1}]})"},
        {"identifier", {{0, false, false}, {5, true, true}},
         R"({"rows":[{"rowFlagA":false,"rowFlagB":false,"sourceID":0},{"rowFlagA":true,"rowFlagB":true,"sourceID":5}]})"},
        {"one row fewer", {{0, false, false}}, R"({"rows":[{"rowFlagA":false,"rowFlagB":false,"sourceID":0}]})"},
        {"one row more", {{0, false, false}, {2, false, false}},
         R"({"rows":[{"rowFlagA":false,"rowFlagB":false,"sourceID":0},{"rowFlagA":false,"rowFlagB":false,"sourceID":2}]})"},
        {"no rows", {}, R"({"rows":[]})"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        table->give(item.rows);
        EXPECT_EQ(text(requests.rows(7)), item.answer);
    }
}

// A fill that set a row's flag after the rows' answer was made leaves that answer as it was made;
// the next row request answers the flag that the table then gives.
TEST(Ovi, ARowRequestAfterAFillThatSetAFlagAnswersTheTablesRows) {
    ovi::ViewObjectManager views;
    ovi::TableRequests requests(views);
    const auto table = std::make_shared<ListedTable>();
    table->give({{0, false, true}});
    table->fillSetsFlag();
    views.registerView(7, "store", table);
    // The fill that follows turns rowFlagA to true on the row it is given, and the table then
    // gives true as well. Comparing the new rows with the filled ones alone would find no change,
    // although the answer made here says false.
    const Poco::JSON::Object before = requests.rows(7);
    requests.cells(7, {0});
    table->give({{0, true, true}});
    EXPECT_EQ(text(requests.rows(7)), R"({"rows":[{"rowFlagA":true,"rowFlagB":true,"sourceID":0}]})");
    EXPECT_EQ(text(before), R"({"rows":[{"rowFlagA":false,"rowFlagB":true,"sourceID":0}]})");
}

// A row that a table gave has one handle, whichever look-up finds it first.
TEST(Ovi, ARowOfATableKeepsOneHandle) {
    ovi::ViewObjectManager views;
    ovi::TableRequests requests(views);
    const auto table = std::make_shared<ListedTable>();
    table->give({{0, false, true}, {1, false, true}});
    views.registerView(7, "store", table);
    // The look-ups below find rows by their position in the view, so the view must first have been
    // given the table's rows.
    requests.rows(7);

    std::vector<ovi::ObjectRef> first, second;
    // Two threads look up the same row at once, so either may be the one that finds it first. The
    // result is read only after the future is ready.
    auto other = std::async(std::launch::async, [&] { ovi::util::getRowByViewIndex(7, 1, 1, &views, first); });
    ovi::util::getRowByViewIndex(7, 1, 1, &views, second);
    ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    kdtest::onCommandThread([&] { first[0].setPropertyStdString(ovi::strings::RowValue, "typed"); });
    EXPECT_EQ(second[0].getPropertyStdString("RowValue"), "typed");
    std::vector<ovi::ObjectRef> again;
    ovi::util::getRowByViewIndex(7, 1, 1, &views, again);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].getPropertyStdString("RowValue"), "typed");
    // Row 0 must not have received the text typed into row 1, and the vector must hold this row in
    // place of the earlier one.
    ovi::util::getRowByViewIndex(7, 1, 0, &views, again);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].getPropertyStdString("RowValue"), "");
}

TEST(Ovi, ANameWithoutFactoryIsLookedUpAgainWithAnotherFinder) {
    ovi::ViewObjectManager views;
    ovi::TableFactories tables;
    ovi::TableMessageHandler handler(views, tables);
    tables.setFinder([](const std::string&) -> ovi::TableFactory { return nullptr; });
    const std::u16string registration = uR"({"messageID":"registerClient","clientID":5,"storeHandler":"late_table"})";
    // The same message is sent twice while the finder knows no factory, then once more after the
    // finder is replaced. A miss remembered from the first two must not outlive the old finder.
    handler.handleMessage(registration);
    handler.handleMessage(registration);
    EXPECT_FALSE(views.tableOf(5));
    tables.setFinder([](const std::string& name) -> ovi::TableFactory {
        // The cast gives both branches one type; a lambda and nullptr have no common type by
        // themselves.
        return name == "late_table" ? static_cast<ovi::TableFactory>([] { return new ovi::Table; }) : nullptr;
    });
    handler.handleMessage(registration);
    EXPECT_TRUE(views.tableOf(5));
}
