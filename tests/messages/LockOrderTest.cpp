/*
 * Checks whether the handler reads a message's "data" before or after it takes the client's lock.
 * One thread holds the lock, a second handles the message, and the test thread looks whether that
 * handling is still pending after 200 ms before it lets the lock go.
 */
#include "controllers/MainController.hpp"
#include "messages/MessageHandler.hpp"
#include "module/TextConversion.hpp"

#include <boost/property_tree/exceptions.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

struct LockOrderCase {
    const char* message;
    bool locksBeforeReading;
};

// Another thread holds the client's lock while a message with a malformed "data" arrives:
// a message that reads first fails at once, one that locks first waits for the lock.
class LockOrderTest : public testing::TestWithParam<LockOrderCase> {};

TEST_P(LockOrderTest, ReadingAndLockingHappenInTheirOrder) {
    const long client = 881;
    zeltoapp::MessageHandler handler(nullptr);
    std::promise<void> locked, release;
    std::thread holder([&] {
        zeltoapp::ClientLock lock(client);
        locked.set_value();
        release.get_future().wait();
    });
    // Without this wait the handling could take the lock before the holder does, and a message
    // that locks first would not be seen waiting.
    locked.get_future().wait();

    auto handled = std::async(std::launch::async, [&] {
        try {
            handler.handleMessage(zeltoapp::utf8ToUtf16(GetParam().message));
        } catch (const boost::property_tree::ptree_error&) {
            return true;
        }
        return false;
    });
    // A message that reads first has thrown long before the 200 ms are over, so its future is
    // ready and waited is false.
    const bool waited = handled.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout;
    // The release has to come before get(), because a handling stuck on the lock ends only after
    // the holder has let go.
    release.set_value();
    holder.join();
    EXPECT_TRUE(handled.get()) << "the malformed message must fail";
    EXPECT_EQ(waited, GetParam().locksBeforeReading);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LockOrderTest,
    testing::Values(
        LockOrderCase{R"({"messageID":"cut","clientID":881,"data":{"storeIndex":["x"],"storeObjectMap":{}}})", false},
        LockOrderCase{R"({"messageID":"copy","clientID":881,"data":{"storeIndex":["x"],"storeObjectMap":{}}})", false},
        LockOrderCase{R"({"messageID":"cloneRow","clientID":881,"data":{"storeIndex":["x"],"storeObjectMap":{}}})",
                      false},
        LockOrderCase{R"({"messageID":"deleteRow","clientID":881,"data":{"storeIndex":["x"],"storeObjectMap":{}}})",
                      false},
        LockOrderCase{R"({"messageID":"setConstraints","clientID":881})", true},
        LockOrderCase{R"({"messageID":"requestStorageClassesAndStorageClassesForModelElement","clientID":881})",
                      true}));

} // namespace
