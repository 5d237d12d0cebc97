// The JSON reader of the property tree still includes the deprecated global placeholders.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS

#include "messages/TreeReaders.hpp"

#include "messages/JsonEscapes.hpp"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace zeltoapp {

namespace pt = boost::property_tree;

namespace {

// No message of the protocol nests deeper than a few levels; far deeper text would exhaust
// the stack of the recursive reader.
const int maximumNesting = 256;

// Scans the raw text without recursion. It only counts depth; mismatched or unclosed brackets are
// left for the reader to report.
void rejectDeepNesting(const std::string& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside strings are text and must not count. The `escaped` flag keeps the quote
        // in "a\"[" from ending the string early.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 256 open levels pass and the 257th throws, with the same exception type as a syntax
            // error, so callers handle both alike.
            if (++depth > maximumNesting) throw pt::json_parser_error("nesting too deep", "", 0);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

bool isHighSurrogate(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::string replaceLoneSurrogateEscapes(const std::string& text, bool& heldLoneSurrogate) {
    heldLoneSurrogate = false;
    std::string replaced;
    std::size_t copiedUpTo = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '\\') {
            ++at;
            continue;
        }
        const long unit = escapedCodeUnit(text, at);
        if (unit < 0) {
            // Any other escape, "\\" included, is two characters long.
            at += 2;
            continue;
        }
        // A high half directly followed by a low half is a valid pair, twelve characters in all,
        // and stays as written.
        if (isHighSurrogate(unit) && isLowSurrogate(escapedCodeUnit(text, at + 6))) {
            at += 12;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            replaced.append(text, copiedUpTo, at - copiedUpTo).append("\\ufffd");
            copiedUpTo = at + 6;
            heldLoneSurrogate = true;
        }
        at += 6;
    }
    if (!heldLoneSurrogate) return text;
    return replaced.append(text, copiedUpTo, std::string::npos);
}

pt::ptree parseMessageTree(const std::string& text) {
    // Has to precede read_json, whose recursion is what the limit protects.
    rejectDeepNesting(text);
    std::istringstream stream(text);
    pt::ptree tree;
    pt::read_json(stream, tree);
    return tree;
}

std::string optionalText(const pt::ptree& tree, const std::string& path) {
    return tree.get<std::string>(path, std::string());
}

// Only a missing path throws; an object or array at the path gives an empty string.
std::string requiredText(const pt::ptree& tree, const std::string& path) { return tree.get<std::string>(path); }

long optionalInt64(const pt::ptree& tree, const std::string& path, long defaultValue) {
    return tree.get<long>(path, defaultValue);
}

// Both "3.0" and "2147483648" give the default, so a caller cannot tell a bad number from a
// missing one.
int optionalInt32(const pt::ptree& tree, const std::string& path, int defaultValue) {
    return tree.get<int>(path, defaultValue);
}

bool optionalBool(const pt::ptree& tree, const std::string& path) {
    const std::string text = optionalText(tree, path);
    // The match is exact: "TRUE" and "1 " are false.
    return text == "true" || text == "1";
}

std::vector<std::string> childStringList(const pt::ptree& tree, const std::string& path) {
    std::vector<std::string> texts;
    // A missing path raises ptree_bad_path, while a child that is itself an object or array adds
    // an empty text.
    for (const auto& child : tree.get_child(path)) texts.push_back(child.second.data());
    return texts;
}

std::vector<int> childIntList(const pt::ptree& tree, const std::string& path) {
    std::vector<int> numbers;
    for (const auto& child : tree.get_child(path)) numbers.push_back(child.second.get_value<int>());
    return numbers;
}

StoreObjectMap childStringListMap(const pt::ptree& tree, const std::string& path) {
    StoreObjectMap map;
    for (const auto& child : tree.get_child(path)) {
        // Tested before map[] creates the key, so {"a":["x","y"],"b":[],"c":"z"} yields only "a".
        if (child.second.empty()) continue;
        auto& names = map[child.first];
        for (const auto& name : child.second) names.push_back(name.second.data());
    }
    return map;
}

// Strict, as std::sort requires of a comparator: equal indices give false. Sorting 2, 7, 5 gives
// 7, 5, 2.
bool greaterIndex(int a, int b) { return a > b; }

} // namespace zeltoapp
