#pragma once

#include "kdhost/Export.hpp"

#include <atomic>
#include <string>
#include <vector>

// One switch of the host's feature registry. Every switch registers by name on construction
// and leaves the registry on destruction; its value is read anew at every use.
class KDHOST_API VnFeature {
public:
    using ChangeCallback = void (*)(int newValue);

    VnFeature(const char* name, const char* description, const char* sourceFile, const char* owner,
              int number, int defaultValue, ChangeCallback onChange);
    ~VnFeature();
    VnFeature(const VnFeature&) = delete;
    VnFeature& operator=(const VnFeature&) = delete;

    int value() const { return value_.load(); }
    operator int() const { return value(); }
    // Stores the value, then tells the change callback.
    void set(int newValue);
    void reset() { set(defaultValue_); }

    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }
    const std::string& sourceFile() const { return sourceFile_; }
    const std::string& owner() const { return owner_; }
    int number() const { return number_; }
    int defaultValue() const { return defaultValue_; }

    // The registered switch of that name (the latest to register it), or null.
    static VnFeature* find(const std::string& name);
    static std::vector<std::string> registeredNames();

private:
    std::string name_;
    std::string description_;
    std::string sourceFile_;
    std::string owner_;
    int number_;
    int defaultValue_;
    ChangeCallback onChange_;
    std::atomic<int> value_;
};

// The host's own switches that plug-ins read, registered when the host library loads.
KDHOST_API extern VnFeature* VNFEAT_AutoDataInitForZeltoDataGroup;
KDHOST_API extern VnFeature* VNFEAT_PointerAccessForZeltoDataGroup;
KDHOST_API extern VnFeature* VNFEAT_PreserveDimensionsInDataDictionary;
KDHOST_API extern VnFeature* VNFEAT_EnableFileControlForVantixFcns;
