#pragma once

#include "properties/PropertyObject.hpp"
#include "properties/PropertyObjects.hpp"

#include <boost/shared_ptr.hpp>

#include <Poco/JSON/Object.h>

#include <string>
#include <type_traits>
#include <vector>

namespace zeltoapp {

using PropertyPane = std::vector<boost::shared_ptr<PropertyObject>>;

struct StorageClassPaneFlags;

// Constructs an item of the class; with a tool-tip key (even the empty one) through the
// three-argument constructor.
template <class Item>
PropertyObject* makeItemOf(const std::string& field, const std::u16string& prompt, const char* tooltipID) {
    if constexpr (std::is_constructible_v<Item, std::string, std::u16string, std::string>) {
        if (tooltipID) return new Item(field, prompt, tooltipID);
    }
    return new Item(field, prompt);
}

enum class ItemLayout { Default, Multiline, TrimOnUpdate };

// One row of a pane's table: how to make one item and when.
struct PaneRow {
    const char* field;
    PropertyObject* (*make)(const std::string& field, const std::u16string& prompt, const char* tooltipID);
    // Null: the empty prompt, with no look-up.
    const char* promptKey;
    // Null: built without a tool-tip key.
    const char* tooltipID;
    const char* parentID;
    Poco::JSON::Object (*options)();
    ItemLayout layout;
    // Null: always made. Read when the builder reaches the row.
    bool (*gate)(const StorageClassPaneFlags&);
};

// Makes one item of the row: prompt from the core catalogue, class, options, parent, flags.
boost::shared_ptr<PropertyObject> makeItem(const PaneRow& row);
// Appends the items of the rows whose gates hold, in order.
void appendRows(PropertyPane& pane, const std::vector<PaneRow>& rows, const StorageClassPaneFlags& flags);

// The words of the pane tables.
namespace panes {
constexpr auto Text = &makeItemOf<TextProperty>;
constexpr auto JSON = &makeItemOf<JSONProperty>;
constexpr auto Section = &makeItemOf<SectionProperty>;
constexpr auto Group = &makeItemOf<GroupProperty>;
constexpr auto Textbox = &makeItemOf<TextboxProperty>;
constexpr auto TextArea = &makeItemOf<TextAreaProperty>;
constexpr auto Checkbox = &makeItemOf<CheckboxProperty>;
constexpr auto OptionList = &makeItemOf<OptionListProperty>;
constexpr auto Plain = ItemLayout::Default;
constexpr auto Multiline = ItemLayout::Multiline;
constexpr auto Trim = ItemLayout::TrimOnUpdate;
constexpr auto always = nullptr;
constexpr const char* none = nullptr;
} // namespace panes

} // namespace zeltoapp
