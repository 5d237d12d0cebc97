#pragma once

#include "controllers/DataModelConnection.hpp"

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <vector>

// Readers of the fields of a parsed web message. Every value of the tree is text, so a number
// may also arrive as a string that holds it. Paths use "." as separator.
namespace zeltoapp {

// Parses JSON text; a syntax error, or nesting deeper than any message of the protocol,
// raises boost::property_tree::json_parser_error.
boost::property_tree::ptree parseMessageTree(const std::string& text);

// The JSON text with every escaped lone surrogate (a "\ud800" to "\udfff" escape without its
// other half) replaced by the escape of U+FFFD, which the reader takes; heldLoneSurrogate tells
// whether there was one.
std::string replaceLoneSurrogateEscapes(const std::string& text, bool& heldLoneSurrogate);

// The text at the path; empty when missing or when the node is an object or array.
std::string optionalText(const boost::property_tree::ptree& tree, const std::string& path);
// The text at the path; a missing one raises boost::property_tree::ptree_bad_path.
std::string requiredText(const boost::property_tree::ptree& tree, const std::string& path);
// The integer at the path; the default when it is missing or not wholly an integer
// (surrounding white space allowed) or out of range.
long optionalInt64(const boost::property_tree::ptree& tree, const std::string& path, long defaultValue);
int optionalInt32(const boost::property_tree::ptree& tree, const std::string& path, int defaultValue);
// "true" and "1" are true; anything else, a missing field included, is false.
bool optionalBool(const boost::property_tree::ptree& tree, const std::string& path);

// The texts of the children of the node at the path, in order; a scalar gives none.
std::vector<std::string> childStringList(const boost::property_tree::ptree& tree, const std::string& path);
// The children of the node at the path as integers; one that is not an integer raises
// boost::property_tree::ptree_bad_data.
std::vector<int> childIntList(const boost::property_tree::ptree& tree, const std::string& path);
// Each child that has children of its own contributes its name as a key and their texts, in
// order, to that key's list; children of the same name add to one list.
StoreObjectMap childStringListMap(const boost::property_tree::ptree& tree, const std::string& path);

// Orders row indices from the highest down.
bool greaterIndex(int a, int b);

} // namespace zeltoapp
