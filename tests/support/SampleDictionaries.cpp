/*
 * Supplies one fixed JSON text of dictionaries and models, and a guard object that loads it into
 * the process-wide repository and empties that again. Tests hold the guard for as long as they
 * need the data. As the stores are shared, two guards alive at once would work on the same data,
 * and the first one destroyed would clear it for both.
 */
#include "support/SampleDictionaries.hpp"

#include "datadictionary/DictionaryStore.hpp"
#include "models/BlockDiagram.hpp"

namespace kdtest {

const std::string& sampleDictionariesJson() {
    // Links form a chain: plant_model reaches common.vndd through plant.vndd, two steps away.
    // Within plant.vndd, ExportedGlobal names the memory section FastRam, which is an entry of the
    // same file, while no entry names SlowFlash. The "Inputs" constraint lists two of the three
    // storage classes and leaves out ImportedGlobal. Each entry has its own uuid, so a lookup by
    // uuid finds one entry at most; keep that when adding more.
    static const std::string json = R"({
  "dictionaries": [
    {"path": "plant.vndd", "links": {"shared": "common.vndd"},
     "entries": [
       {"section": "Zelto_Data.StorageClasses", "class": "StorageClass",
        "uuid": "11111111-1111-4111-8111-111111111111",
        "properties": {"DisplayName": "ExportedGlobal", "Scope": "Exported", "MemorySection": "FastRam"}},
       {"section": "Zelto_Data.StorageClasses", "class": "StorageClass",
        "uuid": "11111111-1111-4111-8111-111111111112",
        "properties": {"DisplayName": "ImportedGlobal", "Scope": "Imported"}},
       {"section": "Zelto_Data.StorageClasses", "class": "StorageClass",
        "uuid": "11111111-1111-4111-8111-111111111113",
        "properties": {"DisplayName": "Calibration", "Scope": "Exported"}},
       {"section": "Zelto_Data.MemorySections", "class": "MemorySection",
        "uuid": "22222222-2222-4222-8222-222222222221",
        "properties": {"DisplayName": "FastRam"}},
       {"section": "Zelto_Data.MemorySections", "class": "MemorySection",
        "uuid": "22222222-2222-4222-8222-222222222222",
        "properties": {"DisplayName": "SlowFlash"}}
     ],
     "constraints": {"Inputs": ["Calibration", "ExportedGlobal"]}},
    {"path": "common.vndd",
     "entries": [
       {"section": "Zelto_Data.StorageClasses", "class": "StorageClass",
        "uuid": "33333333-3333-4333-8333-333333333331",
        "properties": {"DisplayName": "SharedGlobal"}}
     ]}
  ],
  "models": [
    {"name": "plant_model", "handle": 101,
     "dictionary": {"path": "plant_model.kmdl", "links": {"shared": "plant.vndd"},
       "entries": [
         {"section": "Zelto_Data.StorageClasses", "class": "StorageClass",
          "uuid": "44444444-4444-4444-8444-444444444441",
          "properties": {"DisplayName": "ModelLocal"}}
       ]}},
    {"name": "other_model", "handle": 202,
     "dictionary": {"path": "other_model.kmdl", "entries": []}},
    {"name": "base_model_a", "handle": 303,
     "dictionary": {"path": "base_model_a.kmdl", "links": {"base": "plant.vndd"}, "entries": []}},
    {"name": "base_model_b", "handle": 304,
     "dictionary": {"path": "base_model_b.kmdl", "links": {"base": "plant.vndd"}, "entries": []}}
  ]
})";
    return json;
}

SampleDictionaries::SampleDictionaries() { kdstore::Repository::instance().loadText(sampleDictionariesJson()); }

SampleDictionaries::~SampleDictionaries() {
    // Models and dictionaries are kept in two separate stores. Clearing just one would leave
    // sample data behind for the next test.
    vnBlockDiagramSet::clear();
    kdstore::Repository::instance().clear();
}

} // namespace kdtest
