/*
 * Checks the process-wide set of block diagrams: how models get their handles, how handles lead
 * back to models, and that each tested model brings a dictionary into the repository. Handles are
 * doubles, so the tests also cover NaN, the limit of exact whole numbers and models added from
 * several threads.
 */
#include "models/BlockDiagram.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace {

class BlockDiagramTest : public ::testing::Test {
protected:
    // The set and the repository outlive a single test, so models left behind would take names and
    // handles from the next one.
    void TearDown() override {
        vnBlockDiagramSet::clear();
        kdstore::Repository::instance().clear();
    }
};

TEST_F(BlockDiagramTest, HandlesNameModelsWithTheirOwnDictionaries) {
    auto* fixed = vnBlockDiagramSet::addModel("fixed", 7.0, nullptr);
    // A handle of 0.0 asks the set to choose one, which is why 0.0 never names a model in the
    // lookups below.
    auto* fresh = vnBlockDiagramSet::addModel("fresh", 0.0, nullptr);
    ASSERT_TRUE(fixed && fresh);
    EXPECT_NE(fresh->getHandle(), 0.0);
    EXPECT_NE(fresh->getHandle(), 7.0);
    EXPECT_EQ(vnBlockDiagramSet::handleToBlockDiagram(7.0), fixed);
    EXPECT_EQ(fixed->filePath(), u"fixed.kmdl");
    EXPECT_EQ(fixed->dictionary()->kind(), kdstore::Dictionary::Kind::Model);
    EXPECT_EQ(kdstore::Repository::instance().find(u"fixed.kmdl"), fixed->dictionary());

    EXPECT_FALSE(vnBlockDiagramSet::handleToBlockDiagram(0.0));
    // NaN is unequal even to itself, so a model stored under it could not be found again; it is
    // refused both here and when adding.
    EXPECT_FALSE(vnBlockDiagramSet::handleToBlockDiagram(std::nan("")));
    EXPECT_FALSE(vnBlockDiagramSet::addModel("bad", std::nan(""), nullptr));
    vnBlockDiagramSet::closeModel(7.0);
    EXPECT_FALSE(vnBlockDiagramSet::handleToBlockDiagram(7.0));
    EXPECT_EQ(vnBlockDiagramSet::handleToBlockDiagram(fresh->getHandle()), fresh);
}

TEST_F(BlockDiagramTest, FreshHandlesStayBelowTwoToTheFiftyThird) {
    // From 2^53 on, doubles no longer hold every whole number: 2^53 + 1 rounds back to 2^53, so
    // counting up from there would yield the same handle again.
    const double twoTo53 = 9007199254740992.0;
    ASSERT_TRUE(vnBlockDiagramSet::addModel("huge", twoTo53, nullptr));
    ASSERT_TRUE(vnBlockDiagramSet::addModel("huger", 4.0 * twoTo53, nullptr));
    auto* fresh = vnBlockDiagramSet::addModel("fresh", 0.0, nullptr);
    ASSERT_TRUE(fresh);
    // Larger handles given by the caller are kept, but they must not push the fresh ones past the
    // limit.
    EXPECT_LT(fresh->getHandle(), twoTo53);
    EXPECT_EQ(vnBlockDiagramSet::handleToBlockDiagram(twoTo53)->name(), "huge");

    // The last exact handle taken: no fresh one is left, and the set stays usable.
    ASSERT_TRUE(vnBlockDiagramSet::addModel("last", twoTo53 - 1.0, nullptr));
    // Fresh handles do not fall back to unused lower numbers: 12 is still free and is accepted
    // below when given outright.
    EXPECT_THROW(vnBlockDiagramSet::addModel("none", 0.0, nullptr), std::overflow_error);
    // The refused model must leave no dictionary behind in the repository.
    EXPECT_FALSE(kdstore::Repository::instance().find(u"none.kmdl"));
    EXPECT_TRUE(vnBlockDiagramSet::addModel("fixed", 12.0, nullptr));
    EXPECT_EQ(vnBlockDiagramSet::handleToBlockDiagram(12.0)->name(), "fixed");
}

TEST_F(BlockDiagramTest, ModelsAddedFromSeveralThreadsGetDistinctHandles) {
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so each one writes to its own element
    // without a lock.
    std::vector<double> handles(8);
    for (std::size_t i = 0; i < handles.size(); ++i)
        threads.emplace_back([&handles, i] {
            handles[i] = vnBlockDiagramSet::addModel("m" + std::to_string(i), 0.0, nullptr)->getHandle();
        });
    for (auto& thread : threads) thread.join();
    std::sort(handles.begin(), handles.end());
    // unique only finds equal neighbours, hence the sort before it. It returns the old end exactly
    // when no handle occurs twice.
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end());
    for (double handle : handles) EXPECT_TRUE(vnBlockDiagramSet::handleToBlockDiagram(handle));
}

} // namespace
