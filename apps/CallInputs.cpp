/*
 * Converts the inputs of a call to the forms its signature declares and lists one pointer per
 * input for the callee. The constructor takes over the host arrays and runs slotFor on each in
 * order; converted integers and strings are stored in the object itself, so the pointers in
 * slots() hold no longer than the CallInputs does.
 */
#include "CallInputs.hpp"

#include "SessionFields.hpp"

#include "i18n/MessageCatalog.hpp"

#include <cmath>

namespace {

const char* const Int64Scalar = "int64 scalar";
const char* const AsciiString = "asciiString";

std::string inputName(std::size_t index) { return "input " + std::to_string(index + 1); }

} // namespace

CallInputs::CallInputs(std::vector<matrix::unique_array> values, const std::vector<std::string>& declaredTypes)
    : values_(std::move(values)) {
    // With two declared types and three values, the third gets an empty type and passes through
    // unchanged.
    for (std::size_t i = 0; i < values_.size(); ++i)
        slots_.push_back(slotFor(values_[i].get(), i < declaredTypes.size() ? declaredTypes[i] : "", i));
}

const kdxArray* CallInputs::slotFor(const kdxArray* value, const std::string& declaredType, std::size_t index) {
    if (declaredType == Int64Scalar) {
        const double number = kdxGetScalar(value);
        // The limit of 9.0e18 lies below 2^63, about 9.22e18, so the cast to int64 cannot
        // overflow.
        if (!kdxIsDouble(value) || kdxGetNumberOfElements(value) != 1 || number != std::floor(number) ||
            std::fabs(number) > 9.0e18)
            throw SessionLineError(inputName(index) + " is an int64 scalar: give an integer");
        return reinterpret_cast<const kdxArray*>(&integers_.emplace_back(static_cast<std::int64_t>(number)));
    }
    if (declaredType == AsciiString) {
        if (!kdxIsChar(value)) throw SessionLineError(inputName(index) + " is an asciiString: give a string");
        return reinterpret_cast<const kdxArray*>(texts_.emplace_back(kdl::i18n::to_string(matrix::get_ustring(value))).c_str());
    }
    return value;
}
