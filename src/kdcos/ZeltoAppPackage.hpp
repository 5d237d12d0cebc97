#pragma once

#include "kdcos/ClassSystem.hpp"
#include "kdcos/HostAllocated.hpp"

#include <string>

namespace zeltoapp::mi {

// One level of a package path that the module creates when the host lacks it.
class GenericPackageInfo : public kdcos::COSPackageInfo, public HostAllocated {
public:
    explicit GenericPackageInfo(std::string name) : name(std::move(name)) {}
    const char* getName() const override { return name.c_str(); }
    void defineMembers(kdcos::COSPackage&) override {}

private:
    std::string name;
};

// The package "app" under "vantixzelto.internal": seven functions and the listener class.
class ZeltoAppPackage : public kdcos::COSPackageInfo, public HostAllocated {
public:
    const char* getName() const override { return "app"; }
    void defineMembers(kdcos::COSPackage& package) override;
};

} // namespace zeltoapp::mi
