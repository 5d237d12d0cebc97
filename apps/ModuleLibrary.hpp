#pragma once

#include "ovi/Ovi.hpp"

#include <memory>
#include <string>
#include <vector>

// The module as the host loads it: the shared library and the entry points resolved from it.
// The library stays loaded until the process ends, since the class system keeps the module's
// package objects until then.
class ModuleLibrary {
public:
    // Loads the library and runs its initialisation entry; std::runtime_error with the loader's
    // text when either is missing.
    explicit ModuleLibrary(const std::string& path);
    // Runs the termination entry.
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool hasMessageHandlerFactory() const { return messageHandlerFactory_ != nullptr; }
    // A new message handler, owned by the caller; null without the factory.
    std::unique_ptr<ovi::MessageHandler> createMessageHandler() const;
    // The store handlers whose table factories the library exports.
    const std::vector<std::string>& tableFactories() const { return tableFactories_; }
    // The library's table factory of that store handler; null when it exports none.
    ovi::TableFactory tableFactory(const std::string& storeHandler) const;

private:
    void* resolve(const char* symbol) const;

    void* library_;
    void (*terminate_)() = nullptr;
    ovi::MessageHandler* (*messageHandlerFactory_)() = nullptr;
    std::vector<std::string> tableFactories_;
};
