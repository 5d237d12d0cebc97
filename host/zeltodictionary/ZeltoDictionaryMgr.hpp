#pragma once

#include "datadictionary/DataDictionary.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "kdhost/Export.hpp"
#include "modelframework/Model.hpp"
#include "models/BlockDiagram.hpp"
#include "zeltodictionary/DataModelConnection.hpp"
#include "zeltodictionary/ZeltoDictionaryEventHandler.hpp"

#include <boost/variant.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zeltodictionary {

// Keeps the change listeners of the editors and delivers container events.
class KDHOST_API ZeltoDictionaryMgr {
public:
    using ListenerHandle = boost::variant<std::shared_ptr<zf::zero::Listener>>;

    static ZeltoDictionaryMgr& getInstance();

    // The manager keeps every listener added; a removal drops that very listener (the same
    // object) when it is kept under that name for that dictionary, and nothing otherwise, so
    // two editors of one dictionary keep their own listeners.
    void addListener(const vndd::DDConnection& connection, const ListenerHandle& listener, const std::string& name);
    void removeListener(const vndd::DDConnection& connection, const ListenerHandle& listener,
                        const std::string& name);
    void addListenerByName(const std::u16string& filePath, const ListenerHandle& listener, const std::string& name);
    void removeListenerByName(const std::u16string& filePath, const ListenerHandle& listener,
                              const std::string& name);
    std::size_t listenerCount(const std::u16string& filePath, const std::string& name) const;
    // The listeners kept under that name for that file, in the order they were added (tests).
    std::vector<ListenerHandle> listeners(const std::u16string& filePath, const std::string& name) const;

    void getContainer(const vndd::DDConnection& connection, DataModelConnection& container,
                      vndiag::util::diagnostics& diagnostics);
    // True when the dictionary was closed and not yet released.
    bool queryDictionary(const DataModelConnection& connection, vndiag::util::diagnostics& diagnostics);
    void releaseDictionary(const DataModelConnection& connection);

    void registerEventHandler(data::ZeltoDictionaryEventHandler* handler);
    void unregisterEventHandler(data::ZeltoDictionaryEventHandler* handler);
    std::size_t eventHandlerCount() const;
    // Host side: deliver the events to every registered handler.
    void fireCloseContainerView(const DataModelConnection& connection);
    void fireDictionaryParamChange(VNRootBD* blockDiagram);

    // Forgets every listener (tests).
    void clearListeners();
};

class KDHOST_API VnZeltoDictionaryMgr {
public:
    static VnZeltoDictionaryMgr& getInstance();
    void addLocalListener(VNRootBD* blockDiagram, const ZeltoDictionaryMgr::ListenerHandle& listener,
                          const std::string& name, const std::u16string& scope);
    void removeLocalListener(VNRootBD* blockDiagram, const ZeltoDictionaryMgr::ListenerHandle& listener,
                             const std::string& name);
};

} // namespace zeltodictionary
