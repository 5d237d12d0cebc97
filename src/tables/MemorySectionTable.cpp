/*
 * Builds the memory-section table, whose column list is fixed and involves no feature switch. The
 * factory fills a builder and passes its columns to the table, which inherits row and cell reading
 * from its base. What the table adds is its own cache key, a text filter for searches and the
 * converter that its row adapter fetches through the traits.
 */
#include "tables/MemorySectionTable.hpp"

#include "module/OptionLists.hpp"
#include "tables/ColumnListBuilder.hpp"

#include "i18n/MessageCatalog.hpp"

namespace zeltoapp {

namespace {

// The row adapter's converter, built when the library loads.
const kdl::i18n::codecvt_ustring_to_string rowTextConverter("UTF-8");

using VM = MemorySectionVM;
// The field strings are property names looked up at run time; a misspelt one would still compile.
struct MemorySectionNameColumnTag { static constexpr const char* field = "Name"; };
struct MemorySectionCommentColumnTag { static constexpr const char* field = "Comment"; };
struct MemorySectionStatementsSurroundColumnTag { static constexpr const char* field = "StatementsSurround"; };
struct MemorySectionPreStatementColumnTag { static constexpr const char* field = "PreStatement"; };
struct MemorySectionPostStatementColumnTag { static constexpr const char* field = "PostStatement"; };
} // namespace

// The function-local static is built on the first call and outlives it, so the returned reference
// stays valid.
const std::string& MemorySectionTable::getCacheKey() {
    static const std::string key = "table.MemorySectionDDCachedValues";
    return key;
}

void MemorySectionTable::getSearchQueryBuilders(const Poco::JSON::Object& request,
                                                boost::ptr_vector<ovi::Criterion>& criteria) {
    // The pointer container takes ownership of the criterion and deletes it with the list.
    criteria.push_back(new ovi::VisibleTextCriterion(request));
}

const kdl::i18n::codecvt_ustring_to_string& ZeltoDataDataDictionaryTraits<MemorySectionVM>::converter() {
    return rowTextConverter;
}

} // namespace zeltoapp

ovi::Table* zeltodata_memory_section_table() {
    using namespace zeltoapp;
    ColumnListBuilder builder;
    builder.addColumn<MemorySectionNameColumnTag, VM>(
        {"Name", 15, 17, "validationtextbox", "MemorySectionNameColumn", noOptions(), true});
    builder.addColumn<MemorySectionCommentColumnTag, VM>(
        {"Comment", 15, 17, "validationtextbox", "MemorySectionCommentColumn", noOptions(), true});
    // The one column here with a fixed set of choices: its options are handed over when the table
    // is built, while the others pass noOptions().
    builder.addColumn<MemorySectionStatementsSurroundColumnTag, VM>({"StatementsSurround", 15, 17, "enumoption",
                                                                     "MemorySectionStatementsSurroundColumn",
                                                                     getStatementsSurroundOptions(), true});
    builder.addColumn<MemorySectionPreStatementColumnTag, VM>(
        {"PreStatement", 15, 17, "validationtextbox", "MemorySectionPreStatementColumn", noOptions(), true});
    builder.addColumn<MemorySectionPostStatementColumnTag, VM>(
        {"PostStatement", 15, 17, "validationtextbox", "MemorySectionPostStatementColumn", noOptions(), true});
    // Source cells do not go through the adapter: getCellValue() recognizes this shared tag and
    // returns the entry's display name.
    builder.addColumn<ZeltoDataSourceColumnTag, VM>({"Source", 20, 15, "sourcetext", "ZeltoDataSourceColumn", noOptions(), true});
    return new MemorySectionTable(builder.columns);
}
