#include "kdcos/DDClientListener.hpp"
#include "support/SampleDictionaries.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Listeners come and go while another thread keeps changing their dictionary from outside. A
// listener must leave its connection before any part of it is destroyed: otherwise a report
// delivered meanwhile reaches a half-destroyed listener (ThreadSanitizer reports the race on
// the handler's virtual table).
TEST(DDClientListenerTest, ListenersDieWhileOutsideChangesAreDelivered) {
    kdtest::SampleDictionaries sample;
    vndiag::util::diagnostics diagnostics;
    const vndd::DDConnection connection = vndd::theVNDDMgr().connectToDD(u"plant.vndd", 0, diagnostics);
    ASSERT_TRUE(connection.isOpen());
    const auto dictionary = connection.dictionary();
    int entryId = 0;
    for (const auto& entry : dictionary->entries())
        if (entry.name() == "ExportedGlobal") entryId = entry.id;
    ASSERT_NE(entryId, 0);

    // Relaxed on purpose: the counter must not order the changer's deliveries before the
    // listeners' destruction, so that only the listener's own removal does.
    std::atomic<unsigned> changes{0};
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        vndiag::util::diagnostics own;
        for (unsigned i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            dictionary->setProperty(entryId, "Scope", i % 2 ? "Imported" : "Exported", own);
            changes.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int round = 0; round < 50; ++round) {
        auto listener = std::make_unique<zeltoapp::mi::DDClientListener>();
        listener->initialize(connection, 7);
        // Two completed changes since the listener was added: at least one reached it.
        const unsigned seen = changes.load(std::memory_order_relaxed);
        while (changes.load(std::memory_order_relaxed) < seen + 2) std::this_thread::yield();
        listener.reset();
    }
    stop = true;
    changer.join();
}

} // namespace
