/*
 * Checks how a diagnostic built from a message id turns into an identifier, a text and a thrown
 * exception, and how a list of diagnostics folds into one exception. Expected texts come from the
 * global-locale catalogue, so rewording a message there leaves these tests valid.
 */
#include "diagnostics/Diagnostics.hpp"
#include "i18n/MessageCatalog.hpp"

#include <gtest/gtest.h>

namespace {
const resource_core::BaseMsgID invalidHandle("KALDRA:class", "InvalidHandle");
std::u16string catalogueText() {
    return kdl::i18n::MessageCatalog::get_message(invalidHandle, kdl::i18n::VhLocale::global());
}
} // namespace

TEST(Diagnostics, CreatedDiagnosticCarriesIdentifierTextAndExtra) {
    // Empty extra text adds nothing to the message; non-empty extra text follows after one space.
    const auto plain = vnsvCreateDiagnostic(invalidHandle, u"");
    EXPECT_EQ(plain.identifier(), "KALDRA:class:InvalidHandle");
    EXPECT_EQ(plain.message(), catalogueText());
    EXPECT_EQ(vnsvCreateDiagnostic(invalidHandle, u"(x)").message(), catalogueText() + u" (x)");
    try {
        vnsvThrowIExceptionFromDiagnostic(plain);
    } catch (const vndiag::Exception& thrown) {
        EXPECT_EQ(thrown.identifier(), plain.identifier());
        EXPECT_EQ(std::string(thrown.what()), kdl::i18n::to_string(catalogueText()));
    }
}

TEST(Diagnostics, ExceptionWithCausesTakesTheFirstDiagnostic) {
    auto list = vndiag::util::diagnostics::getEmptyInstance();
    EXPECT_EQ(vndiag::util::getMessageFromDiagnosticItem(list, 0), u"");
    list.add(vndiag::Exception("a:first", u"first"));
    list.add(vndiag::Exception("a:second", u"second"));
    const auto extracted = vndiag::except::extractExceptionWithCauses(list);
    EXPECT_EQ(extracted.identifier(), "a:first");
    EXPECT_EQ(extracted.message(), u"first");
    // The first diagnostic supplies the exception's own identifier and text and still counts as a
    // cause, hence two causes for two diagnostics.
    ASSERT_EQ(extracted.causes().size(), 2u);
    EXPECT_EQ(extracted.causes()[1].identifier(), "a:second");
    EXPECT_EQ(vndiag::util::getMessageFromDiagnosticItem(list, 1), u"second");
    EXPECT_TRUE(vndiag::except::extractExceptionWithCauses(vndiag::util::diagnostics()).causes().empty());
}
