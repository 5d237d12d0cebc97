/*
 * Holds a lazily created process-wide object that looks up the framework's view-object manager
 * afresh on each request.
 */
#include "module/ViewObjectManagerAccess.hpp"

#include "ovi/Ovi.hpp"

#include <boost/thread/once.hpp>

#include <atomic>

namespace zeltoapp {

namespace {
boost::once_flag instanceOnce = BOOST_ONCE_INIT;
std::atomic<ViewObjectManagerAccess*> instance{nullptr};
} // namespace

ViewObjectManagerAccess& ViewObjectManagerAccess::getInstance() {
    boost::call_once(instanceOnce, [] { instance = new ViewObjectManagerAccess(); });
    return *instance;
}

// The exchange makes a repeated call delete null. The once flag stays spent, so getInstance must
// not be called afterwards.
void ViewObjectManagerAccess::destroyInstance() { delete instance.exchange(nullptr); }

ovi::ViewObjectManager* ViewObjectManagerAccess::viewObjectManager() const {
    return ovi::OVIInstance::getInstance()->getViewObjectManager();
}

} // namespace zeltoapp
