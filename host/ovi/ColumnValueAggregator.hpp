#pragma once

#include "kdhost/Export.hpp"
#include "ovi/ColumnObject.hpp"
#include "ovi/SourceMarshaller.hpp"
#include "ovi/SourceObject.hpp"

#include <boost/ptr_container/ptr_map.hpp>

namespace ovi {

class KDHOST_API ColumnValueAggregator {
public:
    // For each marshaller whose source identifier is a key of the rows: the column's cell value
    // of that row, when it has one, goes to the marshaller under the column's filter database
    // column and into the row's cells; the row is then marked updated.
    static void generateValues(ColumnObject* column, SourceManager& sources,
                               boost::ptr_map<const int, SourceObject>& rows,
                               boost::ptr_map<const int, SourceMarshaller>& marshallers);
};

} // namespace ovi
