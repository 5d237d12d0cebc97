/*
 * Checks message lookup against catalogue files written for the test, and once against the host's
 * own catalogue. A name such as HostTest:texts leads to HostTest/texts.json below the catalogue
 * directory, where the key picks the text and the arguments fill its numbered places. A lookup
 * that fails gives the identifier instead of an error.
 */
#include "i18n/MessageCatalog.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using kdl::i18n::MessageCatalog;
using kdl::i18n::VhLocale;
using resource_core::BaseMsgID;

namespace {

class MessageCatalogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue directory is shared by the whole process, so the old one is kept and put
        // back in TearDown.
        previous_ = MessageCatalog::catalog_directory();
        // The process id keeps test processes that run side by side out of each other's files.
        directory_ = std::filesystem::temp_directory_path() / ("kdhost-catalogs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_ / "HostTest");
        write("HostTest/texts.json",
              R"({"Counted": "{1} has {0} items from {2}; {3} and {x} stay", "Plain": "Gr\u00f6\u00dfe \u2713"})");
        write("HostTest/broken.json", R"({"Counted": )");
        MessageCatalog::set_catalog_directory(directory_.string());
    }
    void TearDown() override {
        MessageCatalog::set_catalog_directory(previous_);
        std::filesystem::remove_all(directory_);
    }
    void write(const std::string& relative, const std::string& content) {
        std::ofstream(directory_ / relative) << content;
    }

    std::string previous_;
    std::filesystem::path directory_;
};

std::u16string lookUp(const std::string& catalog, const std::string& key, std::vector<resource_core::MsgArg> args = {}) {
    return MessageCatalog::get_message(BaseMsgID(catalog, key, std::move(args)), VhLocale::global());
}

} // namespace

TEST_F(MessageCatalogFiles, SubstitutesArgumentsOfEachKind) {
    // Places are filled by number and not by position: {1} takes the second argument and {0} the
    // first. With three arguments {3} has nothing to show and {x} is no number, so both stay as
    // written.
    EXPECT_EQ(lookUp("HostTest:texts", "Counted", {std::int64_t{-42}, std::u16string(u"W\u00f6rld"), std::string("na\xc3\xafve")}),
              u"W\u00f6rld has -42 items from na\u00efve; {3} and {x} stay");
    EXPECT_EQ(lookUp("HostTest:texts", "Plain"), u"Gr\u00f6\u00dfe \u2713");
    EXPECT_TRUE(MessageCatalog::has_message("HostTest:texts", "Plain"));
    EXPECT_FALSE(MessageCatalog::has_message("HostTest:texts", "Missing"));
}

TEST_F(MessageCatalogFiles, MissingTextGivesTheIdentifier) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"HostTest:texts", "Missing"}, {"HostTest:absent", "Plain"}, {"HostTest:broken", "Counted"},
        {"NoComponent", "Plain"},      {"../HostTest:texts", "Plain"}};
    // In turn: an absent key, an absent file, a file that is not valid JSON, a name without a
    // colon, and a name that climbs out of the directory.
    for (const auto& [catalog, key] : cases)
        EXPECT_EQ(kdl::i18n::to_string(lookUp(catalog, key)), catalog + ":" + key);
}

// Runs without the fixture, so it reads the directory the process normally uses.
TEST(MessageCatalog, HostClassCatalogueHoldsTheTextsThatPlugInsRaise) {
    for (const char* key : {"WrongNumberOfConstructorArgs", "InvalidHandle"}) {
        EXPECT_TRUE(MessageCatalog::has_message("KALDRA:class", key)) << key;
        EXPECT_NE(kdl::i18n::to_string(lookUp("KALDRA:class", key)), std::string("KALDRA:class:") + key);
    }
}
