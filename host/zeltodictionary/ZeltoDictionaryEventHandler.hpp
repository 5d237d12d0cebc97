/*
 * Declares the callbacks through which the dictionary manager tells registered handlers about
 * container events and model parameter changes; none is pure virtual, so a subclass overrides just
 * those it needs.
 */
#pragma once

#include "kdhost/Export.hpp"
#include "models/BlockDiagram.hpp"
#include "zeltodictionary/DataModelConnection.hpp"

#include <boost/noncopyable.hpp>

namespace zeltodictionary::data {

class KDHOST_API ZeltoDictionaryEventHandler : private boost::noncopyable {
public:
    virtual ~ZeltoDictionaryEventHandler();
    virtual void notifyContainerOpened(const DataModelConnection& connection);
    virtual void notifyContainerSaved(const DataModelConnection& connection);
    // The container is being closed: its views should go.
    virtual void closeContainerView(const DataModelConnection& connection);
    virtual void notifyContainerRenamed(const DataModelConnection& connection);
};

// fireDictionaryParamChange picks out handlers of this type by dynamic_cast, so plain base
// handlers do not get the parameter event.
class KDHOST_API VnZeltoDictionaryEventHandler : public ZeltoDictionaryEventHandler {
public:
    // A model's dictionary parameter changed.
    virtual void notifyDictionaryParamChangeEvent(VNRootBD* blockDiagram);
    virtual bool ownByEventMgr() const;
};

} // namespace zeltodictionary::data
