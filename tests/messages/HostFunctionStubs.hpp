#pragma once

#include "cmddistributor/CmdDistributor.hpp"
#include "support/TestHost.hpp"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace commandtest {

inline const std::string validateInputFunction = "vantixzelto.internal.app.ZeltoDataMethods.ValidateInput";
inline const std::string showHelpFunction = "vantixzelto.internal.app.ZeltoDataMethods.showHelp";

// The host-language functions behind the commands, written out here so that a misspelt name in
// the module fails the tests.
namespace fn {
inline const std::string cut = "zelto.internal.ZeltoDataStaticAPI.cut";
inline const std::string copy = "zelto.internal.ZeltoDataStaticAPI.copy";
inline const std::string deleteEntries = "zelto.internal.ZeltoDataStaticAPI.delete";
inline const std::string clone = "zelto.internal.ZeltoDataStaticAPI.clone";
inline const std::string paste = "zelto.internal.ZeltoDataStaticAPI.paste";
inline const std::string create = "zelto.internal.ZeltoDataStaticAPI.create";
inline const std::string loadStorageClassInPackage = "zelto.internal.ZeltoDataStaticAPI.loadStorageClassInPackage";
inline const std::string removeLegacyPackage = "zelto.internal.ZeltoDataStaticAPI.removeLegacyPackage";
inline const std::string getCodePreview = "zelto.internal.ZeltoDataStaticAPI.getCodePreview";
inline const std::string createSWCTIfNotExists = "zelto.internal.ZeltoDataStaticAPI.createSWCTIfNotExists";
inline const std::string gotoModel = "zelto.internal.ZeltoDataStaticAPI.gotoModel";
inline const std::string getStorageClassInNonBuiltinPkg =
    "vantixzelto.internal.app.ZeltoDataMethods.getStorageClassInNonBuiltinPkg";
} // namespace fn

// Replaces the host-language functions behind the commands by ones that change nothing, so a
// test sees the calls alone: the code preview answers previewText, the text validation
// validationText, every other function nothing.
class HostFunctionStubs {
public:
    explicit HostFunctionStubs(std::u16string previewText = u"int ExportedGlobal;",
                               std::u16string validationText = u"") {
        for (const std::string* name :
             {&fn::cut, &fn::copy, &fn::deleteEntries, &fn::clone, &fn::paste, &fn::create,
              &fn::loadStorageClassInPackage, &fn::removeLegacyPackage, &fn::createSWCTIfNotExists, &fn::gotoModel,
              &fn::getStorageClassInNonBuiltinPkg, &showHelpFunction})
            answer(*name, kdvm::HostResult());
        answer(fn::getCodePreview, kdvm::HostResult(previewText));
        answer(validateInputFunction, kdvm::HostResult(validationText));
    }

private:
    void answer(const std::string& name, kdvm::HostResult result) {
        stubs_.push_back(std::make_unique<kdtest::ScopedHostFunction>(
            name, [result](const std::vector<kdvm::HostArg>&) { return result; }));
    }

    std::vector<std::unique_ptr<kdtest::ScopedHostFunction>> stubs_;
};

// Each argument as its kind and text: "s:" narrow text, "u:" UTF-16 text, "l:" list of texts,
// "d:" double, "i:" 64-bit integer, "b:" logical.
inline std::vector<std::string> typedArgs(const std::vector<kdvm::HostArg>& args) {
    static const char* const kinds[] = {"s:", "u:", "l:", "d:", "i:", "b:"};
    std::vector<std::string> typed;
    for (const auto& arg : args) typed.push_back(kinds[arg.which()] + kdtest::describe(arg));
    return typed;
}

struct ExpectedCall {
    std::string function;
    std::vector<std::string> args;
    bool operator==(const ExpectedCall& other) const { return function == other.function && args == other.args; }
};

inline std::ostream& operator<<(std::ostream& out, const ExpectedCall& call) {
    out << call.function << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
    return out << ")";
}

inline std::vector<ExpectedCall> recordedCalls(const kdtest::HostCallRecorder& recorder) {
    std::vector<ExpectedCall> calls;
    for (const auto& call : recorder.calls()) calls.push_back({call.name, typedArgs(call.args)});
    return calls;
}

// The calls other than the view-source refreshes that the change listeners make when a
// command changes a dictionary (the listeners' own tests cover those).
inline std::vector<ExpectedCall> commandCalls(const kdtest::HostCallRecorder& recorder) {
    std::vector<ExpectedCall> calls;
    for (auto& call : recordedCalls(recorder))
        if (call.function != "vantixzelto.internal.app.DataDictionaryViewSource.refresh") calls.push_back(call);
    return calls;
}

} // namespace commandtest
