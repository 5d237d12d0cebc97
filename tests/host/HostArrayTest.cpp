/*
 * Checks how host arrays own, copy and describe their contents, through the kdx calls and the
 * matrix wrappers around them. The create calls hand out raw pointers, which pass to a
 * unique_array or into a cell of another array. Reading past the end gives null, while writing
 * past the end or into the wrong kind of array throws.
 */
#include "arrays/HostArray.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "i18n/MessageCatalog.hpp"
#include "kdcos/ClassSystem.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using matrix::unique_array;

TEST(HostArray, DeepCopyOwnsItsCellsAndSharesObjects) {
    const std::size_t dims[] = {1, 3};
    unique_array original(kdxCreateCellArray(2, dims));
    kdxSetCell(original.get(), 0, kdxCreateString("name \xc3\xa9"));
    const std::size_t innerDims[] = {1, 1};
    kdxArray* inner = kdxCreateCellArray(2, innerDims);
    kdxSetCell(inner, 0, kdxCreateDoubleMatrix(1, 2, {1.5, 2.5}));
    // The outer cell array holds inner from here on, so nothing in the test destroys it
    // separately.
    kdxSetCell(original.get(), 1, inner);
    auto object = std::make_shared<kdcos::COSInterface>("Vantix.ConfigSet", std::vector<std::string>(), nullptr, nullptr);
    kdxSetCell(original.get(), 2, kdxCreateObjectArray("Vantix.ConfigSet", {object}));

    unique_array copy = matrix::detail::do_deep_copy(original.get());
    // The source goes first, so a copy that still pointed into its cells would fail the reads
    // below.
    original.reset();

    EXPECT_EQ(kdxGetDimensions(copy.get()), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(matrix::get_ustring(kdxGetCell(copy.get(), 0)), u"name \u00e9");
    const kdxArray* copiedMatrix = kdxGetCell(kdxGetCell(copy.get(), 1), 0);
    EXPECT_EQ(kdxGetNumberOfElements(copiedMatrix), 2u);
    // The scalar of a matrix is its first element, here 1.5 out of 1.5 and 2.5.
    EXPECT_EQ(kdxGetScalar(copiedMatrix), 1.5);
    // Object arrays are copied by reference: the copy holds the same object, recognised by its
    // identifier, not a clone.
    EXPECT_EQ(getUDIfromMatrix(kdxGetCell(copy.get(), 2)), object->udi());
    EXPECT_EQ(kdxGetCell(copy.get(), 3), nullptr);
}

TEST(HostArray, ClassQueries) {
    auto object = std::make_shared<kdcos::COSInterface>("pkg.Derived", std::vector<std::string>{"pkg.Base"}, nullptr,
                                                        nullptr);
    unique_array objects(kdxCreateObjectArray("pkg.Derived", {object}));
    EXPECT_TRUE(omIsKDCOS(objects.get()));
    EXPECT_TRUE(kdxIsA(objects.get(), "pkg.Derived"));
    EXPECT_TRUE(kdxIsA(objects.get(), "pkg.Base"));
    EXPECT_FALSE(kdxIsA(objects.get(), "pkg.Other"));
    EXPECT_EQ(omGetArrayElement(objects.get(), 0), object);
    EXPECT_EQ(omGetArrayElement(objects.get(), 1), nullptr);
    EXPECT_EQ(kdxGetDimensions(unique_array(kdxCreateObjectArray("pkg.Derived", {})).get()),
              (std::vector<std::size_t>{0, 0}));

    unique_array text = matrix::create(u"abc");
    EXPECT_TRUE(kdxIsChar(text.get()));
    EXPECT_EQ(kdxGetDimensions(text.get()), (std::vector<std::size_t>{1, 3}));
    // Text has no scalar value: the result is 0 and not 97, the code of its first letter.
    EXPECT_EQ(kdxGetScalar(text.get()), 0);
    EXPECT_STREQ(kdxGetClassName(text.get()), "char");
    unique_array logical(kdxCreateLogicalScalar(true));
    EXPECT_EQ(kdxGetClassID(logical.get()), kdxClassID::Logical);
    EXPECT_EQ(kdxGetScalar(logical.get()), 1);
    EXPECT_EQ(matrix::get_ustring(logical.get()), u"");
    EXPECT_FALSE(omIsKDCOS(logical.get()));
    EXPECT_EQ(kdxGetClassID(unique_array(kdxCreateStructScalar()).get()), kdxClassID::Struct);

    // An int64 keeps every bit of its value; it is numeric but not a double.
    unique_array integer(kdxCreateInt64Scalar(9007199254740993));
    EXPECT_EQ(kdxGetClassID(integer.get()), kdxClassID::Int64);
    EXPECT_STREQ(kdxGetClassName(integer.get()), "int64");
    EXPECT_FALSE(kdxIsDouble(integer.get()));
    // The value is 2 to the power 53 plus 1, the first whole number a double cannot hold. The
    // int64 reader keeps it, also after a deep copy, while kdxGetScalar rounds it down to
    // 9007199254740992.
    EXPECT_EQ(kdxGetInt64Scalar(integer.get()), 9007199254740993);
    EXPECT_EQ(kdxGetInt64Scalar(matrix::detail::do_deep_copy(integer.get()).get()), 9007199254740993);
    EXPECT_EQ(kdxGetScalar(integer.get()), 9007199254740992.0);
    // The int64 reader does not convert from other classes, so a logical true gives 0 here
    // although kdxGetScalar gives 1.
    EXPECT_EQ(kdxGetInt64Scalar(logical.get()), 0);
    // to_kaldra gives up the wrapper's ownership, so the raw array has to be destroyed by hand.
    kdxDestroyArray(matrix::to_kaldra(std::move(text)));
}

TEST(HostArray, BadArgumentsThrowWithoutLeaking) {
    const std::size_t dims[] = {1, 1};
    unique_array cells(kdxCreateCellArray(2, dims));
    // A 1 by 1 array has index 0 and no other. The array passed as the value has no owner in the
    // test when the call throws.
    EXPECT_THROW(kdxSetCell(cells.get(), 1, kdxCreateDoubleScalar(1)), std::out_of_range);
    unique_array number(kdxCreateDoubleScalar(1));
    EXPECT_THROW(kdxSetCell(number.get(), 0, kdxCreateDoubleScalar(2)), std::invalid_argument);
    EXPECT_THROW(kdxCreateDoubleMatrix(2, 2, {1, 2, 3}), std::invalid_argument);
}

TEST(HostArray, ErrMsgIdRaisesTheCatalogueText) {
    const resource_core::BaseMsgID id("KALDRA:class", "WrongNumberOfConstructorArgs");
    try {
        kdxErrMsgId(id);
    } catch (const vndiag::Exception& error) {
        EXPECT_EQ(error.identifier(), "KALDRA:class:WrongNumberOfConstructorArgs");
        EXPECT_EQ(error.message(), kdl::i18n::MessageCatalog::get_message(id, kdl::i18n::VhLocale::global()));
        // A missing text would come back as the identifier itself, so this shows that the
        // catalogue really has one.
        EXPECT_NE(kdl::i18n::to_string(error.message()), error.identifier());
    }
}
