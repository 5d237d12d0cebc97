/*
 * Plays the session file named by the single argument against the module, giving status 2 on bad
 * usage or an unreadable file and 0 once the session has been played.
 */
#include "EventPrinter.hpp"
#include "HostEnvironment.hpp"
#include "ModuleLibrary.hpp"
#include "SessionPlayer.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

std::string modulePath() {
    const char* chosen = std::getenv("KALDRA_MODULE");
    return chosen ? chosen : KD_MODULE_PATH;
}

} // namespace

// kaldra-host SESSION: plays a session against the module and prints one event a line.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kaldra-host SESSION" << std::endl;
        return 2;
    }
    const std::filesystem::path sessionPath = argv[1];
    std::ifstream session(sessionPath);
    if (!session) {
        std::cerr << "kaldra-host: cannot read " << sessionPath.string() << std::endl;
        return 2;
    }

    // The order of these locals matters: destruction runs backwards, so the player goes first,
    // while the module and printer it points to still exist.
    EventPrinter printer(std::cout);
    HostEnvironment host(printer);
    std::unique_ptr<ModuleLibrary> module;
    // A failed load leaves the pointer null; it is printed as an event and the session still
    // plays.
    try {
        module = std::make_unique<ModuleLibrary>(modulePath());
    } catch (const std::exception& failure) {
        printer.error("kaldra-host:ModuleNotLoaded", failure.what());
    }
    SessionPlayer player(printer, module.get(), sessionPath.parent_path());
    player.play(session);
    return 0;
}
