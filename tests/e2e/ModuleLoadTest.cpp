/*
 * Checks the built module from outside, as a shared library. One test lists its dynamic symbols
 * with nm and compares them with the sets below, so both a lost export and an accidental one fail.
 * The other loads it with dlopen, calls its initialiser twice and looks at what the class system
 * then holds. The module must register with the same class system that the test itself reads.
 */
#include "e2e/HostProgramRun.hpp"

#include "kdcos/ClassSystem.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

// These names are matched as they stand in the symbol table, without C++ mangling, so they need C
// linkage in the module.
const std::set<std::string> BaseSymbols{
    "KDInitialize_zelto_app_handlers",
    "KDTerminate_zelto_app_handlers",
    "RegisterBlocks",
    "VNFEAT_EnableDataAccessInZeltoDictionary",
    "VNFEAT_EnablePointerPass",
    "VNFEAT_SupportMacroAccess",
    "VNFEAT_EnableModelElementUseRefAccessFunctionUI",
};

// The factories, parameterless C++ functions, by the symbol that carries their signature.
const std::set<std::string> FactorySymbols{
    "_Z25zelto_app_message_handlerv",                     // zelto_app_message_handler()
    "_Z43zeltodata_zelto_group_data_dictionary_tablev",   // zeltodata_zelto_group_data_dictionary_table()
    "_Z30zeltodata_function_class_tablev",                // zeltodata_function_class_table()
    "_Z30zeltodata_memory_section_tablev",                // zeltodata_memory_section_table()
    "_Z35zeltodata_runtime_environment_tablev",           // zeltodata_runtime_environment_table()
};

// The linker's own markers, which every shared library defines.
const std::set<std::string> LinkerSymbols{"_init", "_fini", "__bss_start", "_edata", "_end"};

std::set<std::string> definedDynamicSymbols(const std::string& library) {
    // A failing nm marks the test as failed inside commandOutput, and the listing is then parsed
    // as far as it goes.
    std::istringstream listing(kde2e::commandOutput("nm -D --defined-only '" + library + "'"));
    std::set<std::string> symbols;
    for (std::string line; std::getline(listing, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A defined symbol is listed as address, type and name, and a line with fewer fields is
        // passed over. Type A marks absolute symbols, such as the names of symbol versions, which
        // are not code or data of the module.
        if (!(fields >> address >> type >> name) || type == "A") continue;
        // Cuts off a version suffix, so name@@V1 becomes name. Without an @, find returns npos and
        // substr keeps the whole name.
        name = name.substr(0, name.find('@'));
        if (!LinkerSymbols.count(name)) symbols.insert(name);
    }
    return symbols;
}

TEST(ExportedSymbolsTest, ModuleExportsItsEntryPointsSwitchesAndFactoriesOnly) {
    std::set<std::string> expected = BaseSymbols;
    expected.insert(FactorySymbols.begin(), FactorySymbols.end());
    EXPECT_EQ(definedDynamicSymbols(KD_MODULE_PATH), expected);
}

TEST(ModuleLoadTest, InitialisationRegistersThePackageOnce) {
    // The module stays loaded: the class system keeps its package objects until exit.
    void* library = dlopen(KD_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto initialize = reinterpret_cast<void (*)()>(dlsym(library, "KDInitialize_zelto_app_handlers"));
    ASSERT_NE(initialize, nullptr);
    initialize();
    // The second call is the point of the test: it must add nothing, so each package name below is
    // still counted once.
    initialize();

    const auto packages = kdcos::COSPackage::allPackageNames();
    for (const char* name : {"vantixzelto", "vantixzelto.internal", "vantixzelto.internal.app"})
        EXPECT_EQ(std::count(packages.begin(), packages.end(), name), 1) << name;

    kdcos::COSPackage* package =
        kdcos::COSPackage::getPackage(kdcos::internal::makeInterned("vantixzelto.internal.app"));
    ASSERT_NE(package, nullptr);
    // Vectors are compared element by element, so the order of the functions is checked along with
    // their names.
    EXPECT_EQ(package->functionNames(),
              (std::vector<std::string>{"initialize", "objectAddedHandler", "notifyOptionListChanged",
                                        "getAllowedZeltoDataForModelElement", "registerClientModelAssociation",
                                        "removeClientModelAssociation", "getCodeDefinitionsSource"}));
    EXPECT_EQ(package->classNames(), std::vector<std::string>{"DDClientListener"});
}

} // namespace
