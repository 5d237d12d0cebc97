#include "kdcos/DeclaredInputs.hpp"

#include "arrays/HostArray.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "i18n/MessageCatalog.hpp"

#include <cmath>
#include <string>

namespace kdcos {

namespace {

constexpr double TwoToThe63 = 9223372036854775808.0;

[[noreturn]] void refuse(const std::string& key, std::size_t index) {
    throw vndiag::makeDiagnostic(resource_core::BaseMsgID("KALDRA:class", key, {std::to_string(index + 1)}));
}

// An int64 scalar as it is, or a double scalar holding a whole number in the 64-bit range.
std::int64_t int64Scalar(const kdxArray* input, std::size_t index) {
    if (kdxGetNumberOfElements(input) != 1) refuse("InputNotInt64Scalar", index);
    if (kdxGetClassID(input) == kdxClassID::Int64) return kdxGetInt64Scalar(input);
    if (!kdxIsDouble(input)) refuse("InputNotInt64Scalar", index);
    const double value = kdxGetScalar(input);
    if (!(value >= -TwoToThe63 && value < TwoToThe63) || value != std::trunc(value))
        refuse("InputNotInt64Scalar", index);
    return static_cast<std::int64_t>(value);
}

} // namespace

DeclaredInputs::DeclaredInputs(const COSMethodSignature* signature, const std::vector<const kdxArray*>& inputs) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string type = signature && i < signature->inputs().size() ? signature->inputs()[i] : "any";
        if (type == "int64 scalar") {
            if (!inputs[i]) refuse("InputNotInt64Scalar", i);
            integers_.push_back(int64Scalar(inputs[i], i));
            passed_.push_back(reinterpret_cast<const kdxArray*>(&integers_.back()));
        } else if (type == "asciiString") {
            if (!kdxIsChar(inputs[i])) refuse("InputNotText", i);
            texts_.push_back(kdl::i18n::to_string(matrix::get_ustring(inputs[i])));
            passed_.push_back(reinterpret_cast<const kdxArray*>(texts_.back().c_str()));
        } else {
            passed_.push_back(inputs[i]);
        }
    }
}

} // namespace kdcos
