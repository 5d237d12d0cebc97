#pragma once

#include "datadictionary/DictionaryStore.hpp"
#include "kdhost/Export.hpp"

#include <boost/any.hpp>

#include <memory>
#include <string>

namespace zeltodictionary {

// One definition in one connection; a default one is null.
class KDHOST_API ZeltoDataReference {
public:
    ZeltoDataReference() = default;
    ZeltoDataReference(std::shared_ptr<kdstore::Dictionary> dictionary, int entryId);

    bool isNull() const;
    // "DisplayName" as std::u16string, "UUID" as boost::uuids::uuid, any other
    // property as std::string; an empty any for a property the entry does not have.
    boost::any getProperty(const std::string& name) const;
    const std::shared_ptr<kdstore::Dictionary>& dictionary() const { return dictionary_; }
    int entryId() const { return entryId_; }

private:
    std::shared_ptr<kdstore::Dictionary> dictionary_;
    int entryId_ = 0;
};

struct KDHOST_API ZeltoDataListing {
    std::string connectionName;
    std::u16string filePath;
    std::string context;
    ZeltoDataReference reference;
};

} // namespace zeltodictionary
