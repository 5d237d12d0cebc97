#pragma once

#include "controllers/OptionListManager.hpp"
#include "tables/ClientOptionColumns.hpp"
#include "tables/ZeltoDataTable.hpp"

#include "ovi/Ovi.hpp"

#include <boost/signals2/connection.hpp>

#include <memory>

namespace zeltoapp {

// A table whose "optionlist" columns offer the client's own names, and which answers
// option-list changes while it exists.
template <typename VM>
class OptionListTable : public ZeltoDataTable<VM> {
public:
    OptionListTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns, ClientOptionListNames lists)
        : ZeltoDataTable<VM>(columns), clientOptions(std::make_shared<const ClientOptionColumns>(std::move(lists))) {
        // The slot shares what it answers from, so that the table can go while an answer
        // still runs on another thread: that answer may be waiting for the command thread,
        // which may be the very thread destroying the table.
        optionListConnection = OptionListManager::getInstance().connectOptionListChanged(
            [options = clientOptions](const long& clientID, const std::string& listName) {
                options->answerOptionListChange(clientID, listName);
            });
    }
    ~OptionListTable() override { optionListConnection.disconnect(); }

    std::vector<boost::shared_ptr<ovi::ColumnObject>> getColumns(const long& clientID) override {
        return clientOptions->columnsFor(clientID, this->columns);
    }
    bool tableFlagB(const long&) override { return true; }
    void getSearchQueryBuilders(const Poco::JSON::Object& request,
                                boost::ptr_vector<ovi::Criterion>& criteria) override {
        criteria.push_back(new ovi::VisibleTextCriterion(request));
    }

private:
    const std::shared_ptr<const ClientOptionColumns> clientOptions;
    boost::signals2::connection optionListConnection;
};

} // namespace zeltoapp
