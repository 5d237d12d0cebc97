#pragma once

#include "kdhost/Export.hpp"
#include "ovi/MessageHandlerRegistry.hpp"
#include "ovi/TableFactories.hpp"
#include "ovi/ViewObjectManager.hpp"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace ovi {

// The framework's own handler of "registerClient" and "unregisterClient", registered as
// "table_message_handler" when the framework instance is created. A registered view shows the
// table that the factory its store handler names makes.
class KDHOST_API TableMessageHandler : public MessageHandler {
public:
    TableMessageHandler(ViewObjectManager& views, TableFactories& tables) : views_(views), tables_(tables) {}
    // Text that is not a JSON object is ignored; a "clientID" that is missing or no 64-bit
    // integer is taken as -1.
    void handleMessage(const std::u16string& message) override;
    // The messages received, as UTF-8, in order (tests and the host program): the latest ones
    // only, so that the record never grows without limit.
    std::vector<std::string> received() const;

private:
    ViewObjectManager& views_;
    TableFactories& tables_;
    mutable std::mutex mutex_;
    std::deque<std::string> received_;
};

} // namespace ovi
