#pragma once

#include "kdhost/Export.hpp"

#include <boost/noncopyable.hpp>

#include <map>
#include <mutex>
#include <string>

namespace ovi {

class KDHOST_API MessageHandler : private boost::noncopyable {
public:
    virtual ~MessageHandler();
    virtual void handleMessage(const std::u16string& message) = 0;
};

class KDHOST_API MessageHandlerRegistry {
public:
    static MessageHandlerRegistry* getInstance();
    // Null when no handler has that name.
    MessageHandler* getHandler(const std::string& name) const;
    // The registry does not own the handler; a null handler is std::invalid_argument.
    void registerHandler(const std::string& name, MessageHandler* handler);
    void unregisterHandler(const std::string& name);

private:
    mutable std::mutex mutex_;
    std::map<std::string, MessageHandler*> handlers_;
};

} // namespace ovi
