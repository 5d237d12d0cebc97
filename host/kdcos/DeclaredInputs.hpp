#pragma once

#include "kdcos/ClassSystem.hpp"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct kdxArray;

namespace kdcos {

// The inputs of a call in the form their declared types ask for: an "int64 scalar" is passed
// as the integer itself, an "asciiString" as a NUL-terminated narrow string, anything else as
// the host array. Inputs beyond the signature stay host arrays.
class DeclaredInputs {
public:
    DeclaredInputs(const COSMethodSignature* signature, const std::vector<const kdxArray*>& inputs);
    const kdxArray** data() { return passed_.data(); }
    int size() const { return static_cast<int>(passed_.size()); }

private:
    std::deque<std::int64_t> integers_;
    std::deque<std::string> texts_;
    std::vector<const kdxArray*> passed_;
};

} // namespace kdcos
