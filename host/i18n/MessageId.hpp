#pragma once

#include "kdhost/Export.hpp"

#include <boost/variant.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace resource_core {

using MsgArg = boost::variant<std::int64_t, std::string, std::u16string>;

// Names one localised text: catalogue, key and the arguments substituted into it.
class KDHOST_API BaseMsgID {
public:
    BaseMsgID(std::string catalog, std::string key, std::vector<MsgArg> args = {});
    virtual ~BaseMsgID();

    const std::string& catalog() const { return catalog_; }
    const std::string& key() const { return key_; }
    const std::vector<MsgArg>& args() const { return args_; }
    // "catalog:key", the identifier that diagnostics carry.
    std::string identifier() const;

private:
    std::string catalog_;
    std::string key_;
    std::vector<MsgArg> args_;
};

} // namespace resource_core
