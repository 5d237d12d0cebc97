#pragma once

#include "kdhost/Export.hpp"

#include <Poco/JSON/Object.h>

#include <string>

namespace ovi {

class KDHOST_API Criterion {
public:
    virtual ~Criterion();
    // Whether a row whose shown texts are joined into the text passes.
    virtual bool matches(const std::string& visibleText) const = 0;
};

// The framework's free-text search: a row passes when its shown text contains the request's
// "searchText", letter case ignored (every row passes an empty one).
class KDHOST_API VisibleTextCriterion : public Criterion {
public:
    explicit VisibleTextCriterion(const Poco::JSON::Object& request);
    bool matches(const std::string& visibleText) const override;
    const std::string& searchText() const { return searchText_; }

private:
    std::string searchText_;
};

} // namespace ovi
