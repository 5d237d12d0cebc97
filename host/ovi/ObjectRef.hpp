#pragma once

#include "kdhost/Export.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ovi {

namespace strings {
KDHOST_API extern const std::string RowValue;
}

// A handle on the properties of a row that a view shows; its properties are texts, shared by
// all copies of the handle.
class KDHOST_API ObjectRef {
public:
    ObjectRef();
    // The host allows it only on its command thread (std::logic_error elsewhere).
    void setPropertyStdString(const std::string& property, const std::string& value);
    std::string getPropertyStdString(const std::string& property) const;

private:
    struct Properties {
        std::mutex mutex;
        std::map<std::string, std::string> values;
    };
    std::shared_ptr<Properties> properties_;
};

} // namespace ovi
