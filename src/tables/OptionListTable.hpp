#pragma once

#include "tables/ClientOptionColumns.hpp"
#include "tables/OptionListSubscription.hpp"
#include "tables/ZeltoDataTable.hpp"

#include "ovi/Ovi.hpp"

namespace zeltoapp {

// A table whose "optionlist" columns offer the client's own names, and which answers
// option-list changes while it exists.
template <typename VM>
class OptionListTable : public ZeltoDataTable<VM> {
public:
    OptionListTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns, ClientOptionListNames lists)
        : ZeltoDataTable<VM>(columns),
          clientOptions(std::move(lists)),
          subscription([this](const long& clientID, const std::string& listName) {
              onOptionListChanged(clientID, listName);
          }) {}

    std::vector<boost::shared_ptr<ovi::ColumnObject>> getColumns(const long& clientID) override {
        return clientOptions.columnsFor(clientID, this->columns);
    }
    bool tableFlagB(const long&) override { return true; }
    void getSearchQueryBuilders(const Poco::JSON::Object& request,
                                boost::ptr_vector<ovi::Criterion>& criteria) override {
        criteria.push_back(new ovi::VisibleTextCriterion(request));
    }

    void onOptionListChanged(const long& clientID, const std::string& listName) {
        clientOptions.answerOptionListChange(clientID, listName);
    }

private:
    ClientOptionColumns clientOptions;
    // Last, so that it is gone before the options it answers with.
    OptionListSubscription subscription;
};

} // namespace zeltoapp
