/*
 * Keeps the registered views with their tables and the rows last obtained for each, and implements
 * the property handle those rows carry. Rows are fetched from the table on first use and then
 * served from the store until a refresh, a new registration or an unregistration. One mutex guards
 * both maps and is released before a table is called. Results are shared pointers or copies, so
 * they stay valid after the lock is gone.
 */
#include "ovi/ViewObjectManager.hpp"

#include "cmddistributor/CmdDistributor.hpp"

namespace ovi {

// Each new handle starts its own property set; copying a handle shares the set.
ObjectRef::ObjectRef() : properties_(std::make_shared<Properties>()) {}

void ObjectRef::setPropertyStdString(const std::string& property, const std::string& value) {
    // Checked before anything changes. Reading has no such check, so the properties have their own
    // mutex.
    cmddistributor::requireCommandThread("ovi::ObjectRef::setPropertyStdString");
    std::lock_guard<std::mutex> lock(properties_->mutex);
    properties_->values[property] = value;
}

std::string ObjectRef::getPropertyStdString(const std::string& property) const {
    std::lock_guard<std::mutex> lock(properties_->mutex);
    const auto found = properties_->values.find(property);
    // A property never set and one set to empty text look the same to the caller.
    return found == properties_->values.end() ? std::string() : found->second;
}

void ViewObjectManager::registerView(long clientID, const std::string& storeHandler, std::shared_ptr<Table> table) {
    std::lock_guard<std::mutex> lock(mutex_);
    views_[clientID] = View{storeHandler, std::move(table)};
    // The old rows came from the earlier registration; without this, rowsOf would go on serving
    // them instead of asking the new table.
    rows_.erase(clientID);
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
    return found == views_.end() ? std::string() : found->second.storeHandler;
}

std::vector<long> ViewObjectManager::views() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<long> clients;
    for (const auto& view : views_) clients.push_back(view.first);
    return clients;
}

std::shared_ptr<Table> ViewObjectManager::tableOf(long clientID) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = views_.find(clientID);
    // The copied pointer keeps the table usable even if the view is unregistered right after.
    return found == views_.end() ? nullptr : found->second.table;
}

void ViewObjectManager::setRows(long clientID, std::vector<ObjectRef> rows) {
    auto list = std::make_shared<boost::ptr_vector<RowObject>>();
    for (auto& row : rows) {
        list->push_back(new RowObject(std::move(row)));
        // The source identifier is the row's position, so three rows get 0, 1 and 2.
        list->back().setSourceID(static_cast<int>(list->size() - 1));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    rows_[clientID] = std::move(list);
}

ViewObjectManager::Rows ViewObjectManager::refreshRows(long clientID) {
    const std::shared_ptr<Table> table = tableOf(clientID);
    if (!table) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = rows_.find(clientID);
        // The empty list is not stored, so a view that gets a table later is still asked for its
        // rows.
        return found == rows_.end() ? std::make_shared<boost::ptr_vector<RowObject>>() : found->second;
    }
    // The table's request takes the client's lock and waits for the command thread: not under ours.
    auto list = std::make_shared<boost::ptr_vector<RowObject>>();
    // Two refreshes of one view may overlap here; the one that stores last decides which rows are
    // kept.
    table->getRows(*list, clientID);
    std::lock_guard<std::mutex> lock(mutex_);
    // A view unregistered meanwhile keeps no rows.
    if (views_.count(clientID)) rows_[clientID] = list;
    // The caller gets the fetched rows even when they were not kept.
    return list;
}

ViewObjectManager::Rows ViewObjectManager::rowsOf(long clientID) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = rows_.find(clientID);
        // The lock ends with this block, because refreshRows takes the same mutex, which is not
        // recursive.
        if (found != rows_.end()) return found->second;
    }
    return refreshRows(clientID);
}

// The table type has no influence on the result. With three rows, index 2 gives the last one and 3
// gives none.
std::vector<ObjectRef> ViewObjectManager::rowsAt(long clientID, int, int rowIndex) {
    const Rows rows = rowsOf(clientID);
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= rows->size()) return {};
    // The handle is a copy that shares its properties with the kept row, so a property set through
    // it is seen by later look-ups of that row.
    return {(*rows)[static_cast<std::size_t>(rowIndex)].objectRef()};
}

} // namespace ovi
