/*
 * Builds, reads, copies and destroys host arrays, tagged values whose class ID tells which storage
 * vector holds their elements. The create functions allocate through one helper and hand the
 * caller an owning raw pointer, which ends in kdxDestroyArray, either directly or through the
 * deleter of matrix::unique_array. Cells own their contents, so destroying or deep-copying a cell
 * array reaches everything nested in it, while objects are shared handles. Queries check the class
 * before touching storage, so a null array or one of another class mostly yields a neutral value
 * instead of an exception.
 */
#include "arrays/HostArray.hpp"

#include "diagnostics/Diagnostics.hpp"
#include "i18n/MessageCatalog.hpp"
#include "kdcos/ClassSystem.hpp"

#include <algorithm>
#include <functional>
#include <numeric>
#include <stdexcept>

// One struct serves every class: classID selects the vector in use and the others stay empty. For
// all classes but struct, which stores no elements here, the product of dimensions equals the size
// of that vector, so code that changes one must change the other.
struct kdxArray {
    kdxClassID classID = kdxClassID::Double;
    std::string className;
    std::vector<std::size_t> dimensions;
    std::vector<double> doubles;
    std::vector<std::int64_t> int64s;
    std::vector<bool> logicals;
    std::u16string chars;
    std::vector<matrix::unique_array> cells;
    std::vector<kdcos::COSInterfacePtr> objects;
    // Of an object array: the classes that its objects' class derives from.
    std::vector<std::string> baseClassNames;
};

namespace {

// Sets only the header; the caller must fill the storage that matches classID and dimensions.
// className may not be null, as it is assigned to a std::string.
kdxArray* newArray(kdxClassID classID, const char* className, std::vector<std::size_t> dimensions) {
    auto* array = new kdxArray;
    array->classID = classID;
    array->className = className;
    array->dimensions = std::move(dimensions);
    return array;
}

// The size_t seed keeps the product in that type. A 2x3 shape gives 6, any zero dimension gives 0,
// and an empty list gives 1, the seed itself.
std::size_t elementCount(const std::vector<std::size_t>& dimensions) {
    return std::accumulate(dimensions.begin(), dimensions.end(), std::size_t{1}, std::multiplies<>());
}

} // namespace

kdxArray* kdxCreateDoubleScalar(double value) {
    auto* array = newArray(kdxClassID::Double, "double", {1, 1});
    array->doubles.push_back(value);
    return array;
}

kdxArray* kdxCreateDoubleMatrix(std::size_t rows, std::size_t columns, const std::vector<double>& values) {
    // Checked before allocating, so the throw leaves no array behind.
    if (values.size() != rows * columns)
        throw std::invalid_argument("kdxCreateDoubleMatrix: " + std::to_string(values.size()) +
                                    " values for a " + std::to_string(rows) + "x" + std::to_string(columns) +
                                    " matrix");
    auto* array = newArray(kdxClassID::Double, "double", {rows, columns});
    array->doubles = values;
    return array;
}

kdxArray* kdxCreateInt64Scalar(std::int64_t value) {
    auto* array = newArray(kdxClassID::Int64, "int64", {1, 1});
    array->int64s.push_back(value);
    return array;
}

kdxArray* kdxCreateLogicalScalar(bool value) {
    auto* array = newArray(kdxClassID::Logical, "logical", {1, 1});
    array->logicals.push_back(value);
    return array;
}

kdxArray* kdxCreateString(const char* utf8) {
    return matrix::create(kdl::i18n::to_ustring(utf8 ? utf8 : "")).release();
}

kdxArray* kdxCreateCellArray(std::size_t numberOfDimensions, const std::size_t* dimensions) {
    if (numberOfDimensions > 0 && !dimensions) throw std::invalid_argument("kdxCreateCellArray: no dimensions");
    std::vector<std::size_t> shape(dimensions, dimensions + numberOfDimensions);
    // An empty shape would count as one element, so it becomes 0x0. A single dimension of 5
    // becomes 5x1, and {2, 3} is kept and gives six cells.
    if (shape.empty()) shape = {0, 0};
    if (shape.size() == 1) shape.push_back(1);
    auto* array = newArray(kdxClassID::Cell, "cell", shape);
    array->cells.resize(elementCount(shape));
    return array;
}

kdxArray* kdxCreateStructScalar() { return newArray(kdxClassID::Struct, "struct", {1, 1}); }

kdxArray* kdxCreateObjectArray(const std::string& className, const std::vector<kdcos::COSInterfacePtr>& objects) {
    auto* array = newArray(kdxClassID::Object, className.c_str(),
                           objects.empty() ? std::vector<std::size_t>{0, 0}
                                           : std::vector<std::size_t>{1, objects.size()});
    array->objects = objects;
    // The first object speaks for the whole array, as all are of one class. The names are taken
    // once here, so kdxIsA needs no call into the object.
    if (!objects.empty() && objects.front()) array->baseClassNames = objects.front()->baseClasses();
    return array;
}

void kdxDestroyArray(kdxArray* array) { delete array; }

void kdxSetCell(kdxArray* cellArray, std::size_t index, kdxArray* value) {
    // Owning value before the checks is what destroys it when either of them throws.
    matrix::unique_array owned(value);
    if (!cellArray || cellArray->classID != kdxClassID::Cell)
        throw std::invalid_argument("kdxSetCell: not a cell array");
    if (index >= cellArray->cells.size())
        throw std::out_of_range("kdxSetCell: index " + std::to_string(index) + " outside a cell array of " +
                                std::to_string(cellArray->cells.size()) + " elements");
    cellArray->cells[index] = std::move(owned);
}

const kdxArray* kdxGetCell(const kdxArray* cellArray, std::size_t index) {
    // The pointer returned is borrowed: it dies with the cell array, or when kdxSetCell replaces
    // that cell.
    if (!cellArray || cellArray->classID != kdxClassID::Cell || index >= cellArray->cells.size()) return nullptr;
    return cellArray->cells[index].get();
}

kdxClassID kdxGetClassID(const kdxArray* array) {
    if (!array) throw std::invalid_argument("kdxGetClassID: no array");
    return array->classID;
}

// The text belongs to the array and must not be used after the array is destroyed.
const char* kdxGetClassName(const kdxArray* array) { return array ? array->className.c_str() : ""; }

bool kdxIsA(const kdxArray* array, const char* className) {
    if (!array || !className) return false;
    if (array->className == className) return true;
    return std::find(array->baseClassNames.begin(), array->baseClassNames.end(), className) !=
           array->baseClassNames.end();
}

bool kdxIsDouble(const kdxArray* array) { return array && array->classID == kdxClassID::Double; }

bool kdxIsChar(const kdxArray* array) { return array && array->classID == kdxClassID::Char; }

double kdxGetScalar(const kdxArray* array) {
    if (!array) return 0;
    if (array->classID == kdxClassID::Double && !array->doubles.empty()) return array->doubles.front();
    // A double holds integers exactly only up to 2^53, so 9007199254740993 comes back as
    // 9007199254740992. Use kdxGetInt64Scalar where each digit counts.
    if (array->classID == kdxClassID::Int64 && !array->int64s.empty()) return static_cast<double>(array->int64s.front());
    if (array->classID == kdxClassID::Logical && !array->logicals.empty()) return array->logicals.front() ? 1 : 0;
    return 0;
}

std::int64_t kdxGetInt64Scalar(const kdxArray* array) {
    return array && array->classID == kdxClassID::Int64 && !array->int64s.empty() ? array->int64s.front() : 0;
}

// Counted from the dimensions and not from storage, so a struct scalar reports 1 although its
// vectors are empty.
std::size_t kdxGetNumberOfElements(const kdxArray* array) { return array ? elementCount(array->dimensions) : 0; }

std::vector<std::size_t> kdxGetDimensions(const kdxArray* array) {
    return array ? array->dimensions : std::vector<std::size_t>();
}

std::uint64_t getUDIfromMatrix(const kdxArray* array) {
    // No class check is needed, because only object arrays have anything in objects. A null first
    // handle also gives 0.
    if (!array || array->objects.empty() || !array->objects.front()) return 0;
    return array->objects.front()->udi();
}

void kdxErrMsgId(const resource_core::BaseMsgID& message) { throw vndiag::makeDiagnostic(message); }

bool omIsKDCOS(const kdxArray* array) { return array && array->classID == kdxClassID::Object; }

kdcos::COSInterfacePtr omGetArrayElement(const kdxArray* array, std::size_t index) {
    if (!omIsKDCOS(array) || index >= array->objects.size()) return nullptr;
    // Returns a shared handle, so the object can outlive the array it was taken from.
    return array->objects[index];
}

namespace matrix {
namespace detail {

void kdxDestroy_deleter::operator()(kdxArray* array) const { kdxDestroyArray(array); }

unique_array do_deep_copy(const kdxArray* array) {
    if (!array) return nullptr;
    // Owned from the start, so an exception while copying frees the partial copy.
    unique_array copy(new kdxArray);
    copy->classID = array->classID;
    copy->className = array->className;
    copy->dimensions = array->dimensions;
    copy->doubles = array->doubles;
    copy->int64s = array->int64s;
    copy->logicals = array->logicals;
    copy->chars = array->chars;
    copy->cells.reserve(array->cells.size());
    // Recurses once per nesting level; an empty cell copies as null and keeps its position.
    for (const auto& cell : array->cells) copy->cells.push_back(do_deep_copy(cell.get()));
    // Objects are handles: the copy refers to the same objects.
    copy->objects = array->objects;
    copy->baseClassNames = array->baseClassNames;
    return copy;
}

} // namespace detail

std::u16string get_ustring(const kdxArray* array) {
    return array && array->classID == kdxClassID::Char ? array->chars : std::u16string();
}

unique_array create(const std::u16string& text) {
    // The width counts UTF-16 units, so a character that needs a surrogate pair adds two columns.
    unique_array array(newArray(kdxClassID::Char, "char", {1, text.size()}));
    array->chars = text;
    return array;
}

// From here on the receiver must destroy the array; the deleter no longer runs.
kdxArray* to_kaldra(unique_array array) { return array.release(); }

} // namespace matrix
