#pragma once

#include "diagnostics/Diagnostics.hpp"

#include <boost/optional.hpp>

#include <string>

// Helpers shared by the stand-in dictionary services.
namespace kdstore {

// A diagnostic with an identifier such as "KALDRA:dictionary:InvalidName" and a UTF-8 text.
vndiag::Exception diagnostic(const std::string& identifier, const std::string& text);

// A fresh random UUID in its 36-character lower-case text form.
std::string newUuid();
// The lower-case text form of a UUID text, or none when the text is not a UUID.
boost::optional<std::string> normalizeUuid(const std::string& text);

// The last component of a path ("/a/b.vndd" gives "b.vndd"), '/' and '\\' both separating.
std::u16string lastPathComponent(const std::u16string& path);

// How a class is named in texts for users: "storage class", "memory section", ...
std::string describeClass(const std::string& entryClass);
// "a storage class", "an access method".
std::string withArticle(const std::string& word);
std::string capitalized(std::string text);

} // namespace kdstore
