#include "ovi/ColumnValueAggregator.hpp"

#include <memory>

namespace ovi {

void ColumnValueAggregator::generateValues(ColumnObject* column, SourceManager& sources,
                                           boost::ptr_map<const int, SourceObject>& rows,
                                           boost::ptr_map<const int, SourceMarshaller>& marshallers) {
    for (auto entry = marshallers.begin(); entry != marshallers.end(); ++entry) {
        SourceMarshaller& marshaller = *entry->second;
        const auto row = rows.find(marshaller.getSourceID());
        if (row == rows.end()) continue;
        const std::unique_ptr<Poco::Dynamic::Var> value(column->getCellValue(*row->second, sources));
        if (!value) continue;
        marshaller.setColumnValue(column->getFilterDatabaseColumn(), *value);
        RowObject& rowObject = marshaller.getRowObject();
        column->getCellJSONObject(*row->second, sources, *rowObject.rowJSON(), *value);
        rowObject.rowJSONUpdated();
    }
}

} // namespace ovi
