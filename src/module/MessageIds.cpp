/*
 * Looks up message texts for the global locale as UTF-16, with a narrow variant that converts the
 * same result to UTF-8.
 */
#include "module/MessageIds.hpp"

#include "i18n/MessageCatalog.hpp"

namespace zeltoapp {

std::u16string localizedText(const resource_core::BaseMsgID& message) {
    return kdl::i18n::MessageCatalog::get_message(message, kdl::i18n::VhLocale::global());
}

std::string localizedNarrowText(const resource_core::BaseMsgID& message) {
    return kdl::i18n::to_string(localizedText(message));
}

} // namespace zeltoapp
