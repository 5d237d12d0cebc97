#include "kdcos/DDClientListener.hpp"

namespace zeltoapp::mi {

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
    ddConnection.addEventHandler(&eventHandler);
    vndiag::util::diagnostics diagnostics;
    if (dmr::MetamodelRef metamodel = ddConnection.metamodel(diagnostics))
        entryClassRef = metamodel.findPackage("DD").findClass("ENTRY");
}

void DDClientListener::dictionaryChangeHandler(const dmr::ChangeReport&) {
    // Deliberately empty: change reports of this connection are received but not yet turned
    // into table and property-inspector refreshes.
}

} // namespace zeltoapp::mi
