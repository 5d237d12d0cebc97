#pragma once

#include "diagnostics/Diagnostics.hpp"
#include "kdhost/Export.hpp"
#include "models/BlockDiagram.hpp"
#include "zeltodictionary/DataModelConnection.hpp"
#include "zeltodictionary/ZeltoDataReference.hpp"

#include <boost/any.hpp>

#include <functional>
#include <string>
#include <vector>

namespace zeltodictionary {

class KDHOST_API VnZeltoDataClient {
public:
    static VnZeltoDataClient& getInstance();

    // "local" is the dictionary itself; its links follow under their link names.
    void getConnectionsForDictionaryPath(const std::u16string& path, DataModelConnectionMap& connections,
                                         vndiag::util::diagnostics& diagnostics);
    // "local" is the model's own dictionary; the dictionaries it links to follow.
    void getConnectionsForModel(VNRootBD* blockDiagram, DataModelConnectionMap& connections,
                                vndiag::util::diagnostics& diagnostics);
    std::u16string getConnectionFilePath(const DataModelConnection& connection, vndiag::util::diagnostics& diagnostics);

    // Every definition of the given types in every connection, connections in key order.
    void listEntries(const DataModelConnectionMap& connections, const std::vector<int>& types,
                     std::vector<ZeltoDataListing>& listing, vndiag::util::diagnostics& diagnostics);
    void getEntriesOfType(const DataModelConnection& connection, int type, std::vector<ZeltoDataReference>& references,
                          vndiag::util::diagnostics& diagnostics);
    // The storage classes that the constraints allow for the model element (all of them when
    // the element has no constraint and includeUnconstrained is true).
    void getEntriesForModelElement(const DataModelConnection& connection, const std::string& modelElement,
                                   std::vector<ZeltoDataReference>& references, bool includeUnconstrained,
                                   vndiag::util::diagnostics& diagnostics);
    // A null reference and no diagnostic when no entry of that type has the UUID.
    void findEntry(const DataModelConnection& connection, int type, const std::u16string& uuid,
                   ZeltoDataReference& reference, vndiag::util::diagnostics& diagnostics);
    std::string getEntryType(const ZeltoDataReference& reference, vndiag::util::diagnostics& diagnostics);
    // The empty text and a diagnostic for a property that the entry does not have.
    std::string getPropertyAsString(const ZeltoDataReference& reference, const std::string& property,
                                    vndiag::util::diagnostics& diagnostics);
    // Takes a std::u16string or std::string value; validates as kdstore::Dictionary::setProperty.
    void setProperty(const DataModelConnection& connection, const ZeltoDataReference& reference,
                     const std::string& property, const boost::any& value, vndiag::util::diagnostics& diagnostics);
    void setConstraint(const DataModelConnection& connection, const std::string& modelElement,
                       const std::vector<std::string>& names, vndiag::util::diagnostics& diagnostics);
    void undo(const DataModelConnection& connection);
    void redo(const DataModelConnection& connection);

    // For tests: every getPropertyAsString, whoever calls it, first tells the observer the
    // property it reads, on the reading thread. An empty function removes the observer.
    using PropertyReadObserver = std::function<void(const std::string& property)>;
    static void setPropertyReadObserver(PropertyReadObserver observer);
};

} // namespace zeltodictionary
