/*
 * Carries out the data operations of the host language on the in-memory dictionaries. A typical
 * call resolves its source to a dictionary, its category word to a section and its names to
 * entries, checks them all, and only then makes one change through the dictionary. Objections
 * collected by that change are thrown as the host's failure. Copy and cut leave stripped copies in
 * a process-wide clipboard; paste and clone share addCopies, which picks names and drops
 * unreachable memory sections. Previews and package loading read from the repository as well.
 */
#include "hostlanguage/ZeltoDataStaticApi.hpp"

#include "datadictionary/DictionaryStore.hpp"
#include "datadictionary/PropertySchema.hpp"
#include "datadictionary/StoreSupport.hpp"
#include "hostlanguage/CodePreview.hpp"
#include "hostlanguage/HostArguments.hpp"
#include "i18n/MessageCatalog.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_set>

namespace kdhost {

namespace {

// Where a kind of definition lies and which class its entries have. A new entry needs both.
struct Category {
    std::string section;
    std::string entryClass;
};

// The words are matched exactly, including case. The empty word fails like an unknown one, so a
// caller that allows an empty category must test for it first.
Category categoryOf(const std::string& word) {
    if (word == "StorageClass") return {kdstore::StorageClassesSection, "StorageClass"};
    if (word == "MemorySection") return {kdstore::MemorySectionsSection, "MemorySection"};
    if (word == "FunctionClass") return {kdstore::FunctionClassesSection, "FunctionClass"};
    if (word == "RTEDefinitions") return {kdstore::RTEDefinitionsSection, "RTEDefinitions"};
    failHostFunction("KALDRA:zeltodata:UnknownCategory",
                     "'" + word +
                         "' is not a kind of definition: use StorageClass, MemorySection, FunctionClass "
                         "or RTEDefinitions.");
}

std::string fileNameOf(const kdstore::Dictionary& dictionary) { return kdl::i18n::to_string(dictionary.fileName()); }

// Turns the dictionary's objections into the host's failure.
void throwIfRejected(const vndiag::util::diagnostics& diagnostics) {
    if (diagnostics.empty()) return;
    // Only the first objection reaches the caller, with its own identifier and message.
    const auto& first = diagnostics.at(0);
    throw cmddistributor::RuntimeException(first.identifier(), first.message());
}

// Looks up all names before the caller changes anything, so one unknown name fails the whole call
// with the dictionary untouched. The result follows the order of first mention: A, B, A gives A,
// B.
std::vector<kdstore::Entry> namedEntries(const kdstore::Dictionary& dictionary, const Category& category,
                                         const std::vector<std::string>& names) {
    std::vector<kdstore::Entry> entries;
    // A name given again selects the same entry again: it is taken once.
    std::unordered_set<std::string> seen;
    for (const auto& name : names) {
        if (!seen.insert(name).second) continue;
        auto entry = dictionary.findByName(category.section, name, kdstore::Defaults::Omitted);
        if (!entry)
            failHostFunction("KALDRA:zeltodata:UnknownDefinition",
                             "The dictionary " + fileNameOf(dictionary) + " has no " +
                                 kdstore::describeClass(category.entryClass) + " named '" + name + "'.");
        entries.push_back(*entry);
    }
    return entries;
}

// Removal goes by identifier, so these must be taken from the looked-up entries and not from their
// copies, whose identifiers are reset.
std::vector<int> idsOf(const std::vector<kdstore::Entry>& entries) {
    std::vector<int> ids;
    for (const auto& entry : entries) ids.push_back(entry.id);
    return ids;
}

// Run over the whole selection before removal: a single built-in or package definition among
// several stops the call with none of them removed.
void requireRemovable(const std::vector<kdstore::Entry>& entries) {
    for (const auto& entry : entries)
        if (entry.builtin || entry.isLegacy())
            failHostFunction("KALDRA:zeltodata:ReadOnlyDefinition",
                             "'" + entry.name() + "' is read-only and cannot be removed.");
}

// Copies as plain definitions of the dictionary: no identity, no built-in or package origin.
std::vector<kdstore::Entry> copiesOf(const std::vector<kdstore::Entry>& entries) {
    std::vector<kdstore::Entry> copies;
    // Taken by value, so the entries passed in keep their identifiers and a cut can still remove
    // them afterwards.
    for (auto entry : entries) {
        // Tested while the package is still set, since the message names it and the lines below
        // clear it.
        if (entry.isLegacy())
            failHostFunction("KALDRA:zeltodata:NotCopyable", "'" + entry.name() + "' comes from the package '" +
                                                                 entry.package + "' and cannot be copied.");
        entry.id = 0;
        entry.uuid.clear();
        entry.builtin = false;
        entry.package.clear();
        // These two properties go with the cleared origin. Erasing a property that the entry lacks
        // does nothing.
        entry.properties.erase("DataSource");
        entry.properties.erase("isFromShippingContainer");
        copies.push_back(std::move(entry));
    }
    return copies;
}

// Adds copies under names that are free in the dictionary (the copy's own name when it is),
// dropping memory sections that the dictionary cannot reach. One undo step.
void addCopies(kdstore::Dictionary& dictionary, std::vector<kdstore::Entry> copies, bool keepFreeNames) {
    // Pasting from an empty clipboard or cloning no names ends here, without a call that changes
    // the dictionary.
    if (copies.empty()) return;
    const auto memorySections = dictionary.memorySectionNames();
    // Names the copies took so far; the dictionary's own are looked up by name.
    std::map<std::string, std::set<std::string>> taken;
    // The suffix each name's next copy tries first, so that many copies of one name are named
    // in one pass rather than each trying every suffix before its own.
    std::map<std::pair<std::string, std::string>, int> nextSuffix;
    for (auto& copy : copies) {
        // Names are kept apart by section, so copies in different sections may share one.
        auto& names = taken[copy.section];
        const auto isTaken = [&](const std::string& candidate) {
            // Both places must be asked: the copies enter the dictionary only after the loop, so
            // it does not yet know the names given to earlier ones.
            return names.count(candidate) || dictionary.findByName(copy.section, candidate, kdstore::Defaults::Omitted);
        };
        std::string name = copy.name();
        // Paste keeps a name that is free, while clone always adds a number. With "Speed" in the
        // dictionary either one gives "Speed1", or "Speed2" when "Speed1" is taken too.
        if (!keepFreeNames || isTaken(name)) {
            // A reference into the map, so the count carries over to the next copy of the same
            // name; emplace leaves an existing count alone. With "Speed1" in the dictionary, the
            // first copy of "Speed" moves from 1 to 2 and takes "Speed2". The second starts at 2,
            // finds it taken and becomes "Speed3".
            int& n = nextSuffix.emplace(std::make_pair(copy.section, copy.name()), 1).first->second;
            while (isTaken(copy.name() + std::to_string(n))) ++n;
            name = copy.name() + std::to_string(n);
        }
        names.insert(name);
        copy.properties["DisplayName"] = name;
        // The schema tells which properties refer to a memory section; a class without a schema
        // keeps its values unchanged.
        if (const auto* schema = kdstore::PropertySchema::forClass(copy.entryClass))
            for (const auto& definition : schema->properties()) {
                // Only a value that is present, is not "None" and is not among the names read at
                // the start gets emptied. The property itself stays in the entry.
                auto value = copy.properties.find(definition.name);
                if (definition.kind == kdstore::ValueKind::MemorySectionRef && value != copy.properties.end() &&
                    value->second != "None" &&
                    std::find(memorySections.begin(), memorySections.end(), value->second) == memorySections.end())
                    value->second.clear();
            }
    }
    vndiag::util::diagnostics diagnostics;
    // The copies go in with a single call, which is what makes them one undo step; adding them one
    // by one would break that.
    dictionary.addEntries(std::move(copies), diagnostics);
    throwIfRejected(diagnostics);
}

// Holds the definitions last copied or cut, shared by all dictionaries of the process, so a paste
// can go into another dictionary than the copy came from. Each set replaces the former content.
// Reading returns a copy made under the lock, so a paste may rename its entries and be repeated
// from the same content.
class Clipboard {
public:
    static Clipboard& instance() {
        static Clipboard clipboard;
        return clipboard;
    }
    void set(std::vector<kdstore::Entry> entries) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_ = std::move(entries);
    }
    std::vector<kdstore::Entry> get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<kdstore::Entry> entries_;
};

// Common path of copy and cut. The order matters: names are looked up and rights checked first,
// then the clipboard is filled, and the originals are removed last.
kdvm::HostResult copyInto(const HostArguments& in, bool cut) {
    auto dictionary = in.dictionary(0);
    const auto category = categoryOf(in.text(1));
    const auto entries = namedEntries(*dictionary, category, in.names(2));
    // An empty list of names succeeds and leaves the earlier clipboard content in place.
    if (entries.empty()) return boost::none;
    // Comes before the clipboard is set, so a refused cut does not replace what it held.
    if (cut) requireRemovable(entries);
    // copiesOf throws on a package definition before set is reached, so a failed copy keeps the
    // old content as well.
    Clipboard::instance().set(copiesOf(entries));
    if (cut) {
        vndiag::util::diagnostics diagnostics;
        // By now the clipboard holds the copies, and it keeps them even if the dictionary rejects
        // the removal.
        dictionary->removeEntries(idsOf(entries), diagnostics);
        throwIfRejected(diagnostics);
    }
    return boost::none;
}

} // namespace

kdvm::HostResult ZeltoDataStaticApi::create(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("zelto.internal.ZeltoDataStaticAPI.create", args);
    auto dictionary = in.dictionary(0);
    const std::string word = in.text(1);
    const auto category = categoryOf(word);
    kdstore::Entry entry;
    entry.section = category.section;
    entry.entryClass = category.entryClass;
    // The category word is also the base of the new name, and the dictionary picks a form of it
    // that is unique in the section.
    entry.properties["DisplayName"] = dictionary->uniqueName(category.section, word);
    vndiag::util::diagnostics diagnostics;
    dictionary->addEntry(std::move(entry), diagnostics);
    throwIfRejected(diagnostics);
    return boost::none;
}

kdvm::HostResult ZeltoDataStaticApi::copy(const std::vector<kdvm::HostArg>& args) {
    return copyInto(HostArguments("zelto.internal.ZeltoDataStaticAPI.copy", args), false);
}

kdvm::HostResult ZeltoDataStaticApi::cut(const std::vector<kdvm::HostArg>& args) {
    return copyInto(HostArguments("zelto.internal.ZeltoDataStaticAPI.cut", args), true);
}

kdvm::HostResult ZeltoDataStaticApi::paste(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("zelto.internal.ZeltoDataStaticAPI.paste", args);
    auto dictionary = in.dictionary(0);
    // The clipboard is not emptied, so a second paste adds the definitions again under numbered
    // names.
    addCopies(*dictionary, Clipboard::instance().get(), true);
    return boost::none;
}

kdvm::HostResult ZeltoDataStaticApi::remove(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("zelto.internal.ZeltoDataStaticAPI.delete", args);
    auto dictionary = in.dictionary(0);
    const auto entries = namedEntries(*dictionary, categoryOf(in.text(1)), in.names(2));
    // The same check as for cut, but the clipboard is not involved here.
    requireRemovable(entries);
    vndiag::util::diagnostics diagnostics;
    dictionary->removeEntries(idsOf(entries), diagnostics);
    throwIfRejected(diagnostics);
    return boost::none;
}

kdvm::HostResult ZeltoDataStaticApi::clone(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("zelto.internal.ZeltoDataStaticAPI.clone", args);
    auto dictionary = in.dictionary(0);
    const auto entries = namedEntries(*dictionary, categoryOf(in.text(1)), in.names(2));
    // The originals already hold their names, so free names are not kept and each copy gets a
    // number.
    addCopies(*dictionary, copiesOf(entries), false);
    return boost::none;
}

kdvm::HostResult ZeltoDataStaticApi::getCodePreview(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("zelto.internal.ZeltoDataStaticAPI.getCodePreview", args);
    auto source = in.dictionary(0);
    const std::string category = in.text(1);
    const std::string name = in.text(2);
    // The argument must be present even for a search by name. When it yields an identifier, that
    // alone selects the definition and the name serves only the failure message.
    const auto uuid = kdstore::normalizeUuid(in.text(3));

    // The source comes first, so its own definition wins over one in a linked dictionary. Only
    // direct links are followed, and a link that does not resolve is skipped.
    std::vector<std::shared_ptr<kdstore::Dictionary>> searched = {source};
    for (const auto& link : source->links())
        if (auto linked = kdstore::Repository::instance().resolve(link.second)) searched.push_back(linked);
    for (const auto& dictionary : searched) {
        // Looked up by its key: in the category's section, or without one in every section in the
        // order of the listing.
        std::vector<std::string> sections;
        if (!category.empty())
            sections.push_back(categoryOf(category).section);
        else
            sections = {kdstore::AccessMethodsSection, kdstore::FunctionClassesSection, kdstore::MemorySectionsSection,
                        kdstore::RTEDefinitionsSection, kdstore::StorageClassesSection};
        // Looked up once for each dictionary, as the result does not depend on the section.
        const auto byUuid = uuid ? dictionary->findByUuid(*uuid, kdstore::Defaults::Omitted) : boost::none;
        for (const auto& section : sections) {
            const auto match = uuid ? byUuid : dictionary->findByName(section, name, kdstore::Defaults::Omitted);
            // The section test matters for the search by identifier, which covers the whole
            // dictionary: an entry found outside the given category does not count. The preview
            // gets the dictionary that holds the entry, which may be a linked one.
            if (match && match->section == section)
                return kdl::i18n::to_ustring(codePreview(*match, *dictionary));
        }
    }
    failHostFunction("KALDRA:zeltodata:UnknownDefinition",
                     "The dictionary " + fileNameOf(*source) + " has no definition '" + name + "'.");
}

kdvm::HostResult ZeltoDataStaticApi::loadStorageClassInPackage(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("zelto.internal.ZeltoDataStaticAPI.loadStorageClassInPackage", args);
    auto dictionary = in.dictionary(0);
    const std::string package = in.text(1);
    const auto definitions = kdstore::Repository::instance().packageEntries(package);
    if (!definitions)
        failHostFunction("KALDRA:zeltodata:UnknownPackage",
                         "No package named '" + package + "' defines storage classes.");
    std::vector<kdstore::Entry> missing;
    // Taken by value, because the identity is reset below and the package's own list must not
    // change.
    for (auto definition : *definitions) {
        auto present = dictionary->findByName(definition.section, definition.name(), kdstore::Defaults::Omitted);
        // Only an entry from this same package counts as loaded. One of the same name but another
        // origin does not, so the definition is still passed on and the dictionary decides whether
        // to object.
        if (present && present->package == package) continue;
        definition.id = 0;
        definition.uuid.clear(); // each dictionary that loads the package has entries of its own
        missing.push_back(std::move(definition));
    }
    // Loading a package that is already complete succeeds without a change.
    if (missing.empty()) return boost::none;
    vndiag::util::diagnostics diagnostics;
    dictionary->addEntries(std::move(missing), diagnostics);
    throwIfRejected(diagnostics);
    return boost::none;
}

kdvm::HostResult ZeltoDataStaticApi::removeLegacyPackage(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("zelto.internal.ZeltoDataStaticAPI.removeLegacyPackage", args);
    auto dictionary = in.dictionary(0);
    const std::string package = in.text(1);
    std::vector<int> ids;
    // Both tests are needed: the package name alone does not make an entry a legacy one. There is
    // no requireRemovable here, since it would refuse exactly these entries.
    for (const auto& entry : dictionary->entries(kdstore::Defaults::Omitted))
        if (entry.isLegacy() && entry.package == package) ids.push_back(entry.id);
    if (ids.empty()) return boost::none;
    vndiag::util::diagnostics diagnostics;
    // All identifiers go in one call, so the package disappears in one undo step.
    dictionary->removeEntries(ids, diagnostics);
    throwIfRejected(diagnostics);
    return boost::none;
}

} // namespace kdhost
