/*
 * Builds a short C text that illustrates what a dictionary entry leads to: a heading comment, then
 * a declaration chosen by the entry's class. Storage and function classes are wrapped in the
 * statements of the memory section they name, which is looked up in the dictionary and then in
 * those it links to. Nothing is stored; the text is made afresh from the entry's properties on
 * each call.
 */
#include "hostlanguage/CodePreview.hpp"

namespace kdhost {

namespace {

std::string valueOf(const kdstore::Entry& entry, const std::string& property) {
    // A property that the entry does not answer reads as empty, so the callers need to test for
    // empty only.
    return entry.property(property).value_or(std::string());
}

bool isSet(const kdstore::Entry& entry, const std::string& property) {
    const std::string value = valueOf(entry, property);
    return value == "true" || value == "1";
}

// The memory section of that name in the dictionary or in one that it links to.
boost::optional<kdstore::Entry> memorySection(const kdstore::Dictionary& dictionary, const std::string& name) {
    if (name.empty() || name == "None") return boost::none;
    // The dictionary's own section wins over a linked one of the same name.
    if (auto own = dictionary.findByName(kdstore::MemorySectionsSection, name, kdstore::Defaults::Omitted)) return own;
    // Links are tried in order and the first match is returned. A link that does not resolve to an
    // open file is skipped, and the links of linked dictionaries are not followed.
    for (const auto& link : dictionary.links())
        if (auto linked = kdstore::Repository::instance().resolve(link.second))
            if (auto found = linked->findByName(kdstore::MemorySectionsSection, name, kdstore::Defaults::Omitted))
                return found;
    return boost::none;
}

std::string qualifiers(const kdstore::Entry& entry, const char* constFlag, const char* volatileFlag,
                       const char* otherQualifier) {
    // Every part ends with a blank, so the result can stand directly before "int", and an empty
    // result leaves no stray blank.
    std::string text;
    if (isSet(entry, constFlag)) text += "const ";
    if (isSet(entry, volatileFlag)) text += "volatile ";
    const std::string other = valueOf(entry, otherQualifier);
    if (!other.empty()) text += other + " ";
    return text;
}

// For an entry Speed with Const "true" and no other property set, the result is "extern const int
// Speed_data;". Function access declares a getter and setter instead, and Macro access a define;
// neither uses the qualifiers.
std::string storageClassDeclaration(const kdstore::Entry& entry) {
    const std::string data = entry.name() + "_data";
    std::string qualifier = qualifiers(entry, "Const", "Volatile", "OtherQualifier");
    if (qualifier.empty()) qualifier = qualifiers(entry, "IsConst", "Volatile", "OtherQualifier");
    const std::string access = valueOf(entry, "DataAccess");
    if (access == "Function") {
        std::string getter = valueOf(entry, "AccessMethod.GetFunctionName");
        std::string setter = valueOf(entry, "AccessMethod.SetFunctionName");
        // For Speed the fallback names are get_Speed_data and set_Speed_data.
        if (getter.empty()) getter = "get_" + data;
        if (setter.empty()) setter = "set_" + data;
        return "extern int " + getter + "(void);\nextern void " + setter + "(int value);";
    }
    if (access == "Macro") return "#define " + data + " (" + entry.name() + "_storage)";
    if (access == "Pointer") return "extern " + qualifier + "int *" + data + ";";
    return "extern " + qualifier + "int " + data + ";";
}

std::string wrapped(const std::string& declaration, const boost::optional<kdstore::Entry>& section) {
    // With no section found the declaration stays bare. Otherwise each statement that is not empty
    // gets its own line before or after it.
    if (!section) return declaration;
    std::string text;
    const std::string pre = valueOf(*section, "PreStatement");
    const std::string post = valueOf(*section, "PostStatement");
    if (!pre.empty()) text += pre + "\n";
    text += declaration;
    if (!post.empty()) text += "\n" + post;
    return text;
}

} // namespace

std::string codePreview(const kdstore::Entry& entry, const kdstore::Dictionary& dictionary) {
    std::string heading = "/* " + entry.entryClass + " " + entry.name();
    if (entry.isLegacy()) heading += " (package " + entry.package + ")";
    heading += " */\n";

    const std::string& entryClass = entry.entryClass;
    if (entryClass == "StorageClass" || entryClass == "LegacyStorageClass")
        return heading +
               wrapped(storageClassDeclaration(entry), memorySection(dictionary, valueOf(entry, "MemorySection")));
    if (entryClass == "MemorySection" || entryClass == "LegacyMemorySection")
        return heading + wrapped(qualifiers(entry, "IsConst", "IsVolatile", "Qualifier") + "int data;", entry);
    if (entryClass == "FunctionClass") {
        std::string function = valueOf(entry, "FunctionName");
        // Without a function name, an entry Fast gives "void Fast_step(void);".
        if (function.empty()) function = entry.name() + "_step";
        return heading +
               wrapped("void " + function + "(void);", memorySection(dictionary, valueOf(entry, "MemorySection")));
    }
    if (entryClass == "RTEDefinitions") {
        const std::string header = valueOf(entry, "HeaderFileName");
        return heading + (header.empty() ? "/* no header file */" : "#include \"" + header + "\"");
    }
    // Other classes, AccessMethod among them, show the heading alone.
    return heading;
}

} // namespace kdhost
