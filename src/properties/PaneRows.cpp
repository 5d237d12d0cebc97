/*
 * Turns table rows into pane items: each row passing its gate yields a newly allocated item,
 * appended in table order.
 */
#include "properties/PaneRows.hpp"

#include "module/MessageIds.hpp"
#include "properties/StorageClassPane.hpp"

namespace zeltoapp {

// The row's field and parentID must not be null, since both become std::string; a top-level row
// uses "" as its parent. Null options leave additionalInfo empty.
boost::shared_ptr<PropertyObject> makeItem(const PaneRow& row) {
    const std::u16string prompt = row.promptKey ? localizedText(coreMessage(row.promptKey)) : std::u16string();
    boost::shared_ptr<PropertyObject> item(row.make(row.field, prompt, row.tooltipID));
    if (row.options) item->setAdditionalInfo(row.options());
    item->parentID = row.parentID;
    if (row.layout == ItemLayout::Multiline) item->singleline = false;
    if (row.layout == ItemLayout::TrimOnUpdate) item->trimOnUpdate = true;
    return item;
}

void appendRows(PropertyPane& pane, const std::vector<PaneRow>& rows, const StorageClassPaneFlags& flags) {
    for (const PaneRow& row : rows)
        if (!row.gate || row.gate(flags)) pane.push_back(makeItem(row));
}

} // namespace zeltoapp
