/*
 * Implements the diagnostic type, which serves both as a list item and as a thrown exception, and
 * the functions that build it from catalogue messages. Catalogue texts are looked up in the global
 * locale at the moment of creation, so a later change of locale does not alter an existing
 * diagnostic.
 */
#include "diagnostics/Diagnostics.hpp"

#include "i18n/MessageCatalog.hpp"

namespace vndiag {

// what_ is converted from the member message_, not from the parameter, which has been moved from
// by then. This relies on message_ being declared before what_.
Exception::Exception(std::string identifier, std::u16string message)
    : identifier_(std::move(identifier)), message_(std::move(message)), what_(kdl::i18n::to_string(message_)) {}

Exception::~Exception() = default;

namespace util {

diagnostics diagnostics::getEmptyInstance() { return diagnostics(); }

std::u16string getMessageFromDiagnosticItem(const diagnostics& list, std::size_t index) {
    return index < list.size() ? list.at(index).message() : std::u16string();
}

} // namespace util

namespace except {

ExceptionWithCauses::ExceptionWithCauses(std::string identifier, std::u16string message,
                                         std::vector<Exception> causes)
    : Exception(std::move(identifier), std::move(message)), causes_(std::move(causes)) {}

ExceptionWithCauses::~ExceptionWithCauses() = default;

ExceptionWithCauses extractExceptionWithCauses(const util::diagnostics& list) {
    if (list.empty()) return ExceptionWithCauses({}, {}, {});
    const Exception& first = list.at(0);
    // The first diagnostic thus appears twice: as the exception itself and as the first of its
    // causes.
    return ExceptionWithCauses(first.identifier(), first.message(), list.items());
}

} // namespace except

Exception makeDiagnostic(const resource_core::BaseMsgID& id) {
    return Exception(id.identifier(), kdl::i18n::MessageCatalog::get_message(id, kdl::i18n::VhLocale::global()));
}

} // namespace vndiag

vndiag::Exception vnsvCreateDiagnostic(const resource_core::BaseMsgID& id, const std::u16string& extra) {
    std::u16string text = kdl::i18n::MessageCatalog::get_message(id, kdl::i18n::VhLocale::global());
    if (!extra.empty()) text += u" " + extra;
    return vndiag::Exception(id.identifier(), std::move(text));
}

// Throws a copy whose type is vndiag::Exception, whatever the dynamic type of the argument.
void vnsvThrowIExceptionFromDiagnostic(const vndiag::Exception& diagnostic) { throw diagnostic; }
