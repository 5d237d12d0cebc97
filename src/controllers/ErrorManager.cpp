/*
 * Keeps rejected property values in two maps that share one joined key: the pending records, and
 * what the entry held when an update was refused. For a refusal, noteRefusedAgainst has to run
 * before addError, which copies the noted value into the record it makes. Both maps are guarded by
 * one non-recursive mutex, so the getters go through find, which takes the lock itself, and must
 * not be called with it held.
 */
#include "controllers/ErrorManager.hpp"

namespace zeltoapp {

// For example, "table", "42" and "Name" give "table:42:Name". The method touches no shared state,
// so callers build the key before they take the lock.
std::string ErrorManager::makeKey(const std::string& storeHandler, const std::string& uuid,
                                  const std::string& property) {
    return storeHandler + ":" + uuid + ":" + property;
}

void ErrorManager::noteRefusedAgainst(const std::string& storeHandler, const std::string& uuid,
                                      const std::string& property, const boost::optional<std::string>& stored) {
    const std::string key = makeKey(storeHandler, uuid, property);
    std::lock_guard<std::mutex> lock(mutex);
    // A later note under the same key overwrites the earlier one, but a record already in errors
    // keeps the value it was made with until addError replaces it.
    refusedAgainst[key] = stored;
}

void ErrorManager::addError(const std::string& storeHandler, const std::string& uuid, const std::string& property,
                            const std::string& value, const std::string& detail, const std::u16string& message) {
    const std::string key = makeKey(storeHandler, uuid, property);
    std::lock_guard<std::mutex> lock(mutex);
    // The note is read, not consumed, so a second addError under this key gets the same value. A
    // key that was never noted gives none, just like a note that holds none.
    auto noted = refusedAgainst.find(key);
    const boost::optional<std::string> against = noted == refusedAgainst.end() ? boost::none : noted->second;
    auto found = errors.find(key);
    if (found == errors.end()) {
        errors.emplace(key, std::make_shared<errorRec>(
                                errorRec{storeHandler, uuid, property, value, detail, message, against}));
        return;
    }
    // The first record under a key keeps its own three key fields.
    const errorRec& held = *found->second;
    // The new record is complete before the assignment lets go of the old one, so the fields read
    // through held are still valid while they are copied.
    found->second = std::make_shared<errorRec>(
        errorRec{held.storeHandler, held.uuid, held.property, value, detail, message, against});
}

void ErrorManager::removeError(const std::string& storeHandler, const std::string& uuid,
                               const std::string& property) {
    const std::string key = makeKey(storeHandler, uuid, property);
    std::lock_guard<std::mutex> lock(mutex);
    errors.erase(key);
    // The note goes with the record. If it stayed, a later refusal without a note of its own would
    // be tied to an outdated value.
    refusedAgainst.erase(key);
}

std::shared_ptr<const errorRec> ErrorManager::find(const std::string& storeHandler, const std::string& uuid,
                                                   const std::string& property) const {
    const std::string key = makeKey(storeHandler, uuid, property);
    std::lock_guard<std::mutex> lock(mutex);
    auto found = errors.find(key);
    // The returned pointer shares ownership, so the record outlives a removeError or clear that
    // runs after the lock is released.
    return found == errors.end() ? nullptr : found->second;
}

bool ErrorManager::hasError(const std::string& storeHandler, const std::string& uuid,
                            const std::string& property) const {
    return find(storeHandler, uuid, property) != nullptr;
}

// An empty result is ambiguous: either there is no record or the rejected value was itself empty.
// hasError tells the two apart.
std::string ErrorManager::getErrorValue(const std::string& storeHandler, const std::string& uuid,
                                        const std::string& property) const {
    auto record = find(storeHandler, uuid, property);
    return record ? record->value : std::string();
}

std::string ErrorManager::getErrorDetail(const std::string& storeHandler, const std::string& uuid,
                                         const std::string& property) const {
    auto record = find(storeHandler, uuid, property);
    return record ? record->detail : std::string();
}

std::u16string ErrorManager::getErrorMessage(const std::string& storeHandler, const std::string& uuid,
                                             const std::string& property) const {
    auto record = find(storeHandler, uuid, property);
    return record ? record->message : std::u16string();
}

// Returns a snapshot, which lets syncErrorValues call removeError while it walks the list. The
// match is on the record's uuid field, not on the key text.
std::vector<std::shared_ptr<errorRec>> ErrorManager::getErrorsFor(const std::string& uuid) const {
    std::vector<std::shared_ptr<errorRec>> records;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& entry : errors)
        if (entry.second->uuid == uuid) records.push_back(entry.second);
    return records;
}

// The search covers the whole joined key, so a text such as "42:Name" can match across two parts,
// and an empty text matches as soon as one record exists.
bool ErrorManager::hasErrorContaining(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& entry : errors)
        if (entry.first.find(text) != std::string::npos) return true;
    return false;
}

void ErrorManager::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    errors.clear();
    refusedAgainst.clear();
}

} // namespace zeltoapp
