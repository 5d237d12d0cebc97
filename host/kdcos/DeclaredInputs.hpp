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
// the host array. Inputs beyond the signature stay host arrays. An input that cannot take its
// declared form raises the host error "InputNotInt64Scalar" or "InputNotText" naming it
// (an int64 scalar, or a double scalar holding a whole number in the 64-bit range, is an
// "int64 scalar"; only a character array is an "asciiString").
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
