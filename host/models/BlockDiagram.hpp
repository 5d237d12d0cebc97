#pragma once

#include "datadictionary/DictionaryStore.hpp"
#include "kdhost/Export.hpp"

#include <memory>
#include <string>

// A loaded model of the modelling environment, with the dictionary it holds for itself.
class KDHOST_API VNRootBD {
public:
    VNRootBD(std::string name, double handle, std::shared_ptr<kdstore::Dictionary> dictionary);
    double getHandle() const { return handle_; }
    const std::string& name() const { return name_; }
    // The model's file, which is also the path of its own dictionary.
    std::u16string filePath() const;
    const std::shared_ptr<kdstore::Dictionary>& dictionary() const { return dictionary_; }

private:
    std::string name_;
    double handle_;
    std::shared_ptr<kdstore::Dictionary> dictionary_;
};

class KDHOST_API vnBlockDiagramSet {
public:
    // The model of that handle, or null (never for 0.0 or NaN).
    static VNRootBD* handleToBlockDiagram(double handle);
    // Defines a model; a handle of 0 picks a fresh one, above every handle given below 2^53
    // (std::overflow_error when none is left there). Returns the model.
    static VNRootBD* addModel(const std::string& name, double handle, std::shared_ptr<kdstore::Dictionary> dictionary);
    static void closeModel(double handle);
    static void clear();
};
