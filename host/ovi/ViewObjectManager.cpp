#include "ovi/ViewObjectManager.hpp"

#include "cmddistributor/CmdDistributor.hpp"

#include <algorithm>

namespace ovi {

namespace {

// Rows that give the answer made from those entries: the same source identifiers and flags in the
// same order.
bool listedAs(const boost::ptr_vector<RowObject>& rows, const std::vector<ViewRows::Listed>& listed) {
    return std::equal(rows.begin(), rows.end(), listed.begin(), listed.end(),
                      [](const RowObject& row, const ViewRows::Listed& entry) {
                          return row.getSourceID() == entry.sourceID && row.getRowFlagA() == entry.flagA &&
                                 row.getRowFlagB() == entry.flagB;
                      });
}

} // namespace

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
    Rows dropped;
    std::shared_ptr<Table> replaced;
    std::lock_guard<std::mutex> lock(mutex_);
    View& view = views_[clientID];
    view.storeHandler = storeHandler;
    replaced.swap(view.table);
    view.table = std::move(table);
    dropRows(clientID, dropped);
}

void ViewObjectManager::unregisterView(long clientID) {
    Rows dropped;
    std::shared_ptr<Table> replaced;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = views_.find(clientID);
    if (found != views_.end()) {
        replaced.swap(found->second.table);
        views_.erase(found);
    }
    dropRows(clientID, dropped);
}

// Hands the view's rows to the caller, who lets them go after the lock: a table's rows may be many.
void ViewObjectManager::dropRows(long clientID, Rows& dropped) {
    const auto found = rows_.find(clientID);
    if (found == rows_.end()) return;
    dropped.swap(found->second);
    rows_.erase(found);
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
    auto list = std::make_shared<ViewRows>();
    list->rows.reserve(rows.size());
    for (auto& row : rows) {
        list->rows.push_back(new RowObject(std::move(row)));
        list->rows.back().setSourceID(static_cast<int>(list->rows.size() - 1));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    rows_[clientID].swap(list);
}

ViewObjectManager::Rows ViewObjectManager::refreshRows(long clientID) {
    std::shared_ptr<Table> table;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto view = views_.find(clientID);
        if (view != views_.end()) table = view->second.table;
        if (!table) {
            const auto found = rows_.find(clientID);
            return found == rows_.end() ? std::make_shared<ViewRows>() : found->second;
        }
    }
    // The table's request takes the client's lock and waits for the command thread: not under ours.
    auto list = std::make_shared<ViewRows>();
    table->getRows(list->rows, clientID);
    Rows replaced;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = rows_.find(clientID);
        if (found != rows_.end()) replaced = found->second;
    }
    // Compared outside our lock, since the rows may be many.
    if (replaced) {
        std::lock_guard<std::mutex> listing(replaced->listedMutex);
        if (replaced->listed && listedAs(list->rows, replaced->listedFrom)) {
            list->listed = replaced->listed;
            list->listedFrom = replaced->listedFrom;
        }
    }
    replaced = list;
    std::lock_guard<std::mutex> lock(mutex_);
    // A view unregistered meanwhile keeps no rows.
    if (views_.count(clientID)) rows_[clientID].swap(replaced);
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

// Without the cells' lock: a row's handle never changes, and the look-up may run on the command
// thread while a cell request of the view waits for it.
std::vector<ObjectRef> ViewObjectManager::rowsAt(long clientID, int, int rowIndex) {
    const Rows rows = rowsOf(clientID);
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= rows->rows.size()) return {};
    return {rows->rows[static_cast<std::size_t>(rowIndex)].objectRef()};
}

} // namespace ovi
