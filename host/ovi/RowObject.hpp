#pragma once

#include "kdhost/Export.hpp"
#include "ovi/ObjectRef.hpp"

#include <Poco/JSON/Object.h>
#include <Poco/SharedPtr.h>

#include <boost/optional.hpp>

#include <mutex>

namespace ovi {

// One row that the framework keeps for a view: the source identifier the table gave it, two
// flags, the JSON object of its cells, and the handle the view's look-up by index returns.
class KDHOST_API RowObject {
public:
    // Its handle is made on first use: most of the rows that a table gives are never looked up.
    RowObject();
    explicit RowObject(ObjectRef objectRef);
    virtual ~RowObject();

    void setSourceID(int sourceID) { sourceID_ = sourceID; }
    int getSourceID() const { return sourceID_; }
    virtual void rowFlagA(bool value) { flagA_ = value; }
    virtual void rowFlagB(bool value) { flagB_ = value; }
    bool getRowFlagA() const { return flagA_; }
    bool getRowFlagB() const { return flagB_; }

    // The cells; an empty object until they are filled. Made on first use, since most of the
    // rows that a table gives are never in view.
    Poco::SharedPtr<Poco::JSON::Object>& rowJSON() {
        if (!jsonMade_) {
            json_ = new Poco::JSON::Object;
            jsonMade_ = true;
        }
        return json_;
    }
    // A new empty object for the cells, without making one first.
    void resetRowJSON() {
        json_ = new Poco::JSON::Object;
        jsonMade_ = true;
    }
    // Hands the cells over and keeps none; the next use makes a new empty object.
    Poco::SharedPtr<Poco::JSON::Object> takeRowJSON() {
        Poco::SharedPtr<Poco::JSON::Object> taken;
        taken.swap(json_);
        jsonMade_ = false;
        return taken;
    }
    // The framework sends a row's cells only after they were marked updated.
    void rowJSONUpdated() { ++updates_; }
    int updateCount() const { return updates_; }

    // Once made, the handle never changes; the look-up may run on any thread.
    const ObjectRef& objectRef() const {
        std::call_once(objectRefMade_, [this] {
            if (!objectRef_) objectRef_.emplace();
        });
        return *objectRef_;
    }

private:
    int sourceID_ = -1;
    bool flagA_ = false;
    bool flagB_ = false;
    bool jsonMade_ = false;
    Poco::SharedPtr<Poco::JSON::Object> json_;
    int updates_ = 0;
    mutable std::once_flag objectRefMade_;
    mutable boost::optional<ObjectRef> objectRef_;
};

} // namespace ovi
