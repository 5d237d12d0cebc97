/*
 * Gives the table framework the rows and cells of one dictionary section for one client. The class
 * template only adds what its Traits supply, namely section, requester and text converter, and
 * passes the work to plain functions in detail. makeDataDictionaryAdapter gathers the connections
 * and the controller, which the adapter then keeps for its lifetime. The rows it collects are the
 * ones that getValue expects back.
 */
#pragma once

#include "controllers/DataModelConnection.hpp"
#include "tables/ModelDataAdapterInterface.hpp"
#include "tables/ViewModels.hpp"
#include "zeltodictionary/ZeltoDataReference.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zeltoapp {

// Forward declarations are enough here, since the templates below reach both classes only through
// references, shared pointers and the detail functions.
class ClientController;
class MainController;

// The package of a legacy definition and its source text.
std::pair<std::string, std::string> getLegacyEntrySource(const zeltodictionary::ZeltoDataReference& entry,
                                                         vndiag::util::diagnostics& diagnostics);

namespace detail {
// Returns 0 when the command request fails, which looks the same as an empty section.
unsigned long countSectionEntries(const DataModelConnectionMap& connections, const std::string& section,
                                  const std::string& requester);
// Empties rows first, then fills it by row index; the map owns the rows. Diagnostics is replaced,
// not extended.
void collectSectionEntries(const DataModelConnectionMap& connections,
                           const std::shared_ptr<ClientController>& controller, const std::string& section,
                           const std::string& requester, const kdl::i18n::codecvt_ustring_to_string& converter,
                           const std::vector<int>& rowIndexes,
                           boost::ptr_map<const int, ovi::SourceObject>& rows, vndiag::util::diagnostics& diagnostics);
// The row must be a DDEntry; any other type gives null. Null stands for no value, while an empty
// text is a value.
std::unique_ptr<Poco::Dynamic::Var> sectionCellValue(DataModelConnectionMap& connections,
                                                     const std::shared_ptr<ClientController>& controller,
                                                     const std::string& section, const ovi::SourceObject& row,
                                                     const std::string& field);
// These two forward to MainController, so that the factory template can be instantiated without
// its full definition.
DataModelConnectionMap connectionsOf(MainController& controller, const long& clientID);
std::shared_ptr<ClientController> controllerOf(MainController& controller, const long& clientID);
} // namespace detail

// The rows of one section of a client's dictionaries, for one request of the table framework.
// Counting and collecting run on the host command thread; cell values on the calling thread.
template <class VM, class Traits = ZeltoDataDataDictionaryTraits<VM>>
class DataDictionaryAdapter : public ModelDataAdapterInterface {
public:
    // The controller may be null: counting still works, but collecting then yields no rows.
    DataDictionaryAdapter(DataModelConnectionMap connections, long clientID,
                          std::shared_ptr<ClientController> clientController)
        : connections(std::move(connections)), clientID(clientID), clientController(std::move(clientController)) {}

    // Each call lists the section anew, so the count can differ from the listing that a later
    // collection sees.
    unsigned long synchronousGetItemCount() const override {
        return detail::countSectionEntries(connections, Traits::section(), Traits::requester());
    }

    void synchronousCollectSpecificItems(const std::vector<int>& rowIndexes,
                                         boost::ptr_map<const int, ovi::SourceObject>& rows,
                                         vndiag::util::diagnostics& diagnostics) override {
        detail::collectSectionEntries(connections, clientController, Traits::section(), Traits::requester(),
                                      Traits::converter(), rowIndexes, rows, diagnostics);
    }

    std::unique_ptr<Poco::Dynamic::Var> getValue(const ovi::SourceObject& row, const std::string& field) override {
        return detail::sectionCellValue(connections, clientController, Traits::section(), row, field);
    }

    // Values given here are dropped: cells are not written through this adapter.
    void setValue(const ovi::SourceObject&, const std::string&, const Poco::Dynamic::Var&) override {}

    // The empty value is an empty text, not a null pointer as getValue returns for a missing one.
    std::unique_ptr<Poco::Dynamic::Var> getEmptyValue() override {
        return std::make_unique<Poco::Dynamic::Var>(std::string());
    }

private:
    // Not const, because the cell lookup takes the map by non-const reference.
    DataModelConnectionMap connections;
    const long clientID;
    std::shared_ptr<ClientController> clientController;
};

// The adapter of a client's rows; null when the client has no data-model connections.
template <class VM>
std::shared_ptr<DataDictionaryAdapter<VM>> makeDataDictionaryAdapter(MainController& mainController,
                                                                     const long& clientID) {
    DataModelConnectionMap connections = detail::connectionsOf(mainController, clientID);
    // Only missing connections prevent an adapter. A client with connections but no controller
    // still gets one, holding a null controller.
    if (connections.empty()) return nullptr;
    return std::make_shared<DataDictionaryAdapter<VM>>(std::move(connections), clientID,
                                                       detail::controllerOf(mainController, clientID));
}

} // namespace zeltoapp
