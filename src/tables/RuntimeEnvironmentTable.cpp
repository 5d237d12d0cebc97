/*
 * Builds the runtime-environment table with a name, a header file name and the source text as its
 * columns. The factory collects them in a builder and the table's base does the reading of rows
 * and cells. The cache key, the search filter and the adapter's converter are what this table
 * supplies itself.
 */
#include "tables/RuntimeEnvironmentTable.hpp"

#include "tables/ColumnListBuilder.hpp"

#include "i18n/MessageCatalog.hpp"

namespace zeltoapp {

namespace {

// The row adapter's converter, built when the library loads.
const kdl::i18n::codecvt_ustring_to_string rowTextConverter("UTF-8");

using VM = RuntimeEnvironmentVM;
struct RuntimeEnvironmentNameColumnTag { static constexpr const char* field = "Name"; };
struct RuntimeEnvironmentHeaderFileNameColumnTag { static constexpr const char* field = "HeaderFileName"; };
} // namespace

const std::string& RuntimeEnvironmentTable::getCacheKey() {
    // Static, because the caller receives a reference that must outlive the call.
    static const std::string key = "table.RuntimeEnvironmentDDCachedValues";
    return key;
}

void RuntimeEnvironmentTable::getSearchQueryBuilders(const Poco::JSON::Object& request,
                                                     boost::ptr_vector<ovi::Criterion>& criteria) {
    // Ownership of the new criterion passes to the list.
    criteria.push_back(new ovi::VisibleTextCriterion(request));
}

// The traits declare this function and each table's unit defines its own, so the adapter template
// gets the converter built here.
const kdl::i18n::codecvt_ustring_to_string& ZeltoDataDataDictionaryTraits<RuntimeEnvironmentVM>::converter() {
    return rowTextConverter;
}

} // namespace zeltoapp

ovi::Table* zeltodata_runtime_environment_table() {
    using namespace zeltoapp;
    ColumnListBuilder builder;
    builder.addColumn<RuntimeEnvironmentNameColumnTag, VM>(
        {"Name", 15, 17, "validationtextbox", "RuntimeEnvironmentNameColumn", noOptions(), true});
    builder.addColumn<RuntimeEnvironmentHeaderFileNameColumnTag, VM>(
        {"HeaderFileName", 25, 25, "validationtextbox", "RuntimeEnvironmentHeaderFileNameColumn", noOptions(), true});
    builder.addColumn<ZeltoDataSourceColumnTag, VM>({"Source", 20, 15, "sourcetext", "ZeltoDataSourceColumn", noOptions(), true});
    return new RuntimeEnvironmentTable(builder.columns);
}
