/*
 * Loads a shared library and looks up its entry points by symbol name. The constructor demands the
 * initialisation entry and treats the others as optional, storing null or leaving out a table name
 * when a symbol is absent. The stored pointers then serve the termination call in the destructor
 * and the creation of message handlers, while table factories are looked up anew on each request.
 */
#include "ModuleLibrary.hpp"

#include <dlfcn.h>

#include <stdexcept>
#include <utility>

namespace {

// The factories are C++ functions without parameters; their symbols carry that signature.
const char* const MessageHandlerFactorySymbol = "_Z25zelto_app_message_handlerv";

const std::pair<const char*, const char*> TableFactorySymbols[] = {
    {"zeltodata_zelto_group_data_dictionary_table", "_Z43zeltodata_zelto_group_data_dictionary_tablev"},
    {"zeltodata_function_class_table", "_Z30zeltodata_function_class_tablev"},
    {"zeltodata_memory_section_table", "_Z30zeltodata_memory_section_tablev"},
    {"zeltodata_runtime_environment_table", "_Z35zeltodata_runtime_environment_tablev"},
};

// dlerror clears its text when read, so it is called once and the result kept.
std::string loaderError() {
    const char* text = dlerror();
    return text ? text : "unknown loader error";
}

} // namespace

// RTLD_NOW makes unresolved functions fail here and not at their first call.
ModuleLibrary::ModuleLibrary(const std::string& path) : library_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!library_) throw std::runtime_error(loaderError());
    auto initialize = reinterpret_cast<void (*)()>(resolve("KDInitialize_zelto_app_handlers"));
    if (!initialize) throw std::runtime_error(path + " has no KDInitialize_zelto_app_handlers");
    terminate_ = reinterpret_cast<void (*)()>(resolve("KDTerminate_zelto_app_handlers"));
    messageHandlerFactory_ = reinterpret_cast<ovi::MessageHandler* (*)()>(resolve(MessageHandlerFactorySymbol));
    for (const auto& [storeHandler, symbol] : TableFactorySymbols)
        if (resolve(symbol)) tableFactories_.emplace_back(storeHandler);
    // Runs last: if an earlier step throws, the destructor does not run, so no termination happens
    // without an initialisation.
    initialize();
}

ModuleLibrary::~ModuleLibrary() {
    if (terminate_) terminate_();
}

std::unique_ptr<ovi::MessageHandler> ModuleLibrary::createMessageHandler() const {
    return std::unique_ptr<ovi::MessageHandler>(messageHandlerFactory_ ? messageHandlerFactory_() : nullptr);
}

ovi::TableFactory ModuleLibrary::tableFactory(const std::string& storeHandler) const {
    return reinterpret_cast<ovi::TableFactory>(resolve(ovi::TableFactories::factorySymbol(storeHandler).c_str()));
}

void* ModuleLibrary::resolve(const char* symbol) const { return dlsym(library_, symbol); }
