#include "kdcos/DDClientListener.hpp"

#include "kdcos/EditorServices.hpp"
#include "kdcos/SectionRefresh.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

namespace zeltoapp::mi {

namespace {
// The report's sets that the listener reads; the fourth (index 3) is not one of them.
constexpr int firstSet = 0;
constexpr int secondSet = 1;
constexpr int thirdSet = 2;
constexpr int fifthSet = 4;
} // namespace

ClientListener::~ClientListener() = default;

void DDEventHandler::dictionaryChangeNotification(const dmr::ChangeReport& report) {
    if (owner) owner->dictionaryChangeHandler(report);
}

DDClientListener::~DDClientListener() {
    // First thing: a report being delivered on another thread must end before any part of this
    // listener goes, and none may start after.
    ddConnection.removeEventHandler(&eventHandler);
}

void DDClientListener::initialize(const vndd::DDConnection& connection, long clientID) {
    ddConnection = connection;
    this->clientID = clientID;
    eventHandler.setOwner(this);
    // The class is known before the handler is added: a report may be delivered on another
    // thread as soon as it is, and reads the class.
    vndiag::util::diagnostics diagnostics;
    if (dmr::MetamodelRef metamodel = ddConnection.metamodel(diagnostics))
        entryClassRef = metamodel.findPackage("DD").findClass("ENTRY");
    ddConnection.addEventHandler(&eventHandler);
}

bool DDClientListener::qualifies(const dmr::ChangedObject& object) const {
    return entryClassRef.isEmpty() || object.objectClass.isA(entryClassRef);
}

bool DDClientListener::collectSections(const std::vector<dmr::ChangedObject>& objects, SectionSet& into) const {
    bool gaveSection = false;
    for (const auto& object : objects) {
        if (!qualifies(object)) continue;
        std::string section;
        vndiag::util::diagnostics diagnostics;
        ddConnection.getEntrySectionName(object.id, section, diagnostics);
        into.insert(section);
        gaveSection = true;
    }
    return gaveSection;
}

void DDClientListener::dictionaryChangeHandler(const dmr::ChangeReport& report) {
    SectionSet firstSections, secondSections, fifthSections;
    const bool firstGave = collectSections(report.sets[firstSet], firstSections);
    bool thirdQualifies = false;
    for (const auto& object : report.sets[thirdSet]) thirdQualifies = thirdQualifies || qualifies(object);
    const bool secondGave = collectSections(report.sets[secondSet], secondSections);
    collectSections(report.sets[fifthSet], fifthSections);

    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    const zeltodictionary::DataModelConnection connection(ddConnection);
    vndiag::util::diagnostics diagnostics;
    if (manager.queryDictionary(connection, diagnostics)) {
        manager.releaseDictionary(connection);
        removeDictionaryView(ddConnection);
    }

    SectionSet changed;
    // The fifth set widens a change that the first two name, but never names one by itself.
    if (!thirdQualifies && (firstGave || secondGave)) {
        changed = firstSections;
        changed.insert(secondSections.begin(), secondSections.end());
        changed.insert(fifthSections.begin(), fifthSections.end());
    } else {
        changed = sections::mainSections();
    }
    refreshSections(changed, clientID);

    if (changed.count(sections::memorySections)) editor::notifyOptionListChanged(clientID, "MemorySection");
    if (changed.count(sections::functionClasses)) editor::notifyOptionListChanged(clientID, "FunctionClass");
}

} // namespace zeltoapp::mi
