#pragma once

#include "cmddistributor/CmdDistributor.hpp"
#include "datadictionary/DictionaryStore.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kdhost {

// Fails a host-language function as the host does: a cmddistributor::RuntimeException.
[[noreturn]] void failHostFunction(const std::string& id, const std::string& text);

// Reads the arguments of one host-language function; a missing or mistyped argument fails the call.
class HostArguments {
public:
    HostArguments(std::string function, const std::vector<kdvm::HostArg>& args)
        : function_(std::move(function)), args_(args) {}

    std::size_t size() const { return args_.size(); }
    // A narrow or UTF-16 text, as UTF-8.
    std::string text(std::size_t index) const;
    std::vector<std::string> names(std::size_t index) const;
    // The dictionary that a source argument names: a dictionary file by path or file name, or
    // a model by handle (its own dictionary).
    std::shared_ptr<kdstore::Dictionary> dictionary(std::size_t index) const;

private:
    const kdvm::HostArg& at(std::size_t index) const;
    [[noreturn]] void invalid(std::size_t index, const std::string& expected) const;

    std::string function_;
    const std::vector<kdvm::HostArg>& args_;
};

} // namespace kdhost
