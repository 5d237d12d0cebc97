/*
 * Gives tests a known set of dictionaries and models held in process-wide singletons: whatever an
 * earlier test left there is dropped, the example is loaded, and the same singletons are emptied
 * again afterwards. The fixture's pointers are filled in SetUp, so a test may use them only in its
 * body. The lookup helpers record a failure when something is missing and still return a value, so
 * the calling test runs on.
 */
#pragma once

#include "datadictionary/DictionaryStore.hpp"
#include "models/BlockDiagram.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kdtest {

// Forgets every dictionary, model and kept listener, then loads examples/plant.json.
inline void loadExamplePlant() {
    kdstore::Repository::instance().clear();
    vnBlockDiagramSet::clear();
    zeltodictionary::ZeltoDictionaryMgr::getInstance().clearListeners();
    kdstore::Repository::instance().loadFile(std::string(KD_EXAMPLES_DIR) + "/plant.json");
}

inline void forgetExamplePlant() {
    // The manager lets go of its listeners before the models and dictionaries they watch are
    // cleared.
    zeltodictionary::ZeltoDictionaryMgr::getInstance().clearListeners();
    vnBlockDiagramSet::clear();
    kdstore::Repository::instance().clear();
}

inline std::shared_ptr<kdstore::Dictionary> examplePlantDictionary(const std::u16string& path) {
    auto dictionary = kdstore::Repository::instance().find(path);
    EXPECT_TRUE(dictionary) << "example dictionary missing";
    return dictionary;
}

// The entry of that name in any section.
inline kdstore::Entry entryNamed(const kdstore::Dictionary& dictionary, const std::string& name) {
    for (const auto& entry : dictionary.entries())
        if (entry.name() == name) return entry;
    // ADD_FAILURE does not leave the function, so the caller goes on with a default entry.
    ADD_FAILURE() << "no entry " << name;
    return {};
}

inline std::string propertyOf(const kdstore::Dictionary& dictionary, const std::string& name,
                              const std::string& property) {
    return entryNamed(dictionary, name).property(property).value_or("<none>");
}

// Fixture that loads examples/plant.json before each test and forgets it after.
class ExamplePlantTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadExamplePlant();
        plant = examplePlantDictionary(u"plant.vndd");
        common = examplePlantDictionary(u"common.vndd");
        // A null model fails fatally here: GoogleTest then skips the test body but still runs
        // TearDown.
        model = vnBlockDiagramSet::handleToBlockDiagram(101.0);
        ASSERT_TRUE(model);
    }
    void TearDown() override { forgetExamplePlant(); }

    std::shared_ptr<kdstore::Dictionary> plant;
    std::shared_ptr<kdstore::Dictionary> common;
    VNRootBD* model = nullptr;
};

} // namespace kdtest
