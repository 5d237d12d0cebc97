#pragma once

#include <Poco/JSON/Object.h>

#include <string>

namespace zeltoapp {

// One item of a property pane: the property it shows, how the web client renders it, its
// label and the definition's current value. Pane builders make items without values; the row
// builder fills them in.
class PropertyObject {
public:
    explicit PropertyObject(const std::string& field);
    PropertyObject(const std::string& field, const std::u16string& prompt);
    PropertyObject(const std::string& field, const std::u16string& prompt, const std::string& tooltipID);
    virtual ~PropertyObject();

    virtual bool isVisible() const;
    virtual std::string getRenderType() const = 0;

    std::string getField() const { return field; }
    void setField(const std::string& newField) { field = newField; }
    std::u16string getPrompt() const { return prompt; }
    void setPrompt(const std::u16string& newPrompt) { prompt = newPrompt; }
    std::string getValue() const { return value; }
    void setValue(const std::string& newValue) { value = newValue; }
    std::string getTooltipID() const { return tooltipID; }
    void setTooltipID(const std::string& newTooltipID) { tooltipID = newTooltipID; }
    Poco::JSON::Object getAdditionalInfo() const { return additionalInfo; }
    void setAdditionalInfo(const Poco::JSON::Object& info) { additionalInfo = info; }
    // The renderer data as compact JSON text.
    std::string getAdditionalInfoJSON() const;

    std::string field;
    // The field of the enclosing group; empty at top level.
    std::string parentID;
    std::string value;
    // Passed to the web client unresolved; empty lets the reply derive one.
    std::string tooltipID;
    std::u16string prompt;
    Poco::JSON::Object additionalInfo;
    bool singleline = true;
    bool trimOnUpdate = false;
};

} // namespace zeltoapp
