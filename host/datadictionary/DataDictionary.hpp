#pragma once

#include "datadictionary/DictionaryStore.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "kdcos/ClassSystem.hpp"
#include "kdhost/Export.hpp"

#include <memory>
#include <string>
#include <vector>

namespace dmr {

// A metamodel class; "ENTRY" of package "DD" is the base of every dictionary entry class.
class KDHOST_API ClassRef {
public:
    ClassRef() = default;
    ClassRef(std::string name, std::vector<std::string> bases);
    bool isEmpty() const { return name_.empty(); }
    const std::string& name() const { return name_; }
    // Whether this class is other or derives from it.
    bool isA(const ClassRef& other) const;

private:
    std::string name_;
    std::vector<std::string> bases_;
};

class KDHOST_API PackageRef {
public:
    PackageRef() = default;
    explicit PackageRef(std::string name) : name_(std::move(name)) {}
    bool isEmpty() const { return name_.empty(); }
    ClassRef findClass(const std::string& name) const;

private:
    std::string name_;
};

class KDHOST_API MetamodelRef {
public:
    MetamodelRef() = default;
    explicit MetamodelRef(bool present) : present_(present) {}
    explicit operator bool() const { return present_; }
    PackageRef findPackage(const std::string& name) const;

private:
    bool present_ = false;
};

// One changed object of a data-dictionary change report.
struct KDHOST_API ChangedObject {
    int id = 0;
    ClassRef objectClass;
};

// The data dictionary's change report: five sets of changed objects, in this order:
// added entries, modified entries, removed entries, other changed objects (the data as a whole),
// entries whose references by name followed another entry's rename.
struct KDHOST_API ChangeReport {
    std::vector<ChangedObject> sets[5];
};

// Receives a connection's change reports. A handler leaves every connection it was added to
// when it is destroyed; one whose derived part a delivery uses removes itself first thing in
// its own destructor, since this base's destructor runs after that part is gone.
class KDHOST_API EventHandler {
public:
    EventHandler();
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;
    virtual ~EventHandler();
    virtual void beginDictionaryChangeNotification();
    virtual void dictionaryChangeNotification(const ChangeReport& report);
    virtual void endDictionaryChangeNotification();
    virtual void preEndDictionaryChangeNotification();
};

} // namespace dmr

namespace vndd {

// A connection to an open data-dictionary file; a default one is empty.
class KDHOST_API DDConnection {
public:
    DDConnection() = default;
    explicit DDConnection(std::shared_ptr<kdstore::Dictionary> dictionary);

    bool isOpen() const { return static_cast<bool>(dictionary_); }
    std::u16string filespec() const;
    const std::shared_ptr<kdstore::Dictionary>& dictionary() const { return dictionary_; }

    void addEventHandler(dmr::EventHandler* handler) const;
    // Returns once no delivery to the handler runs on another thread, and none starts after;
    // a handler may remove itself while a delivery to it runs on its own thread.
    void removeEventHandler(dmr::EventHandler* handler) const;
    // An empty metamodel for an empty connection.
    dmr::MetamodelRef metamodel(vndiag::util::diagnostics& diagnostics) const;
    void getEntrySectionName(int entryId, std::string& sectionName, vndiag::util::diagnostics& diagnostics) const;

    bool operator==(const DDConnection& other) const { return dictionary_ == other.dictionary_; }

private:
    std::shared_ptr<kdstore::Dictionary> dictionary_;
};

class KDHOST_API VnDataDictionaryMgr {
public:
    // Connects to a loaded dictionary by path (or by file name when the name is unique);
    // an unknown or closed one adds a diagnostic and gives an empty connection.
    DDConnection connectToDD(const std::u16string& path, int errorAction, vndiag::util::diagnostics& diagnostics);
};

KDHOST_API VnDataDictionaryMgr& theVNDDMgr();

// A host dictionary object ("Vantix.data.Dictionary") whose native object is the connection.
KDHOST_API kdcos::COSInterfacePtr createDictionaryObject(const DDConnection& connection);
// A host configuration-set object ("Vantix.ConfigSet" or "Vantix.ConfigSetDialogController").
KDHOST_API kdcos::COSInterfacePtr createConfigSetObject(const std::string& className);

} // namespace vndd
