#pragma once

#include "arrays/HostArray.hpp"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The inputs of one package-function call or construction in the forms that the signature
// declares, as the class system hands them on: an "int64 scalar" input as the integer itself,
// an "asciiString" input as a NUL-terminated narrow string, any other input as the host array.
// Inputs beyond the declared ones are host arrays.
class CallInputs {
public:
    // Throws SessionLineError when a value cannot take its declared form.
    CallInputs(std::vector<matrix::unique_array> values, const std::vector<std::string>& declaredTypes);

    const std::vector<const kdxArray*>& slots() const { return slots_; }

private:
    const kdxArray* slotFor(const kdxArray* value, const std::string& declaredType, std::size_t index);

    std::vector<matrix::unique_array> values_;
    // Deques: the slots point into them, so elements must not move.
    std::deque<std::int64_t> integers_;
    std::deque<std::string> texts_;
    std::vector<const kdxArray*> slots_;
};
