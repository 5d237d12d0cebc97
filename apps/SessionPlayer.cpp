#include "SessionPlayer.hpp"

#include "SessionFields.hpp"

#include "datadictionary/DictionaryStore.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "features/VnFeature.hpp"
#include "i18n/MessageCatalog.hpp"
#include "kdcos/ClassSystem.hpp"
#include "models/BlockDiagram.hpp"
#include "workers/AsyncDeviceManager.hpp"
#include "zeltodictionary/Container.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <Poco/Exception.h>
#include <Poco/JSON/Parser.h>
#include <boost/core/demangle.hpp>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <typeinfo>

using namespace sessionfields;

namespace {

const char* const PackageName = "vantixzelto.internal.app";

// The package functions that answer another number of inputs than their signature declares
// with a defined result.
const std::set<std::string> FunctionsThatCountTheirInputs{"getAllowedZeltoDataForModelElement"};

// typeid gives a mangled name on some platforms; demangling makes it readable as the identifier of
// an error event.
std::string typeName(const std::exception& failure) { return boost::core::demangle(typeid(failure).name()); }

// The parser takes an integer literal just below the signed 64-bit range as its lowest value,
// so "int64" literals are checked in the text itself.
void requireInt64LiteralsInRange(const std::string& text) {
    // The lookahead excludes digits as well as the signs of a fraction or exponent. Without the
    // digits, the match for 12.5 could shrink to 1 and check the wrong number; with them, such
    // literals are left to the codec.
    static const std::regex int64Literal(R"re("int64"\s*:\s*(-?[0-9]+)(?![0-9.eE]))re");
    for (std::sregex_iterator match(text.begin(), text.end(), int64Literal), end; match != end; ++match) {
        const std::string digits = (*match)[1].str();
        std::int64_t value = 0;
        // from_chars takes a leading minus and reports overflow without wrapping:
        // -9223372036854775808 passes and -9223372036854775809 is out of range.
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (parsed.ec == std::errc::result_out_of_range)
            throw SessionLineError("\"int64\" takes an integer within the 64-bit range");
    }
}

// Blank lines and lines whose first visible character is # are not played. The carriage return
// counts as blank, so empty lines with Windows line ends are skipped too.
bool isSkipped(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    return first == std::string::npos || text[first] == '#';
}

// The pointers are borrowed: the vector of arrays must outlive their use.
std::vector<const kdxArray*> pointersTo(const std::vector<matrix::unique_array>& arrays) {
    std::vector<const kdxArray*> pointers;
    for (const auto& array : arrays) pointers.push_back(array.get());
    return pointers;
}

// Destroys the objects inside the array, not the array itself. Arrays of other kinds are ignored,
// and null elements are passed over.
void destroyObjects(const kdxArray* array) {
    if (!omIsKDCOS(array)) return;
    for (std::size_t i = 0; i < kdxGetNumberOfElements(array); ++i)
        if (const auto object = omGetArrayElement(array, i)) object->destroy();
}

} // namespace

// The finder captures the module pointer and not the player, so the module must stay alive as long
// as the table framework can ask for factories. Without a module it returns null for any store
// handler.
SessionPlayer::SessionPlayer(EventPrinter& printer, ModuleLibrary* module, std::filesystem::path sessionFolder)
    : printer_(printer), module_(module), sessionFolder_(std::move(sessionFolder)), codec_(models_, objects_) {
    // The table framework makes a view's table with the module's exported factory.
    ovi::OVIInstance::getInstance()->tableFactories().setFinder(
        [module](const std::string& storeHandler) { return module ? module->tableFactory(storeHandler) : nullptr; });
}

SessionPlayer::~SessionPlayer() {
    messageHandler_.reset();
    try {
        onCommandThread([this] {
            for (const auto& kept : objects_) destroyObjects(kept.second.get());
        });
    } catch (const std::exception& failure) {
        std::cerr << "kaldra-host: the kept objects were not destroyed: " << failure.what() << std::endl;
    }
    // The pages close with the session, and the framework destroys the tables while the module
    // is loaded, before its own clean-up at exit.
    auto& framework = *ovi::OVIInstance::getInstance();
    for (const long view : framework.getViewObjectManager()->views()) framework.getViewObjectManager()->unregisterView(view);
    framework.tableFactories().clear();
}

// Maps action names to a method and the thread it must run on. The table is built at the first
// call and shared afterwards; a new action becomes reachable by an entry here.
const std::map<std::string, SessionPlayer::ActionInfo>& SessionPlayer::actions() {
    static const std::map<std::string, ActionInfo> table{
        {"load", {&SessionPlayer::load, Thread::Command}},
        {"model", {&SessionPlayer::model, Thread::Command}},
        {"feature", {&SessionPlayer::feature, Thread::Session}},
        {"call", {&SessionPlayer::call, Thread::Command}},
        {"construct", {&SessionPlayer::construct, Thread::Command}},
        {"destroy", {&SessionPlayer::destroy, Thread::Command}},
        {"hostFunction", {&SessionPlayer::hostFunction, Thread::Session}},
        {"message", {&SessionPlayer::message, Thread::Session}},
        {"wait", {&SessionPlayer::wait, Thread::Session}},
        {"closeDictionary", {&SessionPlayer::closeDictionary, Thread::Command}},
        {"setProperty", {&SessionPlayer::setProperty, Thread::Command}},
        {"undo", {&SessionPlayer::undo, Thread::Command}},
        {"redo", {&SessionPlayer::redo, Thread::Command}},
        {"closeContainer", {&SessionPlayer::closeContainer, Thread::Command}},
        {"changeDictionaryParameter", {&SessionPlayer::changeDictionaryParameter, Thread::Command}},
        {"refuseWrite", {&SessionPlayer::refuseWrite, Thread::Session}},
        {"writeLog", {&SessionPlayer::writeLog, Thread::Session}},
        {"failRequests", {&SessionPlayer::failRequests, Thread::Session}},
        // The table framework asks from its own thread, not the command thread.
        {"tableColumns", {&SessionPlayer::tableColumns, Thread::Session}},
        {"tableRows", {&SessionPlayer::tableRows, Thread::Session}},
        {"tableCells", {&SessionPlayer::tableCells, Thread::Session}},
    };
    return table;
}

// Queues the work as a request and waits for it with get(), so a session line is finished before
// the next one starts, and references captured by the work remain valid while it runs.
void SessionPlayer::onCommandThread(std::function<void()> work) {
    auto sinks = kdvm::detail::getCmdDistributorAndSinks();
    auto request = std::make_shared<cmddistributor::FcnCmdRequest<void>>(
        sinks, kdvm::Factory::getCurrentLocalKDVM(), cmddistributor::RunOptions(), kdvm::detail::createID(),
        "apps/kaldra-host", std::move(work));
    sinks.distributor->enqueueWithFuture(request).get();
}

void SessionPlayer::play(std::istream& session) {
    std::string text;
    for (std::size_t number = 1; std::getline(session, text); ++number)
        if (!isSkipped(text)) playLine(text, number);
}

// Turns whatever escapes from a line into one event. The handlers run from specific to general: a
// SessionLineError is also a std::exception, and caught as such it would lose its line number.
void SessionPlayer::playLine(const std::string& text, std::size_t number) {
    try {
        perform(text);
    } catch (const SessionLineError& failure) {
        printer_.badSessionLine(number, failure.what());
    } catch (const vndiag::Exception& failure) {
        printer_.error(failure.identifier(), kdl::i18n::to_string(failure.message()));
    } catch (const cmddistributor::RuntimeException& failure) {
        printer_.error(failure.GetID(), kdl::i18n::to_string(failure.GetUnicodeMessageTxt()));
    } catch (const Poco::Exception& failure) {
        // displayText() combines the name of the Poco exception with its message, which gives more
        // than what().
        printer_.error(typeName(failure), failure.displayText());
    } catch (const std::exception& failure) {
        printer_.error(typeName(failure), failure.what());
    } catch (...) {
        printer_.error("kaldra-host:UnknownException", "an exception that is not a std::exception");
    }
}

// Checks and parses the text, then dispatches the action. An error in the form of the line is
// found before any action has started.
void SessionPlayer::perform(const std::string& text) {
    requireInt64LiteralsInRange(text);
    Poco::Dynamic::Var parsed;
    try {
        // A parser failure is rethrown as a SessionLineError so that it is reported with the line
        // number.
        parsed = Poco::JSON::Parser().parse(text);
    } catch (const Poco::Exception& failure) {
        throw SessionLineError("not valid JSON: " + failure.displayText());
    }
    if (parsed.type() != typeid(Poco::JSON::Object::Ptr)) throw SessionLineError("a session line is a JSON object");
    const auto action = parsed.extract<Poco::JSON::Object::Ptr>();
    const std::string name = requiredString(*action, "action");
    const auto found = actions().find(name);
    if (found == actions().end()) throw SessionLineError("unknown action \"" + name + "\"");
    const Action perform = found->second.action;
    // The lambda copies the shared pointer to the parsed object, which keeps the fields alive on
    // the other thread.
    if (found->second.thread == Thread::Command)
        onCommandThread([this, perform, action] { (this->*perform)(*action); });
    else
        (this->*perform)(*action);
}

void SessionPlayer::load(const Poco::JSON::Object& action) {
    std::filesystem::path file = requiredString(action, "file");
    if (file.is_relative()) file = sessionFolder_ / file;
    recordModelsOf(kdstore::Repository::instance().loadFile(file.string()));
}

// Creates a model with its own dictionary without a file. The links are added before the
// dictionary enters the repository, so a bad link leaves neither a dictionary nor a model behind.
void SessionPlayer::model(const Poco::JSON::Object& action) {
    const std::string name = requiredString(action, "name");
    const double handle = requiredNumber(action, "handle");
    const std::string path = requiredString(action, "dictionary");
    const auto links = optionalObject(action, "links");
    auto dictionary =
        std::make_shared<kdstore::Dictionary>(kdl::i18n::to_ustring(path), kdstore::Dictionary::Kind::Model);
    for (const auto& [linkName, linkPath] : *links) {
        if (!linkPath.isString()) throw SessionLineError("the links of \"links\" are paths");
        dictionary->addLink(linkName, kdl::i18n::to_ustring(linkPath.extract<std::string>()));
    }
    kdstore::Repository::instance().add(dictionary);
    // Records the handle that the new model reports, not the requested one. A name used before now
    // leads to the new model.
    models_[name] = vnBlockDiagramSet::addModel(name, handle, dictionary)->getHandle();
}

void SessionPlayer::recordModelsOf(const kdstore::LoadedFile& loaded) {
    // The host finds models by handle only: the file tells which name has which handle.
    for (const auto& [name, handle] : loaded.models) {
        const VNRootBD* model = vnBlockDiagramSet::handleToBlockDiagram(handle);
        if (model && model->name() == name) models_[name] = handle;
    }
}

void SessionPlayer::feature(const Poco::JSON::Object& action) {
    const std::string name = requiredString(action, "name");
    const int value = requiredInteger(action, "value");
    // Switches are looked up and not created, so a misspelt name is an error instead of a setting
    // without effect.
    VnFeature* feature = VnFeature::find(name);
    if (!feature) throw SessionLineError("unknown feature switch \"" + name + "\"");
    feature->set(value);
}

// Calls a package function and prints one result event for each array it returns. The decoded
// inputs stay owned here until the call is over, because the function receives plain pointers.
void SessionPlayer::call(const Poco::JSON::Object& action) {
    const std::string name = requiredString(action, "function");
    const int outputs = optionalInteger(action, "outputs", 0);
    // Without the field the call asks for 0 outputs; a negative count is refused before anything
    // is decoded.
    if (outputs < 0) throw SessionLineError("field \"outputs\" must not be negative");
    const auto inputs = codec_.decodeAll(*optionalArray(action, "args"));
    kdcos::COSPackage& functions = package();
    const kdcos::COSMethodInfo* function = functions.findFunction(name);
    if (!function) throw SessionLineError(std::string(PackageName) + " has no function \"" + name + "\"");
    // A function reads every input that its signature declares, unless it counts its inputs
    // itself; those get their inputs as given.
    const auto* signature = function->getSignature();
    // A function without a signature counts as declaring no inputs, so any number passes.
    const std::size_t declared = signature ? signature->inputs().size() : 0;
    // With two declared inputs, one is refused and three are passed on.
    if (inputs.size() < declared && !FunctionsThatCountTheirInputs.count(name))
        throw SessionLineError(name + " takes " + std::to_string(declared) + " inputs");

    std::vector<matrix::unique_array> results;
    // Ownership of all results is taken before the first is encoded, so a failure while encoding
    // still frees the rest.
    for (kdxArray* result : functions.callFunction(name, outputs, pointersTo(inputs))) results.emplace_back(result);
    for (const auto& result : results) printer_.result(HostValueCodec::encode(result.get()));
}

// Builds an object of a package class and keeps it under the name in "as", where later lines find
// it through the codec or destroy it.
void SessionPlayer::construct(const Poco::JSON::Object& action) {
    const std::string className = requiredString(action, "class");
    const std::string name = requiredString(action, "as");
    // Checked before construction, so a duplicate name neither replaces the kept object nor
    // creates a second one that nobody holds.
    if (objects_.count(name)) throw SessionLineError("an object is already kept as \"" + name + "\"");
    const auto inputs = codec_.decodeAll(*optionalArray(action, "args"));
    kdcos::COSClass* theClass = package().findClass(className);
    if (!theClass) throw SessionLineError(std::string(PackageName) + " has no class \"" + className + "\"");
    auto pointers = pointersTo(inputs);
    // The right side is evaluated first, so a constructor that throws leaves no empty entry under
    // the name.
    objects_[name] = matrix::unique_array(theClass->construct(static_cast<int>(pointers.size()), pointers.data()));
}

void SessionPlayer::destroy(const Poco::JSON::Object& action) {
    const std::string name = requiredString(action, "object");
    const auto kept = objects_.find(name);
    if (kept == objects_.end()) throw SessionLineError("no object kept as \"" + name + "\"");
    // The array is moved out and its entry erased before the objects are destroyed. Even if that
    // throws, the name is free again and the player's destructor does not destroy the same objects
    // twice.
    const matrix::unique_array array = std::move(kept->second);
    objects_.erase(kept);
    destroyObjects(array.get());
}

// Replaces a host-language function by one that returns a fixed text or throws a fixed error, or
// puts the original back.
void SessionPlayer::hostFunction(const Poco::JSON::Object& action) {
    const std::string name = requiredString(action, "name");
    // Each has() adds 0 or 1, so a sum other than 1 means that none or several forms were given.
    const int forms = action.has("result") + action.has("fail") + action.has("default");
    if (forms != 1) throw SessionLineError("hostFunction takes exactly one of \"result\", \"fail\" and \"default\"");

    if (action.has("result")) {
        const std::u16string text = kdl::i18n::to_ustring(requiredString(action, "result"));
        // The text is captured by value because the function stays registered after this method
        // has returned.
        replaceHostFunction(name, [text](const std::vector<kdvm::HostArg>&) { return kdvm::HostResult(text); });
    } else if (action.has("fail")) {
        const auto failure = requiredObject(action, "fail");
        const std::string id = requiredString(*failure, "id");
        const std::u16string text = kdl::i18n::to_ustring(requiredString(*failure, "message"));
        replaceHostFunction(name, [id, text](const std::vector<kdvm::HostArg>&) -> kdvm::HostResult {
            throw cmddistributor::RuntimeException(id, text);
        });
    } else {
        const auto flag = action.get("default");
        // The field acts as a bare marker: false has no meaning here and is refused.
        if (!flag.isBoolean() || !flag.convert<bool>()) throw SessionLineError("field \"default\" must be true");
        const auto original = originalHostFunctions_.find(name);
        // A function that no earlier line replaced is already the original, so there is nothing to
        // do.
        if (original == originalHostFunctions_.end()) return;
        // An empty saved value means that no function had this name before the replacement, so
        // restoring it means removing the name.
        if (original->second)
            kdvm::FunctionRegistry::instance().define(name, original->second);
        else
            kdvm::FunctionRegistry::instance().remove(name);
    }
}

// Delivers a message to the module's handler. "json" takes an object and sends it in compact form;
// "text" is sent exactly as written, which also allows messages that are not valid JSON.
void SessionPlayer::message(const Poco::JSON::Object& action) {
    // The two tests are equal when both fields are given or both are missing, and either case is
    // refused.
    if (action.has("json") == action.has("text"))
        throw SessionLineError("message takes exactly one of \"json\" and \"text\"");
    std::string text;
    if (action.has("json")) {
        std::ostringstream compact;
        requiredObject(action, "json")->stringify(compact);
        text = compact.str();
    } else {
        text = requiredString(action, "text");
    }
    // The handler is created at the first message and reused, so state it gathers carries over to
    // later messages.
    if (!messageHandler_ && module_) messageHandler_ = module_->createMessageHandler();
    if (!messageHandler_) throw SessionLineError("module has no message handler");
    messageHandler_->handleMessage(kdl::i18n::to_ustring(text));
}

// Blocks the session until the asynchronous work is done, so that later lines see its effects.
void SessionPlayer::wait(const Poco::JSON::Object&) { vn_observer::AsyncDeviceManager::getInstance().waitUntilIdle(); }

void SessionPlayer::closeDictionary(const Poco::JSON::Object& action) {
    // The path in the session may be one that has to be resolved, so the repository is given the
    // dictionary's own path.
    kdstore::Repository::instance().close(dictionaryAt(requiredString(action, "path"))->path());
}

// Changes one property of the first entry with the given name.
void SessionPlayer::setProperty(const Poco::JSON::Object& action) {
    const auto dictionary = dictionaryAt(requiredString(action, "dictionary"));
    const std::string entryName = requiredString(action, "entry");
    const std::string property = requiredString(action, "property");
    const std::string value = requiredString(action, "value");

    for (const auto& entry : dictionary->entries(kdstore::Defaults::Omitted)) {
        if (entry.name() != entryName) continue;
        auto diagnostics = vndiag::util::diagnostics::getEmptyInstance();
        dictionary->setProperty(entry.id, property, value, diagnostics);
        // A problem reported through the diagnostics is not thrown: each item becomes an error
        // event, and the line counts as played.
        for (const auto& item : diagnostics.items())
            printer_.error(item.identifier(), kdl::i18n::to_string(item.message()));
        return;
    }
    throw SessionLineError("no entry \"" + entryName + "\" in \"" + requiredString(action, "dictionary") + "\"");
}

void SessionPlayer::undo(const Poco::JSON::Object& action) {
    dictionaryAt(requiredString(action, "dictionary"))->undo();
}

void SessionPlayer::redo(const Poco::JSON::Object& action) {
    dictionaryAt(requiredString(action, "dictionary"))->redo();
}

// Describes writes that the dictionary is to refuse. The dictionary is looked up last, after the
// fields have been checked, so a faulty line sets up no refusal.
void SessionPlayer::refuseWrite(const Poco::JSON::Object& action) {
    kdstore::WriteRefusal refusal;
    refusal.property = requiredString(action, "property");
    // Without the field, the refusal keeps the default value it was created with; the same holds
    // for "times".
    if (action.has("value")) refusal.value = requiredString(action, "value");
    refusal.message = requiredString(action, "message");
    if (action.has("times")) {
        const int times = requiredInteger(action, "times");
        // Tested before the cast, since -1 as an unsigned size would become a huge count.
        if (times < 1) throw SessionLineError("field \"times\" must be at least 1");
        refusal.times = static_cast<std::size_t>(times);
    }
    dictionaryAt(requiredString(action, "dictionary"))->refuseWrites(std::move(refusal));
}

// Prints the writes recorded for a dictionary and empties the log, so the next use shows just the
// writes made in between.
void SessionPlayer::writeLog(const Poco::JSON::Object& action) {
    const std::string path = requiredString(action, "dictionary");
    const auto dictionary = dictionaryAt(path);
    Poco::JSON::Array::Ptr writes = new Poco::JSON::Array;
    for (const auto& write : dictionary->writeLog()) {
        Poco::JSON::Object::Ptr logged = new Poco::JSON::Object;
        const auto entry = dictionary->entry(write.entryId, kdstore::Defaults::Omitted);
        // An entry that can no longer be found, for example because it was deleted after the
        // write, is shown as null.
        logged->set("entry", entry ? Poco::Dynamic::Var(entry->uuid) : Poco::Dynamic::Var());
        logged->set("property", write.property);
        logged->set("value", write.value);
        writes->add(logged);
    }
    // Cleared after the loop, when each logged write has been copied into the JSON list.
    dictionary->clearWriteLog();
    printer_.writes(path, writes);
}

// Arranges for requests of one requester to fail with the given identifier and message. Without
// "after" and "times" the values are 0 and 1.
void SessionPlayer::failRequests(const Poco::JSON::Object& action) {
    const std::string requester = requiredString(action, "requester");
    const std::string id = requiredString(action, "id");
    const std::u16string message = kdl::i18n::to_ustring(requiredString(action, "message"));
    const int after = optionalInteger(action, "after", 0);
    const int times = optionalInteger(action, "times", 1);
    // Both counts are checked before they are cast to an unsigned type, where a negative number
    // would turn into a very large one.
    if (after < 0) throw SessionLineError("field \"after\" must not be negative");
    if (times < 1) throw SessionLineError("field \"times\" must be at least 1");
    cmddistributor::CmdDistributor::failRequests(requester, static_cast<std::size_t>(after),
                                                 static_cast<std::size_t>(times), id, message);
}

// Tells the dictionary manager that the view of a container was closed. Unlike closeDictionary, it
// does not ask the repository to close the dictionary.
void SessionPlayer::closeContainer(const Poco::JSON::Object& action) {
    const zeltodictionary::data::Container container(dictionaryAt(requiredString(action, "path")));
    zeltodictionary::ZeltoDictionaryMgr::getInstance().fireCloseContainerView(container);
}

void SessionPlayer::changeDictionaryParameter(const Poco::JSON::Object& action) {
    const std::string name = requiredString(action, "model");
    const auto model = models_.find(name);
    // A name that was never recorded and a handle that no longer leads to a block diagram both end
    // as null and give the same error.
    VNRootBD* blockDiagram = model == models_.end() ? nullptr : vnBlockDiagramSet::handleToBlockDiagram(model->second);
    if (!blockDiagram) throw SessionLineError("no model \"" + name + "\"");
    zeltodictionary::ZeltoDictionaryMgr::getInstance().fireDictionaryParamChange(blockDiagram);
}

// Looks the package up on each use, so it may be registered at any time before the first line that
// needs it. A missing package is reported against the line that asked.
kdcos::COSPackage& SessionPlayer::package() const {
    kdcos::COSPackage* found = kdcos::COSPackage::getPackage(kdcos::internal::makeInterned(PackageName));
    if (!found) throw SessionLineError(std::string("package ") + PackageName + " is not registered");
    return *found;
}

// Tries the repository's direct lookup first and its path resolution second, so an exact match
// wins. It does not return null: callers use the result without a test.
std::shared_ptr<kdstore::Dictionary> SessionPlayer::dictionaryAt(const std::string& path) const {
    const std::u16string text = kdl::i18n::to_ustring(path);
    auto& repository = kdstore::Repository::instance();
    if (auto dictionary = repository.find(text)) return dictionary;
    if (auto dictionary = repository.resolve(text)) return dictionary;
    throw SessionLineError("no dictionary \"" + path + "\"");
}

void SessionPlayer::replaceHostFunction(const std::string& name, kdvm::HostFunction function) {
    auto& registry = kdvm::FunctionRegistry::instance();
    // emplace keeps an existing entry. If a function is replaced twice, the second call finds the
    // first replacement in the registry but does not save it, and "default" still restores the
    // true original.
    originalHostFunctions_.emplace(name, registry.find(name));
    registry.define(name, std::move(function));
}


void SessionPlayer::tableColumns(const Poco::JSON::Object& action) {
    const int view = requiredInteger(action, "view");
    // The request name is also the key of the view number in the printed event, which ties the
    // answer to its question.
    printer_.tableAnswer("tableColumns", view, ovi::OVIInstance::getInstance()->tableRequests().columns(view));
}

void SessionPlayer::tableRows(const Poco::JSON::Object& action) {
    const int view = requiredInteger(action, "view");
    printer_.tableAnswer("tableRows", view, ovi::OVIInstance::getInstance()->tableRequests().rows(view));
}

// Asks for the cells of the listed rows. Without "rows" the request goes out with an empty list.
void SessionPlayer::tableCells(const Poco::JSON::Object& action) {
    const int view = requiredInteger(action, "view");
    std::vector<int> rows;
    const auto indexes = optionalArray(action, "rows");
    for (std::size_t i = 0; i < indexes->size(); ++i) {
        const Poco::Dynamic::Var index = indexes->get(static_cast<unsigned>(i));
        // Stricter than requiredInteger: the test looks at the parsed type, so 2.0 is refused here
        // although that reader would take it as 2.
        if (!index.isInteger()) throw SessionLineError("\"rows\" must hold whole numbers");
        rows.push_back(index.convert<int>());
    }
    printer_.tableAnswer("tableCells", view, ovi::OVIInstance::getInstance()->tableRequests().cells(view, rows));
}
