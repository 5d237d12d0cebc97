#pragma once

#include "kdhost/Export.hpp"
#include "ovi/ColumnObject.hpp"
#include "ovi/Criterion.hpp"
#include "ovi/HierarchyObj.hpp"
#include "ovi/RowObject.hpp"
#include "ovi/SourceMarshaller.hpp"

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/SharedPtr.h>
#include <boost/noncopyable.hpp>
#include <boost/ptr_container/ptr_map.hpp>
#include <boost/ptr_container/ptr_vector.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace ovi {

class SearchCacheWriter;

// A table provider: the framework creates one through its factory, owns it, and asks it for
// the columns, rows and cells of a view (a client identifier). One table serves every view.
class KDHOST_API Table : private boost::noncopyable {
public:
    using Columns = std::vector<boost::shared_ptr<ColumnObject>>;

    Table();
    virtual ~Table();

    virtual void registerClient(const Poco::JSON::Object& message);
    virtual void unregisterClient(const Poco::JSON::Object& message);
    virtual void removeClient(const long& clientID);
    virtual Columns getColumns(const long& clientID);
    // A copy of the framework's own column list.
    virtual Columns getColumnsWithoutClientID();
    virtual const std::string& getCacheKey();
    virtual bool tableFlagA(const long& clientID);
    virtual bool tableFlagB(const long& clientID);
    virtual bool tableFlagC(const long& clientID);
    virtual bool isPrimarySelectionEnabled();
    virtual bool tableFlagD(const long& clientID);
    virtual bool tableFlagE(const long& clientID);
    // Appends the rows of the view; the list owns them.
    virtual void getRows(boost::ptr_vector<RowObject>& rows, const long& clientID);
    virtual void tableHookA(const long& clientID);
    virtual void tableHookB(const long& clientID);
    // Fills the cells of the rows in view, one marshaller per row, keyed by source identifier.
    virtual void fillRows(const std::vector<int>& rowIndexes, const long& clientID, const Columns& columns,
                          boost::ptr_map<const int, SourceMarshaller>& marshallers);
    virtual bool tableFlagF(const long& clientID);
    virtual bool tableFlagG(const long& clientID);
    virtual void getSearchQueryBuilders(const Poco::JSON::Object& request, boost::ptr_vector<Criterion>& criteria);
    virtual std::vector<std::u16string> getAutoSavedSearchStrings(const Poco::SharedPtr<Poco::JSON::Object>& request,
                                                                  const std::u16string& prefix, int count);
    virtual Poco::JSON::Array::Ptr getSearchHistory();
    virtual void saveSearchHistory(const Poco::SharedPtr<Poco::JSON::Object>& search);
    virtual void deleteSearch(const Poco::SharedPtr<Poco::JSON::Object>& search);
    virtual SearchCacheWriter* getSearchCacheWriter(const long& clientID);
    virtual std::string getTableStoreName() const;
    virtual bool recordExpanded() const;
    virtual int getOVIRole(const long& clientID) const;
    virtual bool hasTopLevelRow(const long& clientID) const;
    virtual void getDefaultSortColumns(const long& clientID, std::vector<int>& columns);
    virtual void addTableRelatedInfo(const long& clientID, Poco::SharedPtr<Poco::JSON::Object> info,
                                     const HierarchyObj& row);
    virtual void onGetRows(boost::ptr_vector<HierarchyObj>& rows);
    virtual void onDeleteRows(const std::vector<int>& rows);

private:
    Columns columns_;
};

// The symbol type of a table factory that a module exports.
using TableFactory = Table* (*)();

} // namespace ovi
