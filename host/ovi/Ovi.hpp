#pragma once

#include "kdhost/Export.hpp"

#include <Poco/JSON/Object.h>
#include <boost/noncopyable.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The stand-in of the host's table framework.
namespace ovi {

class KDHOST_API MessageHandler : private boost::noncopyable {
public:
    virtual ~MessageHandler();
    virtual void handleMessage(const std::u16string& message) = 0;
};

class KDHOST_API MessageHandlerRegistry {
public:
    static MessageHandlerRegistry* getInstance();
    // Null when no handler has that name.
    MessageHandler* getHandler(const std::string& name) const;
    // The registry does not own the handler; a null handler is std::invalid_argument.
    void registerHandler(const std::string& name, MessageHandler* handler);
    void unregisterHandler(const std::string& name);

private:
    mutable std::mutex mutex_;
    std::map<std::string, MessageHandler*> handlers_;
};

namespace strings {
KDHOST_API extern const std::string RowValue;
}

// A row object that the framework shows; its properties are texts, shared by all copies.
class KDHOST_API ObjectRef {
public:
    ObjectRef();
    void setPropertyStdString(const std::string& property, const std::string& value);
    std::string getPropertyStdString(const std::string& property) const;

private:
    struct Properties {
        std::mutex mutex;
        std::map<std::string, std::string> values;
    };
    std::shared_ptr<Properties> properties_;
};

// The views that registered with the framework, and the rows each one shows.
class KDHOST_API ViewObjectManager {
public:
    void registerView(long clientID, const std::string& storeHandler);
    void unregisterView(long clientID);
    bool hasView(long clientID) const;
    // The store handler the view registered with; empty for an unknown view.
    std::string storeHandlerOf(long clientID) const;
    std::vector<long> views() const;

    // Rows shown by a view, in view order; one list per view, whatever the table type.
    void setRows(long clientID, std::vector<ObjectRef> rows);
    // The row at the index (one element), or none for an index outside the rows.
    std::vector<ObjectRef> rowsAt(long clientID, int tableType, int rowIndex) const;

private:
    mutable std::mutex mutex_;
    std::map<long, std::string> views_;
    std::map<long, std::vector<ObjectRef>> rows_;
};

// The framework's own handler of "registerClient" and "unregisterClient" messages,
// registered as "table_message_handler" when the framework instance is created.
class KDHOST_API TableMessageHandler : public MessageHandler {
public:
    explicit TableMessageHandler(ViewObjectManager& views) : views_(views) {}
    // Malformed messages are ignored.
    void handleMessage(const std::u16string& message) override;
    // Every message received, as UTF-8, in order (tests and the host program).
    std::vector<std::string> received() const;

private:
    ViewObjectManager& views_;
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
};

// A table column; here only the framework's builder of drop-down options objects.
class KDHOST_API ColumnObject {
public:
    // {storeName: [{"label": label, "value": value}, ...]}, the entries in the given order.
    static Poco::JSON::Object getDropDownOption(const std::string& storeName,
                                                const std::vector<std::pair<std::string, std::u16string>>& options);
    // The same for a list of names, each its own label.
    static Poco::JSON::Object getDropDownOption(const std::string& storeName, const std::vector<std::string>& names);
};

class KDHOST_API OVIInstance {
public:
    static OVIInstance* getInstance();
    ViewObjectManager* getViewObjectManager() { return &views_; }
    TableMessageHandler& tableMessageHandler() { return tableHandler_; }

private:
    OVIInstance();
    ViewObjectManager views_;
    TableMessageHandler tableHandler_;
};

class KDHOST_API TableInitializer {
public:
    // The framework's one-time set-up; the stand-in counts the calls.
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
// Replaces rows with the rows that the view shows at the index (one row, or none).
KDHOST_API void getRowByViewIndex(const long& clientID, int tableType, int rowIndex, ViewObjectManager* manager,
                                  std::vector<ObjectRef>& rows);
} // namespace util

} // namespace ovi
