#include "kdcos/ClassSystem.hpp"

#include <algorithm>
#include <atomic>
#include <iostream>

namespace kdcos {

namespace {
std::uint64_t nextUdi() {
    // Starts at 1 so that 0 is not handed out.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}
} // namespace

COSInterface::COSInterface(std::string className, std::vector<std::string> baseClasses, void* native,
                           NativeDeleter deleter)
    : className_(std::move(className)), baseClasses_(std::move(baseClasses)), native_(native),
      deleter_(std::move(deleter)), udi_(nextUdi()) {}

COSInterface::~COSInterface() {
    // An exception leaving a destructor would end the process, so a failing deleter is only
    // reported.
    try {
        destroy();
    } catch (const std::exception& error) {
        std::cerr << "COSInterface: deleting a " << className_ << " failed: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "COSInterface: deleting a " << className_ << " failed" << std::endl;
    }
}

bool COSInterface::isInvalid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !valid_;
}

void* COSInterface::getNativeObject(internal::InternedName className) const {
    if (!className || !isA(*className)) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return valid_ ? native_ : nullptr;
}

bool COSInterface::isA(const std::string& className) const {
    if (className.empty()) return false;
    if (className == className_) return true;
    return std::find(baseClasses_.begin(), baseClasses_.end(), className) != baseClasses_.end();
}

void COSInterface::destroy() {
    void* native = nullptr;
    NativeDeleter deleter;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_) return;
        valid_ = false;
        std::swap(native, native_);
        std::swap(deleter, deleter_);
    }
    // Runs outside the lock, so a deleter that asks this handle for its state does not deadlock.
    if (deleter) deleter(native);
}

} // namespace kdcos
