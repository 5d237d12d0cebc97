/*
 * Applies the settings to a newly made column and numbers it from the builder's two counters, so
 * the order of the addColumn calls decides the identifiers.
 */
#include "tables/ColumnListBuilder.hpp"

#include "module/MessageIds.hpp"

namespace zeltoapp {

void ColumnListBuilder::configure(ovi::ColumnObject& column, const ColumnSettings& settings) {
    // The counters part once a column opts out: if the second of three does, the IDs are 0, 1, 2
    // but the order identifiers are 0, none, 1.
    if (settings.takesDefaultOrderID) column.setDefaultOrderID(nextDefaultOrderID++);
    column.setID(nextID++);
    column.setMinWidth(settings.minWidth);
    column.setField(settings.field);
    column.setWidthPercent(settings.widthPercent);
    column.setRenderType(settings.renderType);
    column.setLocalizedLabel(localizedText(coreMessage(settings.labelKey)));
    column.setLocalizedShortLabel(localizedText(coreMessage(settings.labelKey)));
    column.setFilterDatabaseColumn(settings.field);
    column.setIsDisplayedInFilter(true);
    column.setSortable(true);
    // With empty options the setter is not called, so the column keeps its own initial
    // information.
    if (settings.options.size() != 0) column.setAdditionalInfo(settings.options);
}

} // namespace zeltoapp
