#pragma once

#include "datadictionary/DataDictionary.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "kdhost/Export.hpp"
#include "modelframework/Model.hpp"
#include "models/BlockDiagram.hpp"

#include <boost/any.hpp>
#include <boost/noncopyable.hpp>
#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CodeSpecifications {
// Type codes of the definitions.
enum ZeltoDataType {
    StorageClassType = 0,
    LegacyStorageClassType = 1,
    MemorySectionType = 4,
    LegacyMemorySectionType = 5,
    FunctionClassType = 7,
    AccessMethodType = 9,
    RTEDefinitionType = 15,
    UnknownType = -1
};
} // namespace CodeSpecifications

namespace zeltodictionary::data {

// The zelto data of one dictionary, with the model that the model framework tracks.
class KDHOST_API Container {
public:
    Container() = default;
    explicit Container(std::shared_ptr<kdstore::Dictionary> dictionary);
    // A container that gives another type name than its dictionary's kind (tests).
    Container(std::shared_ptr<kdstore::Dictionary> dictionary, std::string typeName);

    bool isNull() const { return !dictionary_; }
    const std::shared_ptr<kdstore::Dictionary>& dictionary() const { return dictionary_; }
    zf::zero::Model getModel() const;
    std::u16string getName() const;      // the dictionary's file name
    std::string getTypeName() const;     // "dictionary" for a file, "model" for a model's own
    int getStatus() const;
    bool isChangeTracking() const;

    bool operator==(const Container& other) const { return dictionary_ == other.dictionary_; }

private:
    std::shared_ptr<kdstore::Dictionary> dictionary_;
    boost::optional<std::string> typeName_;
};

// Top-level element of a container's model standing for the container itself.
class KDHOST_API ContainerElement : public zf::zero::Element {
public:
    explicit ContainerElement(Container container) : container_(std::move(container)) {}
    const Container& container() const { return container_; }

private:
    Container container_;
};

// An entry as an element of a model-framework change report.
class KDHOST_API ZeltoDataEntry : public zf::zero::Element {
public:
    ZeltoDataEntry(int entryId, std::string sectionName) : entryId_(entryId), sectionName_(std::move(sectionName)) {}
    int entryId() const { return entryId_; }
    const std::string& getSectionName() const { return sectionName_; }

private:
    int entryId_;
    std::string sectionName_;
};

namespace api {
KDHOST_API void stopChangeTracking(const Container& container);
}

} // namespace zeltodictionary::data

namespace zeltodictionary {

using DataModelConnection = boost::variant<vndd::DDConnection, data::Container>;
using DataModelConnectionMap = std::map<std::string, DataModelConnection>;

// The dictionary holding a connection, either alternative (null for an empty one).
KDHOST_API std::shared_ptr<kdstore::Dictionary> dictionaryOf(const DataModelConnection& connection);

namespace data {

class KDHOST_API ZeltoDictionaryEventHandler : private boost::noncopyable {
public:
    virtual ~ZeltoDictionaryEventHandler();
    virtual void notifyContainerOpened(const DataModelConnection& connection);
    virtual void notifyContainerSaved(const DataModelConnection& connection);
    // The container is being closed: its views should go.
    virtual void closeContainerView(const DataModelConnection& connection);
    virtual void notifyContainerRenamed(const DataModelConnection& connection);
};

class KDHOST_API VnZeltoDictionaryEventHandler : public ZeltoDictionaryEventHandler {
public:
    // A model's dictionary parameter changed.
    virtual void notifyDictionaryParamChangeEvent(VNRootBD* blockDiagram);
    virtual bool ownByEventMgr() const;
};

} // namespace data

// One definition in one connection; a default one is null.
class KDHOST_API ZeltoDataReference {
public:
    ZeltoDataReference() = default;
    ZeltoDataReference(std::shared_ptr<kdstore::Dictionary> dictionary, int entryId);

    bool isNull() const;
    // "DisplayName" (and "Name") as std::u16string, "UUID" as boost::uuids::uuid, any other
    // property as std::string; an empty any for a property the entry does not have.
    boost::any getProperty(const std::string& name) const;
    const std::shared_ptr<kdstore::Dictionary>& dictionary() const { return dictionary_; }
    int entryId() const { return entryId_; }

private:
    std::shared_ptr<kdstore::Dictionary> dictionary_;
    int entryId_ = 0;
};

struct KDHOST_API ZeltoDataListing {
    std::string connectionName;
    std::u16string filePath;
    std::string context;
    ZeltoDataReference reference;
};

class KDHOST_API ZeltoDataHelper {
public:
    // 0 storage classes, 4 memory sections, 7 function classes, 15 runtime environments;
    // UnknownType for any other section, the empty text included.
    static int getZeltoDataTypeForTypeString(const std::string& section);
    // The codes of a section with its legacy kinds ({0, 1} for storage classes, ...).
    static std::vector<int> getZeltoDataTypeListForTypeString(const std::string& section);
};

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
};

// Keeps the change listeners of the editors and delivers container events.
class KDHOST_API ZeltoDictionaryMgr {
public:
    using ListenerHandle = boost::variant<std::shared_ptr<zf::zero::Listener>>;

    static ZeltoDictionaryMgr& getInstance();

    // The manager keeps every listener added; a removal drops the earliest one kept under
    // that name for that dictionary.
    void addListener(const vndd::DDConnection& connection, const ListenerHandle& listener, const std::string& name);
    void removeListener(const vndd::DDConnection& connection, const std::string& name);
    void addListenerByName(const std::u16string& filePath, const ListenerHandle& listener, const std::string& name);
    void removeListenerByName(const std::u16string& filePath, const std::string& name);
    std::size_t listenerCount(const std::u16string& filePath, const std::string& name) const;

    void getContainer(const vndd::DDConnection& connection, DataModelConnection& container,
                      vndiag::util::diagnostics& diagnostics);
    // True when the dictionary was closed and not yet released.
    bool queryDictionary(const DataModelConnection& connection, vndiag::util::diagnostics& diagnostics);
    void releaseDictionary(const DataModelConnection& connection);

    void registerEventHandler(data::ZeltoDictionaryEventHandler* handler);
    void unregisterEventHandler(data::ZeltoDictionaryEventHandler* handler);
    std::size_t eventHandlerCount() const;
    // Host side: deliver the events to every registered handler.
    void fireCloseContainerView(const DataModelConnection& connection);
    void fireDictionaryParamChange(VNRootBD* blockDiagram);

    // Forgets every listener (tests).
    void clearListeners();
};

class KDHOST_API VnZeltoDictionaryMgr {
public:
    static VnZeltoDictionaryMgr& getInstance();
    void addLocalListener(VNRootBD* blockDiagram, const ZeltoDictionaryMgr::ListenerHandle& listener,
                          const std::string& name, const std::u16string& scope);
    void removeLocalListener(VNRootBD* blockDiagram, const std::string& name);
};

} // namespace zeltodictionary
