#pragma once

#include "zeltodictionary/ZeltoDataHelper.hpp"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zeltoapp {

// Per-client option lists read from a client's own dictionary, and the signal through which
// changes of a client's lists are announced to the tables.
class OptionListManager {
public:
    using OptionListChangedSignal = boost::signals2::signal<void(const long& clientID, const std::string& listName)>;

    static OptionListManager& getInstance();
    // The at-exit deleter; does nothing when the manager was never made.
    static void destroyInstance();

    // The names ("DisplayName") of the entries of those types in the client's own dictionary.
    std::vector<std::string> getOptionListBySection(const long& clientID,
                                                    const std::vector<CodeSpecifications::ZeltoDataType>& types) const;
    // The named list of the client, always ending in "None".
    std::vector<std::string> getOptionList(const long& clientID, const std::string& listName);

    boost::signals2::connection connectOptionListChanged(
        const std::function<void(const long&, const std::string&)>& slot);
    void notifyOptionListChanged(const long& clientID, const std::string& listName);
    void notifyOptionListChangedForModel(const std::string& listName, double modelHandle);
    void notifyOptionListChangedForConfigSet(std::uint64_t configSetID, const std::string& listName);

private:
    OptionListManager() = default;
    ~OptionListManager() = default;

    OptionListChangedSignal optionListChanged;
};

} // namespace zeltoapp
