#pragma once

#include "kdhost/Export.hpp"

#include <boost/optional.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kdstore {

// One property write that a dictionary was asked for, with the property name as asked.
struct KDHOST_API PropertyWrite {
    int entryId = 0;
    std::string property;
    std::string value;
};

// A write that a dictionary is made to refuse: the property ("Name" or "DisplayName" for the name),
// the value (any value when none), the diagnostic's text, and how many times (every time
// when none; after that many refusals, writes are accepted again).
struct KDHOST_API WriteRefusal {
    std::string property;
    boost::optional<std::string> value;
    std::string message;
    boost::optional<std::size_t> times;
};

// A dictionary's record of the property writes asked of it, kept for tests, and the writes it
// is made to refuse. Keeps the latest writes only, so that it never grows without limit.
class KDHOST_API WriteRecorder {
public:
    static constexpr std::size_t Limit = 1000;
    using CanonicalName = std::function<std::string(const std::string&)>;

    void record(int entryId, const std::string& property, const std::string& value);
    std::vector<PropertyWrite> writes() const;
    void clearWrites();

    void refuse(WriteRefusal refusal);
    void clearRefusals();
    // The text of the first refusal that matches the write, counting it; none when the write
    // is not refused. Names are compared as the stored properties they write.
    boost::optional<std::string> refusalOf(const std::string& property, const std::string& value,
                                           const CanonicalName& canonical);

private:
    mutable std::mutex mutex_;
    std::deque<PropertyWrite> writes_;
    std::vector<WriteRefusal> refusals_;
};

} // namespace kdstore
