#pragma once

#include "kdcos/ClassSystem.hpp"
#include "kdcos/HostAllocated.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace zeltoapp::mi {

// Base of the package's static functions: an interned host name and an owned signature.
class KDCOSMethodBase : public kdcos::COSMethodInfo, public HostAllocated {
public:
    ~KDCOSMethodBase() override;
    const char* getName() const override;
    const kdcos::COSMethodSignature* getSignature() const override { return signature; }
    bool isStatic() const override { return true; }

protected:
    explicit KDCOSMethodBase(const std::string& hostName);
    void setSignature(std::initializer_list<const char*> inputs, std::initializer_list<const char*> outputs);

private:
    kdcos::internal::InternedName name = nullptr;
    kdcos::COSMethodSignature* signature = nullptr;
};

// Inputs are passed in the form of their declared type: "int64 scalar" as the integer itself,
// "asciiString" as a NUL-terminated narrow string, "any" as a host array.
inline std::int64_t int64Input(const kdxArray* input) { return *reinterpret_cast<const std::int64_t*>(input); }
inline const char* asciiInput(const kdxArray* input) { return reinterpret_cast<const char*>(input); }

} // namespace zeltoapp::mi
