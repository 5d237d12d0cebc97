#pragma once

#include "datadictionary/DictionaryStore.hpp"
#include "kdhost/Export.hpp"
#include "modelframework/Model.hpp"

#include <boost/optional.hpp>

#include <memory>
#include <string>

namespace zeltodictionary::data {

// The zelto data of one dictionary, with the model that the model framework tracks.
class KDHOST_API Container {
public:
    Container() = default;
    explicit Container(std::shared_ptr<kdstore::Dictionary> dictionary);
    // A container that gives another type name than its dictionary's kind (tests).
    Container(std::shared_ptr<kdstore::Dictionary> dictionary, std::string typeName);

    bool isNull() const { return !dictionary_; }
    const std::shared_ptr<kdstore::Dictionary>& dictionary() const { return dictionary_; }
    zf::zero::Model getModel() const;
    std::u16string getName() const;      // the dictionary's file name
    std::string getTypeName() const;     // "dictionary" for a file, "model" for a model's own
    int getStatus() const;
    bool isChangeTracking() const;

    bool operator==(const Container& other) const { return dictionary_ == other.dictionary_; }

private:
    std::shared_ptr<kdstore::Dictionary> dictionary_;
    boost::optional<std::string> typeName_;
};

// Top-level element of a container's model standing for the container itself.
class KDHOST_API ContainerElement : public zf::zero::Element {
public:
    explicit ContainerElement(Container container) : container_(std::move(container)) {}
    const Container& container() const { return container_; }

private:
    Container container_;
};

// An entry as an element of a model-framework change report.
class KDHOST_API ZeltoDataEntry : public zf::zero::Element {
public:
    ZeltoDataEntry(int entryId, std::string sectionName) : entryId_(entryId), sectionName_(std::move(sectionName)) {}
    int entryId() const { return entryId_; }
    const std::string& getSectionName() const { return sectionName_; }

private:
    int entryId_;
    std::string sectionName_;
};

namespace api {
KDHOST_API void stopChangeTracking(const Container& container);
}

} // namespace zeltodictionary::data
