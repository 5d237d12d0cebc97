/*
 * Answers questions about a container from the dictionary it holds, and leaves the model and the
 * tracking flag to the shared ContainerModels registry, so that containers of one dictionary agree
 * on both. It also gives the event handlers do-nothing defaults and unwraps a connection to its
 * dictionary. The getters accept a container without a dictionary.
 */
#include "zeltodictionary/ContainerModels.hpp"
#include "zeltodictionary/Container.hpp"
#include "zeltodictionary/DataModelConnection.hpp"
#include "zeltodictionary/ZeltoDictionaryEventHandler.hpp"

namespace zeltodictionary::data {

Container::Container(std::shared_ptr<kdstore::Dictionary> dictionary) : dictionary_(std::move(dictionary)) {}

Container::Container(std::shared_ptr<kdstore::Dictionary> dictionary, std::string typeName)
    : dictionary_(std::move(dictionary)), typeName_(std::move(typeName)) {}

zf::zero::Model Container::getModel() const { return ContainerModels::instance().modelOf(dictionary_); }

std::u16string Container::getName() const { return dictionary_ ? dictionary_->fileName() : std::u16string(); }

// A name given at construction wins, even without a dictionary; otherwise the name follows the
// dictionary's kind, and is empty when there is none.
std::string Container::getTypeName() const {
    if (typeName_) return *typeName_;
    if (!dictionary_) return {};
    return dictionary_->kind() == kdstore::Dictionary::Kind::File ? "dictionary" : "model";
}

int Container::getStatus() const { return dictionary_ ? dictionary_->status() : 0; }

// False without a dictionary, but true for a dictionary that ContainerModels has no record of yet,
// because tracking is on until it is stopped.
bool Container::isChangeTracking() const { return dictionary_ && ContainerModels::instance().isTracking(*dictionary_); }

namespace api {
void stopChangeTracking(const Container& container) {
    ContainerModels::instance().stopTracking(container.dictionary());
}
} // namespace api

ZeltoDictionaryEventHandler::~ZeltoDictionaryEventHandler() = default;
void ZeltoDictionaryEventHandler::notifyContainerOpened(const DataModelConnection&) {}
void ZeltoDictionaryEventHandler::notifyContainerSaved(const DataModelConnection&) {}
void ZeltoDictionaryEventHandler::closeContainerView(const DataModelConnection&) {}
void ZeltoDictionaryEventHandler::notifyContainerRenamed(const DataModelConnection&) {}

void VnZeltoDictionaryEventHandler::notifyDictionaryParamChangeEvent(VNRootBD*) {}
bool VnZeltoDictionaryEventHandler::ownByEventMgr() const { return false; }

} // namespace zeltodictionary::data

namespace zeltodictionary {

namespace {
// Needs one overload for each alternative of DataModelConnection; adding an alternative without
// one stops the compilation.
struct DictionaryOf : boost::static_visitor<std::shared_ptr<kdstore::Dictionary>> {
    std::shared_ptr<kdstore::Dictionary> operator()(const vndd::DDConnection& connection) const {
        return connection.dictionary();
    }
    std::shared_ptr<kdstore::Dictionary> operator()(const data::Container& container) const {
        return container.dictionary();
    }
};
} // namespace

std::shared_ptr<kdstore::Dictionary> dictionaryOf(const DataModelConnection& connection) {
    return boost::apply_visitor(DictionaryOf(), connection);
}

} // namespace zeltodictionary
