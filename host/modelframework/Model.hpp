#pragma once

#include "datadictionary/CallbackSet.hpp"
#include "kdhost/Export.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zf::zero {

// Something a model holds: its top-level elements and the elements of a change report.
class KDHOST_API Element {
public:
    virtual ~Element();
};
using ElementPtr = std::shared_ptr<Element>;

// The model framework's change report: three lists of changed elements, in this order:
// added, modified, removed.
struct KDHOST_API ChangeReport {
    std::vector<ElementPtr> lists[3];
};

class Model;

class KDHOST_API Listener {
public:
    virtual ~Listener();
    // The model goes away while the listener is still added to it.
    virtual void detach(const Model& model) = 0;
};

// A counted reference to a model; copies share the model.
class KDHOST_API Model {
public:
    class KDHOST_API Impl {
    public:
        Impl();
        ~Impl();

        // Adds a listener whose non-virtual modelDictionaryChangeHandler receives every report.
        template <class L>
        void addDeepListener(L* listener) {
            addHandler(listener, [listener](const std::shared_ptr<ChangeReport>& report) {
                listener->modelDictionaryChangeHandler(report);
            });
        }
        void removeListener(Listener* listener);
        std::size_t listenerCount() const;

        std::vector<ElementPtr> getTopLevelElements() const;
        void setTopLevelElements(std::vector<ElementPtr> elements);
        // Delivers a report to every listener, on the calling thread, outside the model's lock.
        void notify(const std::shared_ptr<ChangeReport>& report);

        // The model goes away: every listener is told so (outside the model's lock), then
        // removed. A listener removed on another thread meanwhile is not told, or, while it is
        // being told, its removal waits until the telling has returned.
        void detachAll(const Model& model);

    private:
        using Handler = std::function<void(const std::shared_ptr<ChangeReport>&)>;
        void addHandler(Listener* listener, Handler handler);
        mutable std::mutex mutex_;
        kdstore::CallbackSet<Listener*, Handler> listeners_;
        std::vector<ElementPtr> topLevel_;
    };

    Model() = default;
    explicit Model(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

    Impl* operator->() const { return impl_.get(); }
    Impl* get() const { return impl_.get(); }
    explicit operator bool() const { return static_cast<bool>(impl_); }
    bool operator==(const Model& other) const { return impl_ == other.impl_; }
    long useCount() const { return impl_.use_count(); }

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace zf::zero
