#include "ovi/Ovi.hpp"

#include "i18n/MessageCatalog.hpp"

#include <Poco/JSON/Array.h>

namespace ovi {

Poco::JSON::Object ColumnObject::getDropDownOption(const std::string& storeName,
                                                   const std::vector<std::pair<std::string, std::u16string>>& options) {
    Poco::JSON::Array::Ptr entries = new Poco::JSON::Array;
    for (const auto& option : options) {
        Poco::JSON::Object::Ptr entry = new Poco::JSON::Object;
        entry->set("label", kdl::i18n::to_string(option.second));
        entry->set("value", option.first);
        entries->add(entry);
    }
    Poco::JSON::Object store;
    store.set(storeName, entries);
    return store;
}

Poco::JSON::Object ColumnObject::getDropDownOption(const std::string& storeName, const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::u16string>> options;
    options.reserve(names.size());
    for (const auto& name : names) options.emplace_back(name, kdl::i18n::to_ustring(name));
    return getDropDownOption(storeName, options);
}

} // namespace ovi
