#include "ovi/Criterion.hpp"

#include <algorithm>
#include <cctype>

namespace ovi {

namespace {
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

Criterion::~Criterion() = default;

VisibleTextCriterion::VisibleTextCriterion(const Poco::JSON::Object& request) {
    if (request.has("searchText") && request.get("searchText").isString())
        searchText_ = request.getValue<std::string>("searchText");
}

bool VisibleTextCriterion::matches(const std::string& visibleText) const {
    return lowered(visibleText).find(lowered(searchText_)) != std::string::npos;
}

} // namespace ovi
