#pragma once

#include "datadictionary/DataDictionary.hpp"
#include "kdcos/ClientListener.hpp"
#include "kdcos/SectionRefresh.hpp"

#include <vector>

namespace zeltoapp::mi {

class DDClientListener;

// Passes a connection's change reports on to the listener that contains it.
class DDEventHandler : public dmr::EventHandler {
public:
    void setOwner(DDClientListener* owner) { this->owner = owner; }
    void dictionaryChangeNotification(const dmr::ChangeReport& report) override;

private:
    DDClientListener* owner = nullptr;
};

// The listener that host-language code creates for one dictionary and one client.
class DDClientListener : public ClientListener {
public:
    DDClientListener() = default;
    ~DDClientListener() override;

    void initialize(const vndd::DDConnection& connection, long clientID);
    void dictionaryChangeHandler(const dmr::ChangeReport& report) override;

    const vndd::DDConnection& connection() const { return ddConnection; }
    long getClientID() const { return clientID; }
    const dmr::ClassRef& entryClass() const { return entryClassRef; }

private:
    // An element counts when no "ENTRY" class was found, or when its class is or derives from it.
    bool qualifies(const dmr::ChangedObject& object) const;
    // Adds the section of each element that counts; returns whether one did.
    bool collectSections(const std::vector<dmr::ChangedObject>& objects, SectionSet& into) const;

    vndd::DDConnection ddConnection;
    long clientID = -1;
    dmr::ClassRef entryClassRef;
    DDEventHandler eventHandler;
};

} // namespace zeltoapp::mi
