/*
 * Turns the loosely typed argument list of a host-language call into the C++ values a handler
 * needs. Each reader fetches its argument through at, which checks the count, then tests the types
 * it accepts and otherwise ends in invalid. All failures leave through failHostFunction as an
 * exception, so a handler can use the results without checks of its own. The reader keeps a
 * reference to the argument list and must not outlive it.
 */
#include "hostlanguage/HostArguments.hpp"

#include "i18n/MessageCatalog.hpp"
#include "models/BlockDiagram.hpp"

#include <sstream>

namespace kdhost {

void failHostFunction(const std::string& id, const std::string& text) {
    throw cmddistributor::RuntimeException(id, kdl::i18n::to_ustring(text));
}

// Indexes count from zero and messages from one: reading index 2 of a two-argument call reports
// that at least 3 arguments are needed.
const kdvm::HostArg& HostArguments::at(std::size_t index) const {
    if (index >= args_.size())
        failHostFunction("KALDRA:zeltodata:MissingArgument",
                         function_ + " needs at least " + std::to_string(index + 1) + " arguments.");
    return args_[index];
}

void HostArguments::invalid(std::size_t index, const std::string& expected) const {
    failHostFunction("KALDRA:zeltodata:InvalidArgument",
                     "Argument " + std::to_string(index + 1) + " of " + function_ + " must be " + expected + ".");
}

std::string HostArguments::text(std::size_t index) const {
    const auto& arg = at(index);
    if (const auto* narrow = boost::get<std::string>(&arg)) return *narrow;
    if (const auto* wide = boost::get<std::u16string>(&arg)) return kdl::i18n::to_string(*wide);
    // Does not return, which is why no return statement follows here or in the other readers.
    invalid(index, "a text");
}

std::vector<std::string> HostArguments::names(std::size_t index) const {
    const auto& arg = at(index);
    // Only a list is accepted: a single text is not taken as a list of one name.
    if (const auto* list = boost::get<std::vector<std::string>>(&arg)) return *list;
    invalid(index, "a list of names");
}

std::shared_ptr<kdstore::Dictionary> HostArguments::dictionary(std::size_t index) const {
    const auto& arg = at(index);
    double handle = 0.0;
    if (const auto* number = boost::get<double>(&arg)) {
        handle = *number;
    } else if (const auto* whole = boost::get<std::int64_t>(&arg)) {
        // Handles are looked up as doubles, so a whole number is converted first. The conversion
        // is exact up to 2^53.
        handle = static_cast<double>(*whole);
    } else if (boost::get<std::string>(&arg) || boost::get<std::u16string>(&arg)) {
        // Read through text so that narrow and UTF-16 names take the same route to the repository.
        const std::string source = text(index);
        if (auto dictionary = kdstore::Repository::instance().resolve(kdl::i18n::to_ustring(source))) return dictionary;
        failHostFunction("KALDRA:zeltodata:UnknownDictionary", "The data dictionary '" + source + "' is not open.");
    } else {
        invalid(index, "a dictionary name or a model handle");
    }
    // A model that has no dictionary ends in the same failure as a handle that belongs to no
    // model.
    if (auto* model = vnBlockDiagramSet::handleToBlockDiagram(handle))
        if (model->dictionary()) return model->dictionary();
    // A stream writes a whole handle as 5, where std::to_string would give 5.000000.
    std::ostringstream message;
    message << "No model is loaded with the handle " << handle << ".";
    failHostFunction("KALDRA:zeltodata:UnknownModel", message.str());
}

} // namespace kdhost
