/*
 * Stores a message's catalogue, key and arguments; catalogue "A:b" with key "C" gives the
 * identifier "A:b:C".
 */
#include "i18n/MessageId.hpp"

namespace resource_core {

BaseMsgID::BaseMsgID(std::string catalog, std::string key, std::vector<MsgArg> args)
    : catalog_(std::move(catalog)), key_(std::move(key)), args_(std::move(args)) {}

BaseMsgID::~BaseMsgID() = default;

std::string BaseMsgID::identifier() const { return catalog_ + ":" + key_; }

} // namespace resource_core
