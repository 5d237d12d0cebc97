#pragma once

#include "kdhost/Export.hpp"

namespace ovi {

// A row's source as the table gives it to the framework's aggregator.
class KDHOST_API SourceObject {
public:
    virtual ~SourceObject();
};

// What the rows of one request come from; the aggregator hands it to the columns unchanged.
class KDHOST_API SourceManager {
public:
    virtual ~SourceManager();
};

} // namespace ovi
