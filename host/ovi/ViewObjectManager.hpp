#pragma once

#include "kdhost/Export.hpp"
#include "ovi/ObjectRef.hpp"
#include "ovi/RowObject.hpp"
#include "ovi/Table.hpp"

#include <Poco/JSON/Array.h>

#include <boost/ptr_container/ptr_vector.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovi {

// The rows that a view shows, in view order. A cell request resets and fills some of them; two
// table threads may ask for cells of one view at once, so each holds cellsMutex meanwhile.
struct KDHOST_API ViewRows {
    std::mutex cellsMutex;
    boost::ptr_vector<RowObject> rows;

    // What a row's entry in the rows' answer holds.
    struct Listed {
        int sourceID;
        bool flagA;
        bool flagB;
    };
    // The rows' answer once made and what it was made from, under listedMutex. Rows that the table
    // gives again as they were take it over: the answer is the same.
    std::mutex listedMutex;
    Poco::JSON::Array::Ptr listed;
    std::vector<Listed> listedFrom;
};

// The views that registered with the framework, the table each one shows, and its rows.
class KDHOST_API ViewObjectManager {
public:
    using Rows = std::shared_ptr<ViewRows>;

    void registerView(long clientID, const std::string& storeHandler, std::shared_ptr<Table> table = nullptr);
    void unregisterView(long clientID);
    bool hasView(long clientID) const;
    // The store handler the view registered with; empty for an unknown view.
    std::string storeHandlerOf(long clientID) const;
    std::vector<long> views() const;
    // The table the view shows; null for a view without one.
    std::shared_ptr<Table> tableOf(long clientID) const;

    // Rows that a view shows, in view order, without asking a table (tests).
    void setRows(long clientID, std::vector<ObjectRef> rows);
    // Asks the view's table for its rows anew, as its page does when it shows them, and keeps
    // them; a view without a table keeps the rows it has.
    Rows refreshRows(long clientID);
    // The view's rows, asked of its table the first time.
    Rows rowsOf(long clientID);
    // The row at the view index (one element), or none for an index outside the rows.
    std::vector<ObjectRef> rowsAt(long clientID, int tableType, int rowIndex);

private:
    struct View {
        std::string storeHandler;
        std::shared_ptr<Table> table;
    };
    void dropRows(long clientID, Rows& dropped);

    mutable std::mutex mutex_;
    std::map<long, View> views_;
    std::map<long, Rows> rows_;
};

} // namespace ovi
