#include "kdcos/ZF0Listener.hpp"

#include "kdcos/EditorServices.hpp"
#include "kdcos/SectionRefresh.hpp"
#include "module/Publishing.hpp"
#include "zeltodictionary/Container.hpp"

#include <locale>

namespace zeltodictionary::data {

namespace {

using zeltoapp::SectionSet;
namespace sections = zeltoapp::sections;

// The container's status value that asks for the last row of a table to be selected.
constexpr int focusLastRowStatus = 2;

// Only the text is converted, so the second argument must already be in upper case: "Dictionary"
// matches "DICTIONARY". The size check keeps the index within both strings.
bool equalsIgnoringCase(const std::string& text, const std::string& upperCaseWord) {
    if (text.size() != upperCaseWord.size()) return false;
    const std::locale locale;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::toupper(text[i], locale) != upperCaseWord[i]) return false;
    return true;
}

// The last top-level element of the model that is a container, if any.
const ContainerElement* lastContainerOf(const std::vector<zf::zero::ElementPtr>& elements) {
    // The result points into an element that the vector keeps alive, so it must not be used after
    // the vector is gone.
    const ContainerElement* found = nullptr;
    for (const auto& element : elements)
        if (const auto* container = dynamic_cast<const ContainerElement*>(element.get())) found = container;
    return found;
}

} // namespace

ZF0Listener::ZF0Listener(zf::zero::Model model, long clientID) : listenedModel(std::move(model)), clientID(clientID) {}

ZF0Listener::~ZF0Listener() {
    // Outside the guard: the removal waits for a detach running on another thread.
    if (const zf::zero::Model listened = model()) listened->removeListener(this);
}

zf::zero::Model ZF0Listener::model() const {
    std::lock_guard<std::mutex> lock(modelMutex);
    return listenedModel;
}

void ZF0Listener::detach(const zf::zero::Model&) {
    zf::zero::Model released;
    std::lock_guard<std::mutex> lock(modelMutex);
    std::swap(released, listenedModel);
}

void ZF0Listener::modelDictionaryChangeHandler(const std::shared_ptr<zf::zero::ChangeReport>& report) {
    // An answer to a notification below may close the client, whose controller's last owner
    // then destroys this listener on this very thread: nothing of it is read after that.
    const long client = clientID;
    SectionSet listSections[3];
    if (report) {
        for (int list = 0; list < 3; ++list)
            for (const auto& element : report->lists[list])
                if (const auto* entry = dynamic_cast<const ZeltoDataEntry*>(element.get()))
                    listSections[list].insert(entry->getSectionName());
    }

    // The elements are kept for the whole call: the container is read again at the end.
    const zf::zero::Model listened = model();
    const auto topLevel = listened ? listened->getTopLevelElements() : std::vector<zf::zero::ElementPtr>();
    const ContainerElement* container = lastContainerOf(topLevel);
    if (container && equalsIgnoringCase(container->container().getTypeName(), "DICTIONARY"))
        zeltoapp::runViewSourceRefresh(container->container().getName());

    SectionSet changed;
    for (const auto& sectionsOfList : listSections) changed.insert(sectionsOfList.begin(), sectionsOfList.end());
    if (changed.count(sections::memorySections)) {
        changed.insert(sections::storageClasses);
        changed.insert(sections::functionClasses);
    }
    if (changed.count(sections::zeltoData)) {
        changed.insert(sections::storageClasses);
        changed.insert(sections::memorySections);
    }
    zeltoapp::refreshSections(changed, client);

    using zeltoapp::editor::notifyOptionListChanged;
    if (changed.count(sections::accessMethods)) notifyOptionListChanged(client, "AccessMethod");
    if (changed.count(sections::memorySections)) notifyOptionListChanged(client, "MemorySection");
    if (changed.count(sections::functionClasses)) notifyOptionListChanged(client, "FunctionClass");

    if (container && container->container().getStatus() == focusLastRowStatus && !listSections[0].empty())
        zeltoapp::sendFocusLastRow(*listSections[0].begin(), client);
}

} // namespace zeltodictionary::data
