#pragma once

#include "kdhost/Export.hpp"
#include "ovi/Table.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace ovi {

// The framework's tables, one per store handler, each made by the factory of that name the
// first time a view names it and kept from then on.
class KDHOST_API TableFactories {
public:
    using Finder = std::function<TableFactory(const std::string& storeHandler)>;

    TableFactories();
    ~TableFactories();

    // Where factories are found; by default among the symbols the process has loaded globally,
    // under the C++ name of a function without parameters. Returns the finder it replaces; the
    // names it found nothing for are looked up again.
    Finder setFinder(Finder finder);
    // The table of the store handler; null when no factory has that name.
    std::shared_ptr<Table> tableFor(const std::string& storeHandler);
    // Destroys the tables made so far (tests).
    void clear();

    // The symbol of a C++ function without parameters of that name.
    static std::string factorySymbol(const std::string& storeHandler);

private:
    std::mutex mutex_;
    Finder finder_;
    std::map<std::string, std::shared_ptr<Table>> tables_;
    // Names the finder found no factory for, so that a view naming one again looks up no symbol.
    std::set<std::string> withoutFactory_;
};

} // namespace ovi
