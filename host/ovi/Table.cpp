/*
 * Gives a table provider its default behaviour: no columns, no rows, no cells, and hooks that do
 * nothing. A derived table overrides the calls it supports, and the framework can make the others
 * without checking first. Most defaults are therefore empty values rather than errors.
 */
#include "ovi/Table.hpp"

namespace ovi {

Table::Table() = default;
Table::~Table() = default;

void Table::registerClient(const Poco::JSON::Object&) {}
void Table::unregisterClient(const Poco::JSON::Object&) {}
void Table::removeClient(const long&) {}
// The vector is copied but its shared pointers are not deep copies, so callers hold the same
// column objects as the table. Nothing here adds to columns_, so a table with columns has to
// override this.
Table::Columns Table::getColumns(const long&) { return columns_; }
Table::Columns Table::getColumnsWithoutClientID() { return columns_; }

// Returns a reference, so the string is static and outlives the call.
const std::string& Table::getCacheKey() {
    static const std::string key;
    return key;
}

bool Table::tableFlagA(const long&) { return false; }
bool Table::tableFlagB(const long&) { return false; }
bool Table::tableFlagC(const long&) { return false; }
bool Table::isPrimarySelectionEnabled() { return false; }
bool Table::tableFlagD(const long&) { return false; }
bool Table::tableFlagE(const long&) { return false; }
// Leaves the list as it was passed in, so a view of such a table shows no rows.
void Table::getRows(boost::ptr_vector<RowObject>&, const long&) {}
void Table::tableHookA(const long&) {}
void Table::tableHookB(const long&) {}
// Touches no marshaller, so the rows keep the cells they had before the call.
void Table::fillRows(const std::vector<int>&, const long&, const Columns&, boost::ptr_map<const int, SourceMarshaller>&) {}
bool Table::tableFlagF(const long&) { return false; }
bool Table::tableFlagG(const long&) { return false; }
void Table::getSearchQueryBuilders(const Poco::JSON::Object&, boost::ptr_vector<Criterion>&) {}

std::vector<std::u16string> Table::getAutoSavedSearchStrings(const Poco::SharedPtr<Poco::JSON::Object>&,
                                                             const std::u16string&, int) {
    return {};
}

// A new array on each call: callers get an empty list, not null, and may change it.
Poco::JSON::Array::Ptr Table::getSearchHistory() { return new Poco::JSON::Array; }
void Table::saveSearchHistory(const Poco::SharedPtr<Poco::JSON::Object>&) {}
void Table::deleteSearch(const Poco::SharedPtr<Poco::JSON::Object>&) {}
// Unlike the search history, this default is null, so callers have to test it.
SearchCacheWriter* Table::getSearchCacheWriter(const long&) { return nullptr; }
std::string Table::getTableStoreName() const { return {}; }
bool Table::recordExpanded() const { return false; }
int Table::getOVIRole(const long&) const { return 0; }
// The only yes-or-no default that is true.
bool Table::hasTopLevelRow(const long&) const { return true; }
void Table::getDefaultSortColumns(const long&, std::vector<int>&) {}
void Table::addTableRelatedInfo(const long&, Poco::SharedPtr<Poco::JSON::Object>, const HierarchyObj&) {}
void Table::onGetRows(boost::ptr_vector<HierarchyObj>&) {}
void Table::onDeleteRows(const std::vector<int>&) {}

} // namespace ovi
