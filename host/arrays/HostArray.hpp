#pragma once

#include "i18n/MessageId.hpp"
#include "kdhost/Export.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kdcos {
class COSInterface;
using COSInterfacePtr = std::shared_ptr<COSInterface>;
} // namespace kdcos

// A host array: the value that package functions receive and return. The class name is the
// host class ("double", "int64", "char", "logical", "cell", "struct" or an object's class).
struct kdxArray;

enum class kdxClassID { Double, Int64, Char, Logical, Cell, Struct, Object };

KDHOST_API kdxArray* kdxCreateDoubleScalar(double value);
// std::invalid_argument when the number of values is not rows x columns.
KDHOST_API kdxArray* kdxCreateDoubleMatrix(std::size_t rows, std::size_t columns, const std::vector<double>& values);
KDHOST_API kdxArray* kdxCreateInt64Scalar(std::int64_t value);
KDHOST_API kdxArray* kdxCreateLogicalScalar(bool value);
// A 1xN character array of the UTF-16 text of utf8 (1x0 for null).
KDHOST_API kdxArray* kdxCreateString(const char* utf8);
// Every cell starts empty (null).
KDHOST_API kdxArray* kdxCreateCellArray(std::size_t numberOfDimensions, const std::size_t* dimensions);
KDHOST_API kdxArray* kdxCreateStructScalar();
// An array of class-system objects of one class; an empty list gives a 0x0 object array.
KDHOST_API kdxArray* kdxCreateObjectArray(const std::string& className, const std::vector<kdcos::COSInterfacePtr>& objects);
KDHOST_API void kdxDestroyArray(kdxArray* array);

// Takes ownership of value; replaces what the cell held. Not a cell array or an index outside
// it: the value is destroyed and std::invalid_argument or std::out_of_range is thrown.
KDHOST_API void kdxSetCell(kdxArray* cellArray, std::size_t index, kdxArray* value);
// Null for an empty cell, an index outside the array or another class.
KDHOST_API const kdxArray* kdxGetCell(const kdxArray* cellArray, std::size_t index);

// The queries below answer the neutral value for a null array; kdxGetClassID throws
// std::invalid_argument.
KDHOST_API kdxClassID kdxGetClassID(const kdxArray* array);
KDHOST_API const char* kdxGetClassName(const kdxArray* array);
// Whether the array is of that class, or of an object class derived from it.
KDHOST_API bool kdxIsA(const kdxArray* array, const char* className);
KDHOST_API bool kdxIsDouble(const kdxArray* array);
KDHOST_API bool kdxIsChar(const kdxArray* array);
// The first element as a double, a logical as 0 or 1 (0 for an empty array or a non-numeric one).
KDHOST_API double kdxGetScalar(const kdxArray* array);
// The first element of an int64 array, exactly (0 for any other array).
KDHOST_API std::int64_t kdxGetInt64Scalar(const kdxArray* array);
KDHOST_API std::size_t kdxGetNumberOfElements(const kdxArray* array);
KDHOST_API std::vector<std::size_t> kdxGetDimensions(const kdxArray* array);
// The unique host identifier of the first object of an object array (0 otherwise).
KDHOST_API std::uint64_t getUDIfromMatrix(const kdxArray* array);
// Raises the host error of the message; it does not return.
[[noreturn]] KDHOST_API void kdxErrMsgId(const resource_core::BaseMsgID& message);

KDHOST_API bool omIsKDCOS(const kdxArray* array);
// Null for an index outside an object array or another class.
KDHOST_API kdcos::COSInterfacePtr omGetArrayElement(const kdxArray* array, std::size_t index);

namespace matrix {
namespace detail {
struct KDHOST_API kdxDestroy_deleter {
    void operator()(kdxArray* array) const;
};
} // namespace detail

using unique_array = std::unique_ptr<kdxArray, detail::kdxDestroy_deleter>;

namespace detail {
// Values and cells are copied; objects, being handles, are shared with the original.
KDHOST_API unique_array do_deep_copy(const kdxArray* array);
}

// The UTF-16 text of a character array (empty for any other class).
KDHOST_API std::u16string get_ustring(const kdxArray* array);
KDHOST_API unique_array create(const std::u16string& text);
// Hands an owned array to the host as an output value.
KDHOST_API kdxArray* to_kaldra(unique_array array);
} // namespace matrix
