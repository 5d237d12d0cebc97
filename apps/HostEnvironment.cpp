/*
 * Sets up the process-wide services that a module expects from its host and connects two of them
 * to the event printer. Published messages and host-language calls arrive through callbacks
 * registered in the constructor, and the destructor takes these callbacks away again before it
 * stops the command distributor.
 */
#include "HostEnvironment.hpp"

#include "HostValueCodec.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "datadictionary/DataDictionary.hpp"
#include "hostlanguage/DefaultFunctions.hpp"
#include "i18n/MessageCatalog.hpp"
#include "ovi/Ovi.hpp"
#include "publisher/WebPublisher.hpp"
#include "workers/AsyncDeviceManager.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <cstdlib>

namespace {

// The module's at-exit deleters still reach these; made before the module is loaded, they
// are destroyed after those deleters have run.
void createHostSingletons() {
    kdstore::Repository::instance();
    vndd::theVNDDMgr();
    zeltodictionary::ZeltoDictionaryMgr::getInstance();
    zeltodictionary::VnZeltoDictionaryMgr::getInstance();
    zeltodictionary::VnZeltoDataClient::getInstance();
    vn_observer::AsyncDeviceManager::getInstance();
    ovi::MessageHandlerRegistry::getInstance();
    ovi::OVIInstance::getInstance();
}

} // namespace

HostEnvironment::HostEnvironment(EventPrinter& printer) {
    if (const char* folder = std::getenv("KALDRA_CATALOG_PATH"))
        kdl::i18n::MessageCatalog::set_catalog_directory(folder);
    cmddistributor::CmdDistributor::start();
    kdhost::installDefaultHostFunctions();
    createHostSingletons();
    // Both callbacks hold the printer by reference, so it must outlive this object.
    WebPublisher::setSink([&printer](const std::string& channel, const std::u16string& message, const std::string&) {
        printer.publish(channel, message);
    });
    // The arguments are encoded inside the callback, while the references to them are still valid.
    kdvm::FunctionRegistry::instance().setCallObserver(
        [&printer](const std::string& name, const std::vector<kdvm::HostArg>& args) {
            printer.hostCall(name, HostValueCodec::encode(args));
        });
}

HostEnvironment::~HostEnvironment() {
    // The wait comes first because work still queued may publish or call host functions, and those
    // events need the callbacks in place.
    vn_observer::AsyncDeviceManager::getInstance().waitUntilIdle();
    kdvm::FunctionRegistry::instance().setCallObserver(nullptr);
    WebPublisher::setSink(nullptr);
    cmddistributor::CmdDistributor::stopCurrent();
}
