/*
 * Fills the function registry through which the host language's calls by name reach C++ handlers,
 * each taking the argument list and returning an optional result. The data operations go to
 * ZeltoDataStaticApi, while small handlers here close views, check a typed name or do nothing.
 * Control also runs the other way: the class system's call observer passes package calls to
 * EditorViews, and those recorded views are what removeView later closes.
 */
#include "hostlanguage/DefaultFunctions.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "datadictionary/PropertySchema.hpp"
#include "hostlanguage/EditorViews.hpp"
#include "hostlanguage/HostArguments.hpp"
#include "hostlanguage/ZeltoDataStaticApi.hpp"
#include "i18n/MessageCatalog.hpp"
#include "kdcos/ClassSystem.hpp"

namespace kdhost {

namespace {

const char* const StaticApi = "zelto.internal.ZeltoDataStaticAPI.";
const char* const EditorMethods = "vantixzelto.internal.app.ZeltoDataMethods.";

kdvm::HostResult noEffect(const std::vector<kdvm::HostArg>&) { return boost::none; }

// (model handle or dictionary path): the view showing it closes, and with it its editor.
kdvm::HostResult removeView(const std::vector<kdvm::HostArg>& args) {
    // Whether a view was found is not reported: a source that no view shows leaves everything as
    // it is. Arguments after the first are not read.
    if (!args.empty()) EditorViews::instance().close(args[0]);
    return boost::none;
}

// (store handler, field, value): the message to show beside the field, or the empty text.
kdvm::HostResult validateInput(const std::vector<kdvm::HostArg>& args) {
    const HostArguments in("vantixzelto.internal.app.ZeltoDataMethods.ValidateInput", args);
    // The store handler at index 0 is not read, so it may be of any type, but a missing field or
    // value fails the call.
    const std::string field = in.text(1);
    const std::string value = in.text(2);
    // Only the field "Name" has a rule. For another field, say "Description" with "2 x", the
    // result is the empty text whatever the value.
    if (field != "Name" || kdstore::isValidIdentifier(value)) return std::u16string();
    return kdl::i18n::to_ustring("'" + value +
                                 "' is not a valid name: a name starts with a letter or an underscore, holds only "
                                 "letters, digits and underscores, and is not a C keyword.");
}

} // namespace

void installDefaultHostFunctions() {
    auto& registry = kdvm::FunctionRegistry::instance();
    const std::string api = StaticApi;
    registry.define(api + "create", &ZeltoDataStaticApi::create);
    registry.define(api + "cut", &ZeltoDataStaticApi::cut);
    registry.define(api + "copy", &ZeltoDataStaticApi::copy);
    registry.define(api + "paste", &ZeltoDataStaticApi::paste);
    // Registered as "delete" but implemented as remove, because delete is a C++ keyword.
    registry.define(api + "delete", &ZeltoDataStaticApi::remove);
    registry.define(api + "clone", &ZeltoDataStaticApi::clone);
    registry.define(api + "getCodePreview", &ZeltoDataStaticApi::getCodePreview);
    registry.define(api + "loadStorageClassInPackage", &ZeltoDataStaticApi::loadStorageClassInPackage);
    registry.define(api + "removeLegacyPackage", &ZeltoDataStaticApi::removeLegacyPackage);
    // The stand-in host has no software-component templates, models to show or help; the
    // registry's observer still sees these calls.
    registry.define(api + "createSWCTIfNotExists", &noEffect);
    registry.define(api + "gotoModel", &noEffect);
    registry.define("vantixzelto.internal.app.removeView", &removeView);
    // The observer captures nothing and fetches the singleton on each call, so it holds no
    // reference that could go stale.
    kdcos::COSPackage::setCallObserver(
        [](const kdcos::COSPackage& package, const std::string& name, const std::vector<const kdxArray*>& inputs) {
            EditorViews::instance().follow(package.fullName(), name, inputs);
        });
    registry.define("vantixzelto.internal.app.DataDictionaryViewSource.refresh", &noEffect);
    const std::string methods = EditorMethods;
    registry.define(methods + "getStorageClassInNonBuiltinPkg", &noEffect);
    registry.define(methods + "showHelp", &noEffect);
    registry.define(methods + "ValidateInput", &validateInput);
}

} // namespace kdhost
