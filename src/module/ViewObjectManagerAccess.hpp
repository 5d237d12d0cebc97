#pragma once

#include <boost/noncopyable.hpp>

namespace ovi {
class ViewObjectManager;
}

namespace zeltoapp {

// Process-wide access to the table framework's view-object manager, which the framework owns.
class ViewObjectManagerAccess : private boost::noncopyable {
public:
    // Created on the first call.
    static ViewObjectManagerAccess& getInstance();
    // The at-exit deleter; does nothing when the holder was never made.
    static void destroyInstance();

    ovi::ViewObjectManager* viewObjectManager() const;

private:
    ViewObjectManagerAccess() = default;
};

} // namespace zeltoapp
