#pragma once

#include <boost/signals2/connection.hpp>

#include <functional>
#include <memory>
#include <string>

namespace zeltoapp {

// A table's connection to the option-list change signal. The signal may be emitting on another
// thread while the table is destroyed, and disconnecting does not wait for a slot already
// running there: the subscription's destruction does, so no slot runs on a destroyed table.
// A slot that destroys its own table on the same thread is not waited for.
class OptionListSubscription {
public:
    using Slot = std::function<void(const long& clientID, const std::string& listName)>;

    explicit OptionListSubscription(Slot slot);
    ~OptionListSubscription();

    OptionListSubscription(const OptionListSubscription&) = delete;
    OptionListSubscription& operator=(const OptionListSubscription&) = delete;

private:
    struct Calls;
    std::shared_ptr<Calls> calls;
    boost::signals2::connection connection;
};

} // namespace zeltoapp
