/*
 * Builds the function-class table. The factory gathers column descriptions in a builder and hands
 * the finished list to a new table, whose base classes keep it and read rows and cells on request.
 * The constructor names the option list the table depends on, and the trait specialization
 * supplies the text converter its row adapter uses.
 */
#include "tables/FunctionClassTable.hpp"

#include "features/VnFeature.hpp"
#include "module/FeatureSwitches.hpp"
#include "tables/ColumnListBuilder.hpp"

#include "i18n/MessageCatalog.hpp"

namespace zeltoapp {

namespace {

// The row adapter's converter, built when the library loads.
const kdl::i18n::codecvt_ustring_to_string rowTextConverter("UTF-8");

using VM = FunctionClassVM;
// A column instantiated on one of these tags asks the row adapter for the property named in its
// field, so the string must match the stored property name.
struct FunctionClassNameColumnTag { static constexpr const char* field = "Name"; };
struct FunctionClassFunctionNameColumnTag { static constexpr const char* field = "FunctionName"; };
struct FunctionClassMemorySectionColumnTag { static constexpr const char* field = "MemorySection"; };
struct FunctionClassHeaderFileColumnTag { static constexpr const char* field = "HeaderFile"; };
struct FunctionClassDefinitionFileColumnTag { static constexpr const char* field = "DefinitionFile"; };
} // namespace

// The first group of list names stays empty here, whereas the storage-class table fills both
// groups.
FunctionClassTable::FunctionClassTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns)
    : OptionListTable(columns, {{}, {"MemorySection"}}) {}

const std::string& FunctionClassTable::getCacheKey() {
    static const std::string key = "table.FunctionClassDDCachedValues";
    return key;
}

// Returns a reference to a namespace-scope object, so it must not be called before this unit's
// static initialization has run.
const kdl::i18n::codecvt_ustring_to_string& ZeltoDataDataDictionaryTraits<FunctionClassVM>::converter() {
    return rowTextConverter;
}

} // namespace zeltoapp

ovi::Table* zeltodata_function_class_table() {
    using namespace zeltoapp;
    ColumnListBuilder builder;
    builder.addColumn<FunctionClassNameColumnTag, VM>(
        {"Name", 15, 20, "validationtextbox", "FunctionClassNameColumn", noOptions(), true});
    builder.addColumn<FunctionClassFunctionNameColumnTag, VM>(
        {"FunctionName", 15, 20, "validationtextbox", "FunctionClassFunctionNameColumn", noOptions(), true});
    builder.addColumn<FunctionClassMemorySectionColumnTag, VM>(
        {"MemorySection", 15, 20, "optionlist", "FunctionClassMemorySectionColumn", noOptions(), true});
    // The switch is read once per table: the two file columns are in the list from the start or
    // not at all.
    if (isOnWhenPositive(VNFEAT_EnableFileControlForVantixFcns)) {
        builder.addColumn<FunctionClassHeaderFileColumnTag, VM>(
            {"HeaderFile", 15, 20, "textbox", "ZeltoGroupHeaderFileColumn", noOptions(), true});
        builder.addColumn<FunctionClassDefinitionFileColumnTag, VM>(
            {"DefinitionFile", 15, 20, "textbox", "ZeltoGroupDefinitionFileColumn", noOptions(), true});
    }
    builder.addColumn<ZeltoDataSourceColumnTag, VM>({"Source", 20, 15, "sourcetext", "ZeltoDataSourceColumn", noOptions(), true});
    // Nothing here keeps the new table, so its lifetime is in the caller's hands.
    return new FunctionClassTable(builder.columns);
}
