#pragma once

#include "kdhost/Export.hpp"
#include "ovi/ViewObjectManager.hpp"

#include <Poco/JSON/Object.h>

#include <vector>

namespace ovi {

// The framework's requests for a view's table, answered as the JSON it sends the web client.
// A view without a table gets empty lists.
class KDHOST_API TableRequests {
public:
    explicit TableRequests(ViewObjectManager& views) : views_(views) {}

    // {"columns":[{"additionalInfo":{..},"defaultOrderID":N,"field":..,"filterDatabaseColumn":..,
    //   "id":N,"isDisplayedInFilter":B,"label":..,"minWidth":N,"renderType":..,"shortLabel":..,
    //   "sortable":B,"widthPercent":N}, ...]}
    Poco::JSON::Object columns(long clientID);
    // Asks the table for the rows anew: {"rows":[{"rowFlagA":B,"rowFlagB":B,"sourceID":N}, ...]}
    // Rows given again as they were share the list of the answer before: answers are read only.
    Poco::JSON::Object rows(long clientID);
    // Fills the cells of the rows at the view indexes: {"rows":[{"cells":{..},"sourceID":N}, ...]},
    // one entry per index of a row the view has, in index order; a row without filled cells
    // has empty cells.
    Poco::JSON::Object cells(long clientID, const std::vector<int>& viewIndexes);

private:
    ViewObjectManager& views_;
};

} // namespace ovi
