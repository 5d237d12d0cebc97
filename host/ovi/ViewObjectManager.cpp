#include "ovi/Ovi.hpp"

namespace ovi {

ObjectRef::ObjectRef() : properties_(std::make_shared<Properties>()) {}

void ObjectRef::setPropertyStdString(const std::string& property, const std::string& value) {
    std::lock_guard<std::mutex> lock(properties_->mutex);
    properties_->values[property] = value;
}

std::string ObjectRef::getPropertyStdString(const std::string& property) const {
    std::lock_guard<std::mutex> lock(properties_->mutex);
    const auto found = properties_->values.find(property);
    return found == properties_->values.end() ? std::string() : found->second;
}

void ViewObjectManager::registerView(long clientID, const std::string& storeHandler) {
    std::lock_guard<std::mutex> lock(mutex_);
    views_[clientID] = storeHandler;
}

void ViewObjectManager::unregisterView(long clientID) {
    std::lock_guard<std::mutex> lock(mutex_);
    views_.erase(clientID);
    rows_.erase(clientID);
}

bool ViewObjectManager::hasView(long clientID) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return views_.count(clientID) != 0;
}

std::string ViewObjectManager::storeHandlerOf(long clientID) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = views_.find(clientID);
    return found == views_.end() ? std::string() : found->second;
}

std::vector<long> ViewObjectManager::views() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<long> clients;
    for (const auto& view : views_) clients.push_back(view.first);
    return clients;
}

void ViewObjectManager::setRows(long clientID, std::vector<ObjectRef> rows) {
    std::lock_guard<std::mutex> lock(mutex_);
    rows_[clientID] = std::move(rows);
}

std::vector<ObjectRef> ViewObjectManager::rowsAt(long clientID, int, int rowIndex) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = rows_.find(clientID);
    if (found == rows_.end() || rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= found->second.size())
        return {};
    return {found->second[static_cast<std::size_t>(rowIndex)]};
}

} // namespace ovi
