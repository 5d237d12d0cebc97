#pragma once

#include "i18n/MessageId.hpp"
#include "kdhost/Export.hpp"

#include <exception>
#include <string>
#include <vector>

namespace vndiag {

// A host diagnostic: a message identifier ("catalog:key") and its localised text.
class KDHOST_API Exception : public std::exception {
public:
    Exception(std::string identifier, std::u16string message);
    ~Exception() override;

    const std::string& identifier() const { return identifier_; }
    const std::u16string& message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string identifier_;
    std::u16string message_;
    std::string what_;
};

namespace util {

// The list through which dictionary operations report; empty means success.
class KDHOST_API diagnostics {
public:
    static diagnostics getEmptyInstance();

    void add(const Exception& item) { items_.push_back(item); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const Exception& at(std::size_t index) const { return items_.at(index); }
    const std::vector<Exception>& items() const { return items_; }

private:
    std::vector<Exception> items_;
};

// The text of one diagnostic; an index outside the list gives the empty text.
KDHOST_API std::u16string getMessageFromDiagnosticItem(const diagnostics& list, std::size_t index);

} // namespace util

namespace except {

class KDHOST_API ExceptionWithCauses : public Exception {
public:
    ExceptionWithCauses(std::string identifier, std::u16string message, std::vector<Exception> causes);
    ~ExceptionWithCauses() override;
    const std::vector<Exception>& causes() const { return causes_; }

private:
    std::vector<Exception> causes_;
};

// The first diagnostic of the list as an exception whose causes are all of them; an empty list
// gives an exception without identifier, text or causes.
KDHOST_API ExceptionWithCauses extractExceptionWithCauses(const util::diagnostics& list);

} // namespace except

// A diagnostic of the message identifier and its catalogue text.
KDHOST_API Exception makeDiagnostic(const resource_core::BaseMsgID& id);

} // namespace vndiag

// The catalogue text, followed by a blank and the extra text when that is not empty.
KDHOST_API vndiag::Exception vnsvCreateDiagnostic(const resource_core::BaseMsgID& id, const std::u16string& extra);
[[noreturn]] KDHOST_API void vnsvThrowIExceptionFromDiagnostic(const vndiag::Exception& diagnostic);

namespace foundation::core::except {
class KDHOST_API bad_alloc : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "Out of memory"; }
};
} // namespace foundation::core::except
