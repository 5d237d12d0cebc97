#pragma once

#include <string>

namespace zeltoapp {

// The text of a JSON object, already read as JSON, with each member called `name` left out and
// the member `name`: `valueText` written first; `name` is ASCII, and both are written as given.
// The members kept are copied as they were written, in their order. Empty when the text is not
// an object.
std::u16string replaceMember(const std::u16string& objectText, const std::u16string& name,
                             const std::u16string& valueText);

} // namespace zeltoapp
