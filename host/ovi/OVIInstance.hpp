#pragma once

#include "kdhost/Export.hpp"
#include "ovi/ObjectRef.hpp"
#include "ovi/TableFactories.hpp"
#include "ovi/TableMessageHandler.hpp"
#include "ovi/TableRequests.hpp"
#include "ovi/ViewObjectManager.hpp"

#include <Poco/JSON/Object.h>

#include <string>
#include <vector>

namespace ovi {

class KDHOST_API OVIInstance {
public:
    static OVIInstance* getInstance();
    ViewObjectManager* getViewObjectManager() { return &views_; }
    TableMessageHandler& tableMessageHandler() { return tableHandler_; }
    TableFactories& tableFactories() { return tables_; }
    TableRequests& tableRequests() { return requests_; }

private:
    OVIInstance();
    ViewObjectManager views_;
    TableFactories tables_;
    TableMessageHandler tableHandler_;
    TableRequests requests_;
};

class KDHOST_API TableInitializer {
public:
    // The framework's one-time set-up, allowed on the host command thread only (std::logic_error
    // elsewhere); the stand-in counts the calls.
    static void initialize();
    static int initializationCount();
};

class KDHOST_API JSONAdapter {
public:
    // Null for text that is not a JSON object.
    static Poco::JSON::Object::Ptr parseJSONObject(const std::string& text);
};

class KDHOST_API StringConverter {
public:
    static std::u16string utf8ToUtf16String(const std::string& text);
};

namespace util {
KDHOST_API std::string utf16ToUtf8String(const std::u16string& text);
// Replaces rows with the row that the view shows at the index (one row, or none).
KDHOST_API void getRowByViewIndex(const long& clientID, int tableType, int rowIndex, ViewObjectManager* manager,
                                  std::vector<ObjectRef>& rows);
} // namespace util

} // namespace ovi
