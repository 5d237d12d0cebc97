// The floors of the web messages: each message's decode, parse, store and host calls, replies,
// stringify and encode, done the cheapest way the host's interfaces allow.
#include "MessageFloors.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "i18n/MessageCatalog.hpp"
#include "i18n/MessageId.hpp"
#include "ovi/Ovi.hpp"
#include "publisher/WebPublisher.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"

#include <Poco/JSON/Array.h>
#include <benchmark/benchmark.h>
#include <boost/any.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <unordered_set>

namespace kdbench {

const std::u16string floorDictionaryPath = u"floor.vndd";

std::string Reply::messageID() const { return object->optValue<std::string>("messageID", ""); }

namespace {

using boost::property_tree::ptree;
using zeltodictionary::VnZeltoDataClient;

const std::string staticApi = "zelto.internal.ZeltoDataStaticAPI.";
const std::string storageClassCategory = "StorageClass";

std::string toUtf8(const std::u16string& text) {
    static const kdl::i18n::codecvt_ustring_to_string converter("UTF-8");
    return converter.do_convert(text);
}

std::u16string toUtf16(const std::string& text) {
    static const kdl::i18n::codecvt_string_to_ustring converter("UTF-8", true);
    return converter.do_convert(text);
}

// One message as the floor has it: the host's text, its UTF-8 decode and its tree.
struct Message {
    const std::u16string& original;
    const std::string& text;
    const ptree& tree;
    const std::vector<Reply>& sent;
    std::vector<Reply>& built; // replies made from the floor's own store reads
};

int storageClassType() {
    static const int type = zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(
        kdstore::StorageClassesSection);
    return type;
}

// The connections of the floor's dictionary, asked anew as the module asks for its client's.
zeltodictionary::DataModelConnectionMap connections() {
    zeltodictionary::DataModelConnectionMap map;
    vndiag::util::diagnostics diagnostics;
    VnZeltoDataClient::getInstance().getConnectionsForDictionaryPath(floorDictionaryPath, map, diagnostics);
    return map;
}

zeltodictionary::DataModelConnection localConnection() { return connections().at("local"); }

// The file name of the floor's dictionary, as the commands on a selection name it.
std::string sourceFileName() {
    const auto map = connections();
    vndiag::util::diagnostics diagnostics;
    const std::u16string path = VnZeltoDataClient::getInstance().getConnectionFilePath(map.begin()->second, diagnostics);
    return toUtf8(path.substr(path.find_last_of(u'/') + 1));
}

std::vector<std::string> selectedNames(const ptree& data, const std::string& fileName) {
    std::vector<std::string> names;
    const ptree& selection = data.get_child("storeObjectMap");
    const auto found = selection.find(fileName);
    if (found == selection.not_found()) return names;
    for (const auto& name : found->second) names.push_back(name.second.data());
    return names;
}

void callHost(const std::string& function, const std::vector<kdvm::HostArg>& args) {
    kdvm::FunctionRegistry::instance().call(function, args);
}

zeltodictionary::ZeltoDataReference findByUuid(const zeltodictionary::DataModelConnection& connection,
                                               const std::string& uuid, vndiag::util::diagnostics& diagnostics) {
    zeltodictionary::ZeltoDataReference reference;
    VnZeltoDataClient::getInstance().findEntry(connection, storageClassType(), toUtf16(uuid), reference, diagnostics);
    return reference;
}

// The registration goes on to the table framework's handler, with the default store handler
// written in when the message names none.
void registerClient(Message& message) {
    auto* handler = ovi::MessageHandlerRegistry::getInstance()->getHandler("table_message_handler");
    if (!message.tree.get("storeHandler", "").empty()) {
        handler->handleMessage(message.original);
        return;
    }
    Poco::JSON::Object::Ptr object = ovi::JSONAdapter::parseJSONObject(message.text);
    object->set("storeHandler", "zeltodata_zelto_group_data_dictionary_table");
    std::ostringstream text;
    object->stringify(text, 0);
    handler->handleMessage(toUtf16(text.str()));
}

// The connections, one look-up of the entry by identifier and one write.
void updatePropertyFromPI(Message& message) {
    const ptree& data = message.tree.get_child("data");
    const auto connection = localConnection();
    vndiag::util::diagnostics diagnostics;
    const auto reference = findByUuid(connection, data.get("uuid", ""), diagnostics);
    VnZeltoDataClient::getInstance().setProperty(connection, reference, data.get("property", ""),
                                                 boost::any(toUtf16(data.get("value", ""))), diagnostics);
}

// The view's row at the index, the connections, one look-up and one write per property, and
// the row's display reset.
void updateRow(Message& message) {
    const ptree& data = message.tree.get_child("data");
    std::vector<ovi::ObjectRef> rows;
    ovi::util::getRowByViewIndex(message.tree.get<long>("clientID"), 1, data.get("storeIndex", -1),
                                 ovi::OVIInstance::getInstance()->getViewObjectManager(), rows);
    const auto connection = localConnection();
    vndiag::util::diagnostics diagnostics;
    for (const auto& property : data.get_child("properties")) {
        const auto reference = findByUuid(connection, data.get("uuid", ""), diagnostics);
        VnZeltoDataClient::getInstance().setProperty(connection, reference, property.second.get<std::string>("property"),
                                                     boost::any(toUtf16(property.second.get<std::string>("value"))),
                                                     diagnostics);
    }
    if (!rows.empty()) rows.front().setPropertyStdString(ovi::strings::RowValue, "");
}

// The connections and the store's undo.
void undo(Message&) { VnZeltoDataClient::getInstance().undo(localConnection()); }

// The source's file name (connections and their file path) and one host-language call with the
// selected names.
void onSelection(Message& message, const std::string& function) {
    const std::string fileName = sourceFileName();
    callHost(staticApi + function,
             {fileName, storageClassCategory, selectedNames(message.tree.get_child("data"), fileName)});
}

void cut(Message& message) { onSelection(message, "cut"); }
void copy(Message& message) { onSelection(message, "copy"); }
void deleteRow(Message& message) { onSelection(message, "delete"); }

// As the other commands on a selection, one call per row index.
void cloneRow(Message& message) {
    const std::string fileName = sourceFileName();
    const ptree& data = message.tree.get_child("data");
    const auto names = selectedNames(data, fileName);
    for (std::size_t i = 0; i < data.get_child("storeIndex").size(); ++i)
        callHost(staticApi + "clone", {fileName, storageClassCategory, names});
}

void paste(Message&) { callHost(staticApi + "paste", {sourceFileName()}); }

// One host-language call; its text is the reply's.
void requestCodePreview(Message& message) {
    const ptree& data = message.tree.get_child("data");
    const auto preview = kdvm::FunctionRegistry::instance().call(
        staticApi + "getCodePreview",
        {floorDictionaryPath, storageClassCategory, data.get("name", ""), data.get("uuid", "")});
    Poco::JSON::Object::Ptr reply = new Poco::JSON::Object;
    reply->set("clientID", message.tree.get<Poco::Int64>("clientID"));
    reply->set("messageID", "responseCodePreviewRequest");
    reply->set("data", preview ? toUtf8(*preview) : std::string());
    reply->set("errorMsg", std::string());
    message.built.push_back({"/zelto/zeltoApp", reply});
}

// The dictionary's memory-section names followed by "None".
std::vector<std::string> readMemorySectionOptions(const zeltodictionary::DataModelConnection& connection) {
    auto& client = VnZeltoDataClient::getInstance();
    static const int type = zeltodictionary::ZeltoDataHelper::getZeltoDataTypeForTypeString(kdstore::MemorySectionsSection);
    vndiag::util::diagnostics diagnostics;
    std::vector<zeltodictionary::ZeltoDataReference> sections;
    client.getEntriesOfType(connection, type, sections, diagnostics);
    std::vector<std::string> options;
    options.reserve(sections.size() + 1);
    for (const auto& section : sections) options.push_back(client.getPropertyAsString(section, "DisplayName", diagnostics));
    options.push_back("None");
    return options;
}

// Read once, as the module's controller keeps them until a change asks for a reload.
const std::vector<std::string>& memorySectionOptions(const zeltodictionary::DataModelConnection& connection) {
    static const std::vector<std::string> names = readMemorySectionOptions(connection);
    return names;
}

// A change of the memory sections makes the table push the client's list anew: one reload of
// the names, and the message built from them.
void pushMemorySectionOptions(const Reply& sent, std::vector<Reply>& built) {
    const auto lists = sent.object->getObject("optionLists");
    if (!lists || !lists->has("MemorySection")) return;
    Poco::JSON::Array::Ptr options = new Poco::JSON::Array;
    for (const auto& name : readMemorySectionOptions(localConnection())) {
        Poco::JSON::Object::Ptr option = new Poco::JSON::Object;
        option->set("id", name);
        option->set("label", name);
        options->add(option);
    }
    Poco::JSON::Object::Ptr optionLists = new Poco::JSON::Object;
    optionLists->set("MemorySection", options);
    Poco::JSON::Object::Ptr reply = new Poco::JSON::Object;
    reply->set("clientID", sent.object->getValue<std::string>("clientID"));
    reply->set("messageID", "updateOptionLists");
    reply->set("optionLists", optionLists);
    built.push_back({sent.channel, reply});
}

bool isMemorySectionField(const std::string& field) {
    return field == "MemorySection" || field == "AccessMethod.MemorySection";
}

using Options = std::vector<std::pair<std::string, std::u16string>>;

// The fixed options of a pane's item, by field, as the module first sent them (none for an item
// without options): data that the floor, like the module, has before the request.
const Options* fixedOptionsOf(const std::string& field, const std::string& additionalInfo) {
    static std::map<std::string, Options> known;
    auto found = known.find(field);
    if (found == known.end()) {
        Options options;
        const auto parsed = ovi::JSONAdapter::parseJSONObject(additionalInfo);
        if (parsed && parsed->has("optionStore")) {
            for (const auto& option : *parsed->getArray("optionStore")) {
                const auto& object = *option.extract<Poco::JSON::Object::Ptr>();
                options.emplace_back(object.getValue<std::string>("value"),
                                     toUtf16(object.getValue<std::string>("label")));
            }
        }
        found = known.emplace(field, std::move(options)).first;
    }
    return found->second.empty() ? nullptr : &found->second;
}

std::string optionsText(const Poco::JSON::Object& options) {
    std::ostringstream text;
    options.stringify(text, 0);
    return text.str();
}

// The connections, the look-up, the class, the packaging, and per item of the pane the module
// sent: one catalogue look-up of a prompt (of one fixed key: a look-up costs the same whichever
// it is), one read of its value, and its options built and written: a memory-section item's
// from the client's names, the others' from their fixed lists.
void requestRowInfo(Message& message) {
    const ptree& data = message.tree.get_child("data");
    auto& client = VnZeltoDataClient::getInstance();
    const auto connection = localConnection();
    vndiag::util::diagnostics diagnostics;
    const auto reference = findByUuid(connection, data.get("uuid", ""), diagnostics);
    client.getEntryType(reference, diagnostics);
    client.getPropertyAsString(reference, "StorageClass_Packaging", diagnostics);
    static const resource_core::BaseMsgID promptID("VantixZeltoApp:core", "IsConstPrompt");
    for (const auto& sent : message.sent) {
        if (sent.messageID() != "responseRowInfo") continue;
        Poco::JSON::Object::Ptr reply = new Poco::JSON::Object;
        reply->set("clientID", message.tree.get<Poco::Int64>("clientID"));
        reply->set("messageID", "responseRowInfo");
        Poco::JSON::Array::Ptr items = new Poco::JSON::Array;
        for (const auto& sentItem : *sent.object->getArray("data")) {
            const auto& from = *sentItem.extract<Poco::JSON::Object::Ptr>();
            Poco::JSON::Object::Ptr item = new Poco::JSON::Object;
            for (const auto& member : from) item->set(member.first, member.second);
            if (!from.getValue<std::string>("prompt").empty()) {
                const std::string prompt =
                    toUtf8(kdl::i18n::MessageCatalog::get_message(promptID, kdl::i18n::VhLocale::global()));
                benchmark::DoNotOptimize(prompt);
            }
            const std::string field = from.getValue<std::string>("field");
            std::string value = client.getPropertyAsString(reference, field == "Name" ? "DisplayName" : field, diagnostics);
            if (isMemorySectionField(field)) {
                if (value.empty()) value = "None";
                item->set("additionalInfo",
                          optionsText(ovi::ColumnObject::getDropDownOption("optionStore", memorySectionOptions(connection))));
            } else if (const Options* options = fixedOptionsOf(field, from.getValue<std::string>("additionalInfo"))) {
                item->set("additionalInfo", optionsText(ovi::ColumnObject::getDropDownOption("optionStore", *options)));
            }
            item->set("value", value);
            items->add(item);
        }
        reply->set("data", items);
        message.built.push_back({"/zelto/zeltoApp", reply});
    }
}

std::vector<std::string> displayNames(const std::vector<zeltodictionary::ZeltoDataReference>& references) {
    std::vector<std::string> names;
    names.reserve(references.size());
    for (const auto& reference : references)
        names.push_back(toUtf8(boost::any_cast<std::u16string>(reference.getProperty("DisplayName"))));
    return names;
}

// The connections, the section's storage classes and those allowed for the element, one read
// of each one's name, and the two lists of the reply.
void storageClassesForModelElement(Message& message) {
    auto& client = VnZeltoDataClient::getInstance();
    const auto connection = localConnection();
    vndiag::util::diagnostics diagnostics;
    std::vector<zeltodictionary::ZeltoDataReference> all;
    client.getEntriesOfType(connection, storageClassType(), all, diagnostics);
    std::vector<zeltodictionary::ZeltoDataReference> allowed;
    client.getEntriesForModelElement(connection, message.tree.get_child("data").get("modelElement", ""), allowed,
                                     true, diagnostics);
    const auto allowedNames = displayNames(allowed);
    const std::unordered_set<std::string> allowedSet(allowedNames.begin(), allowedNames.end());
    Poco::JSON::Array::Ptr others = new Poco::JSON::Array;
    for (auto& name : displayNames(all))
        if (!allowedSet.count(name)) others->add(std::move(name));
    Poco::JSON::Array::Ptr forElement = new Poco::JSON::Array;
    for (const auto& name : allowedNames) forElement->add(name);
    Poco::JSON::Object::Ptr reply = new Poco::JSON::Object;
    reply->set("clientID", message.tree.get<Poco::Int64>("clientID"));
    reply->set("messageID", "responseStorageClassesAndStorageClassesForModelElement");
    reply->set("storageClasses", others);
    reply->set("storageClassesForModelElement", forElement);
    message.built.push_back({"/zelto/zeltoApp", reply});
}

struct MessageFloor {
    const char* messageID;
    void (*work)(Message&);
};

const MessageFloor messageFloors[] = {
    {"registerClient", &registerClient},
    {"updatePropertyFromPI", &updatePropertyFromPI},
    {"updateRow", &updateRow},
    {"undo", &undo},
    {"cut", &cut},
    {"copy", &copy},
    {"paste", &paste},
    {"cloneRow", &cloneRow},
    {"deleteRow", &deleteRow},
    {"requestCodePreview", &requestCodePreview},
    {"requestRowInfo", &requestRowInfo},
    {"requestStorageClassesAndStorageClassesForModelElement", &storageClassesForModelElement},
};

// A new object with the same members: what building an acknowledgement or a refresh costs.
Poco::Dynamic::Var rebuilt(const Poco::Dynamic::Var& value) {
    if (value.type() == typeid(Poco::JSON::Object::Ptr)) {
        Poco::JSON::Object::Ptr object = new Poco::JSON::Object;
        for (const auto& member : *value.extract<Poco::JSON::Object::Ptr>())
            object->set(member.first, rebuilt(member.second));
        return object;
    }
    if (value.type() == typeid(Poco::JSON::Array::Ptr)) {
        Poco::JSON::Array::Ptr array = new Poco::JSON::Array;
        for (const auto& element : *value.extract<Poco::JSON::Array::Ptr>()) array->add(rebuilt(element));
        return array;
    }
    return value;
}

void publish(const Reply& reply) {
    std::ostringstream text;
    reply.object->stringify(text, 0);
    static const std::string noExtra;
    WebPublisher::publish(reply.channel, toUtf16(text.str()), noExtra);
}

} // namespace

void floorMessage(const std::u16string& original, const std::vector<Reply>& sent) {
    const std::string text = toUtf8(original);
    std::istringstream input(text);
    ptree tree;
    boost::property_tree::read_json(input, tree);
    std::vector<Reply> built;
    Message message{original, text, tree, sent, built};
    const std::string messageID = tree.get("messageID", "");
    for (const auto& floor : messageFloors)
        if (messageID == floor.messageID) floor.work(message);
    for (const auto& reply : sent)
        if (reply.messageID() == "updateOptionLists") pushMemorySectionOptions(reply, built);
    // In the module's order: the floor's own reply where it made one, else the module's anew.
    for (const auto& reply : sent) {
        const std::string id = reply.messageID();
        auto own = std::find_if(built.begin(), built.end(), [&](const Reply& made) { return made.object && made.messageID() == id; });
        if (own != built.end()) {
            publish(*own);
            own->object = Poco::JSON::Object::Ptr();
        } else {
            publish({reply.channel, rebuilt(reply.object).extract<Poco::JSON::Object::Ptr>()});
        }
    }
}

} // namespace kdbench
