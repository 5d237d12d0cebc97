#include "ovi/MessageHandlerRegistry.hpp"

#include <stdexcept>

namespace ovi {

MessageHandler::~MessageHandler() = default;

// Never destroyed: handlers may be looked up while other libraries unload.
MessageHandlerRegistry* MessageHandlerRegistry::getInstance() {
    static auto* instance = new MessageHandlerRegistry;
    return instance;
}

MessageHandler* MessageHandlerRegistry::getHandler(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = handlers_.find(name);
    return found == handlers_.end() ? nullptr : found->second;
}

void MessageHandlerRegistry::registerHandler(const std::string& name, MessageHandler* handler) {
    if (!handler) throw std::invalid_argument("MessageHandlerRegistry: no handler for '" + name + "'");
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[name] = handler;
}

void MessageHandlerRegistry::unregisterHandler(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.erase(name);
}

} // namespace ovi
