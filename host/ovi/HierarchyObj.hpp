#pragma once

#include "kdhost/Export.hpp"

namespace ovi {

// A row's place in a hierarchical table: its source identifier and its parent's (-1 for a
// top-level row).
class KDHOST_API HierarchyObj {
public:
    HierarchyObj(int sourceID, int parentSourceID) : sourceID_(sourceID), parentSourceID_(parentSourceID) {}
    virtual ~HierarchyObj();
    int getSourceID() const { return sourceID_; }
    int getParentSourceID() const { return parentSourceID_; }

private:
    int sourceID_;
    int parentSourceID_;
};

} // namespace ovi
