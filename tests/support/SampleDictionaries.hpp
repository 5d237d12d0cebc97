#pragma once

#include <string>

namespace kdtest {

// Two linked dictionary files and two models: "plant.vndd" links "common.vndd" as "shared";
// model "plant_model" (handle 101) holds "plant_model.kmdl", which links "plant.vndd";
// model "other_model" (handle 202) holds "other_model.kmdl" with no links; models
// "base_model_a" (303) and "base_model_b" (304) link "plant.vndd" under "base", a name that
// sorts before "local", so their source file is "plant.vndd".
const std::string& sampleDictionariesJson();

// Loads the sample into the repository and defines its models; forgets them on destruction.
class SampleDictionaries {
public:
    SampleDictionaries();
    ~SampleDictionaries();
};

} // namespace kdtest
