/*
 * Builds the immutable row of a definition table and the two compact JSON texts made for it: the
 * description of the row's source and the form of a cell whose input was rejected. Both texts are
 * assembled as Poco objects and written by the same helper, so they share format and key order.
 */
#include "tables/DDEntry.hpp"

#include <Poco/JSON/Object.h>

#include <sstream>

namespace zeltoapp {

// The parameters hide the members of the same name, so each string is moved from the parameter.
// Five flags follow each other and the compiler cannot notice a swap: read-only, clonable,
// removable, copyable, cuttable.
DDEntry::DDEntry(std::string entryName, int rowIndex, std::string name, std::string displayName, std::string uuid,
                 std::string fileType, std::string context, bool isReadOnly, bool isClonable, bool isRemovable,
                 bool isCopyable, bool isCuttable)
    : entryName(std::move(entryName)), rowIndex(rowIndex), name(std::move(name)), displayName(std::move(displayName)),
      uuid(std::move(uuid)), fileType(std::move(fileType)), context(std::move(context)), isReadOnly(isReadOnly),
      isClonable(isClonable), isRemovable(isRemovable), isCopyable(isCopyable), isCuttable(isCuttable) {}

DDEntry::~DDEntry() = default;

namespace {
// An object made without options keeps its members in key order.
std::string compact(const Poco::JSON::Object& object) {
    std::ostringstream text;
    object.stringify(text);
    return text.str();
}
} // namespace

// The entry name and the row index are not part of the text.
std::string makeSourceObjectJSON(const DDEntry& entry) {
    Poco::JSON::Object object;
    object.set("context", entry.context);
    object.set("displayName", entry.displayName);
    object.set("fileType", entry.fileType);
    object.set("isClonable", entry.isClonable);
    object.set("isCopyable", entry.isCopyable);
    object.set("isCuttable", entry.isCuttable);
    object.set("isReadOnly", entry.isReadOnly);
    object.set("isRemovable", entry.isRemovable);
    object.set("name", entry.name);
    object.set("uuid", entry.uuid);
    return compact(object);
}

// Value "x" rejected with message "bad" while "a" still holds gives
// {"currentValue":"a","invalidMessage":"bad","value":"x"}. Mind the argument order: the rejected
// value comes first and the current one last.
std::string invalidValueJSON(const std::string& value, const std::string& message, const std::string& currentValue) {
    Poco::JSON::Object object;
    object.set("currentValue", currentValue);
    object.set("invalidMessage", message);
    object.set("value", value);
    return compact(object);
}

} // namespace zeltoapp
