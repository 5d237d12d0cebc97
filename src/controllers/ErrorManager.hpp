#pragma once

#include <boost/optional.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeltoapp {

// One pending rejected value: what the user typed for a property of an entry in a table,
// with the dictionary's message about it.
struct errorRec {
    std::string storeHandler;
    std::string uuid;
    std::string property;
    std::string value;
    std::string detail;
    std::u16string message;
    // What the entry held when the value was refused (none: no value of that property). The
    // pending value is written again only while the entry holds that or the value itself, so
    // a re-apply never replaces what someone chose after the refusal.
    boost::optional<std::string> refusedAgainst;
};

// A client's pending validation errors, at most one per (store handler, entry, property).
// Reached from the message thread, the command thread and the tables' threads, so every
// operation takes the store's lock. A record, once handed out, is never changed: an update
// replaces it, so holders can read it without the lock.
class ErrorManager {
public:
    // What the entry held when a refused update ended, before its failure is recorded: the
    // record that addError then makes or replaces under the same key is made against it.
    void noteRefusedAgainst(const std::string& storeHandler, const std::string& uuid, const std::string& property,
                            const boost::optional<std::string>& stored);
    void addError(const std::string& storeHandler, const std::string& uuid, const std::string& property,
                  const std::string& value, const std::string& detail, const std::u16string& message);
    void removeError(const std::string& storeHandler, const std::string& uuid, const std::string& property);
    bool hasError(const std::string& storeHandler, const std::string& uuid, const std::string& property) const;
    std::string getErrorValue(const std::string& storeHandler, const std::string& uuid,
                              const std::string& property) const;
    std::string getErrorDetail(const std::string& storeHandler, const std::string& uuid,
                               const std::string& property) const;
    std::u16string getErrorMessage(const std::string& storeHandler, const std::string& uuid,
                                   const std::string& property) const;
    // Every record of the entry, whichever table it was edited in.
    std::vector<std::shared_ptr<errorRec>> getErrorsFor(const std::string& uuid) const;
    // Whether some record's key contains the text.
    bool hasErrorContaining(const std::string& text) const;
    void clear();

private:
    // Parts are joined unescaped, so triples whose parts hold ":" may share a key.
    static std::string makeKey(const std::string& storeHandler, const std::string& uuid,
                               const std::string& property);
    std::shared_ptr<const errorRec> find(const std::string& storeHandler, const std::string& uuid,
                                         const std::string& property) const;

    mutable std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<errorRec>> errors;
    // Kept until the key's record is removed: one update may list a property twice.
    std::unordered_map<std::string, boost::optional<std::string>> refusedAgainst;
};

} // namespace zeltoapp
