/*
 * Builds the one framework instance and offers small helpers for JSON, text conversion and row
 * look-up. The instance owns the views and the tables. Its message handler and its request object
 * both refer to them, so a view registered by a message is the one later requests answer for.
 */
#include "ovi/OVIInstance.hpp"

#include "cmddistributor/CmdDistributor.hpp"

#include "i18n/MessageCatalog.hpp"

#include <Poco/JSON/Parser.h>

#include <atomic>

namespace ovi {

namespace strings {
const std::string RowValue = "RowValue";
}

OVIInstance::OVIInstance() : tableHandler_(views_, tables_), requests_(views_) {}

// Never destroyed: the registry keeps a pointer to its handler until the process ends.
OVIInstance* OVIInstance::getInstance() {
    // The static's initializer runs once even when several threads call first, and the handler is
    // registered before a caller gets the pointer.
    static OVIInstance* instance = [] {
        auto* created = new OVIInstance;
        MessageHandlerRegistry::getInstance()->registerHandler("table_message_handler", &created->tableHandler_);
        return created;
    }();
    return instance;
}

namespace {
std::atomic<int> initializations{0};
}

void TableInitializer::initialize() {
    cmddistributor::requireCommandThread("ovi::TableInitializer::initialize");
    // Counted only once the thread check has passed, since that check throws elsewhere.
    ++initializations;
}

int TableInitializer::initializationCount() { return initializations.load(); }

Poco::JSON::Object::Ptr JSONAdapter::parseJSONObject(const std::string& text) {
    try {
        Poco::JSON::Parser parser;
        // As deep as the module's reader takes a web message, so that both take the same ones.
        parser.setDepth(256);
        const Poco::Dynamic::Var root = parser.parse(text);
        // Valid JSON of another kind, such as [1], parses but holds no object pointer, so it ends
        // in the null below, as text that makes the parser throw does.
        if (root.type() == typeid(Poco::JSON::Object::Ptr)) return root.extract<Poco::JSON::Object::Ptr>();
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::u16string StringConverter::utf8ToUtf16String(const std::string& text) { return kdl::i18n::to_ustring(text); }

namespace util {

std::string utf16ToUtf8String(const std::u16string& text) { return kdl::i18n::to_string(text); }

void getRowByViewIndex(const long& clientID, int tableType, int rowIndex, ViewObjectManager* manager,
                       std::vector<ObjectRef>& rows) {
    // The assignment discards what rows held before, also when the manager is null.
    rows = manager ? manager->rowsAt(clientID, tableType, rowIndex) : std::vector<ObjectRef>();
}

} // namespace util

} // namespace ovi
