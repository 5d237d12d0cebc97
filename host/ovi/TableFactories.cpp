#include "ovi/TableFactories.hpp"

#include <dlfcn.h>

namespace ovi {

namespace {
constexpr std::size_t WithoutFactoryLimit = 1000;

TableFactory findGlobally(const std::string& storeHandler) {
    return reinterpret_cast<TableFactory>(dlsym(RTLD_DEFAULT, TableFactories::factorySymbol(storeHandler).c_str()));
}
} // namespace

TableFactories::TableFactories() : finder_(&findGlobally) {}
TableFactories::~TableFactories() = default;

std::string TableFactories::factorySymbol(const std::string& storeHandler) {
    // The mangled name holds the length before the name, and "v" stands for no parameters:
    // "makeTable" gives "_Z9makeTablev".
    return "_Z" + std::to_string(storeHandler.size()) + storeHandler + "v";
}

TableFactories::Finder TableFactories::setFinder(Finder finder) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(finder_, finder);
    withoutFactory_.clear();
    return finder;
}

std::shared_ptr<Table> TableFactories::tableFor(const std::string& storeHandler) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = tables_.find(storeHandler);
    if (found != tables_.end()) return found->second;
    if (storeHandler.empty() || !finder_ || withoutFactory_.count(storeHandler)) return nullptr;
    const TableFactory factory = finder_(storeHandler);
    if (!factory) {
        // Views may name any text; the record stays small.
        if (withoutFactory_.size() >= WithoutFactoryLimit) withoutFactory_.clear();
        withoutFactory_.insert(storeHandler);
        return nullptr;
    }
    std::shared_ptr<Table> table(factory());
    if (table) tables_[storeHandler] = table;
    return table;
}

void TableFactories::clear() {
    std::map<std::string, std::shared_ptr<Table>> tables;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tables.swap(tables_);
        withoutFactory_.clear();
    }
}

} // namespace ovi
