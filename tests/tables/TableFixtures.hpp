/*
 * Supplies table tests with sample dictionaries as JSON text and with a small storage class table.
 * The table hands a finished column list to its base class when it is constructed, and each column
 * is bound at compile time to a tag type that carries its field name. The factory function at the
 * end wraps the table in the same form as the exported factories.
 */
#pragma once

#include "tables/ColumnListBuilder.hpp"
#include "tables/ZeltoDataTable.hpp"

#include <string>

namespace zeltoapp::tabletest {

// "rows.vndd" links "lib.vndd" as "shared"; its storage classes cover every kind of row.
inline const std::string& rowKindsJson() {
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. The shipping flag is the string "true" or "false", not a JSON boolean, and both
    // values occur on built-in entries. empty.vndd covers a dictionary without rows.
    static const std::string json = R"({
  "dictionaries": [
    {"path": "/p/rows.vndd", "links": {"shared": "lib.vndd"},
     "entries": [
       {"class": "MemorySection", "uuid": "55555555-5555-4555-8555-555555555550", "properties": {"DisplayName": "Fast"}},
       {"class": "StorageClass", "uuid": "55555555-5555-4555-8555-555555555551",
        "properties": {"DisplayName": "Own", "MemorySection": "Fast", "Scope": "Imported"}},
       {"class": "StorageClass", "uuid": "55555555-5555-4555-8555-555555555552", "builtin": true,
        "properties": {"DisplayName": "Shipped", "DataSource": "VendorPack", "isFromShippingContainer": "true"}},
       {"class": "StorageClass", "uuid": "55555555-5555-4555-8555-555555555553", "builtin": true,
        "properties": {"DisplayName": "BuiltinHere", "DataSource": "VendorPack", "isFromShippingContainer": "false"}},
       {"class": "LegacyStorageClass", "uuid": "55555555-5555-4555-8555-555555555554", "package": "OldPkg",
        "properties": {"DisplayName": "OldOne"}},
       {"class": "LegacyStorageClass", "uuid": "55555555-5555-4555-8555-555555555555", "package": "OldPkg",
        "builtin": true, "properties": {"DisplayName": "OldBuiltin"}}
     ]},
    {"path": "/q/lib.vndd",
     "entries": [
       {"class": "StorageClass", "uuid": "66666666-6666-4666-8666-666666666661", "properties": {"DisplayName": "Linked"}},
       {"class": "StorageClass", "uuid": "66666666-6666-4666-8666-666666666662", "builtin": true,
        "properties": {"DisplayName": "LinkedBuiltin", "DataSource": "LibPack", "isFromShippingContainer": "true"}}
     ]},
    {"path": "/p/empty.vndd", "entries": []}
  ]
})";
    return json;
}

// The tags are passed as types only and need no objects. Each field repeats the name given in the
// matching column description.
struct NameColumnTag {
    static constexpr const char* field = "Name";
};
struct ScopeColumnTag {
    static constexpr const char* field = "Scope";
};
struct MemorySectionColumnTag {
    static constexpr const char* field = "MemorySection";
};

// A storage-class table with four columns, as a table's factory would build it.
class TestStorageTable : public ZeltoDataTable<ZeltoGroupDataDictionaryVM> {
public:
    TestStorageTable() : ZeltoDataTable(buildColumns()) {}

    // Static because it runs before the base class exists, when no member of the object may be
    // used yet.
    static std::vector<boost::shared_ptr<ovi::ColumnObject>> buildColumns() {
        ColumnListBuilder builder;
        builder.addColumn<NameColumnTag, ZeltoGroupDataDictionaryVM>(
            {"Name", 15, 15, "validationtextbox", "ZeltoGroupDataDictionaryNameColumn", noOptions(), true});
        builder.addColumn<ScopeColumnTag, ZeltoGroupDataDictionaryVM>(
            {"Scope", 20, 10, "enumoption", "ZeltoGroupDataScopeColumn", noOptions(), false});
        // The only column here with a ready-made option: the list starts with None alone, without
        // asking a dictionary.
        builder.addColumn<MemorySectionColumnTag, ZeltoGroupDataDictionaryVM>(
            {"MemorySection", 15, 12, "optionlist", "ZeltoGroupDataDictionaryMemorySectionColumn",
             ovi::ColumnObject::getDropDownOption("MemorySection", std::vector<std::string>{"None"}), true});
        builder.addColumn<ZeltoDataSourceColumnTag, ZeltoGroupDataDictionaryVM>(
            {"Source", 20, 15, "sourcetext", "ZeltoDataSourceColumn", noOptions(), true});
        return builder.columns;
    }
};

// The caller owns the returned table. Being a plain function without parameters, it can be passed
// as a factory pointer.
inline ovi::Table* makeTestStorageTable() { return new TestStorageTable; }

} // namespace zeltoapp::tabletest
