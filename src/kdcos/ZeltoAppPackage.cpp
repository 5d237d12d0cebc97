/*
 * Publishes the module's functions and its listener class to the host's class system below a
 * dotted package path. registerClassPackage walks the path from its root, reuses each level the
 * host already has, creates the others and then adds a ZeltoAppPackage under the last one.
 * defineMembers fills that package with its members.
 */
#include "kdcos/ZeltoAppPackage.hpp"
#include "module/ClassPackage.hpp"

#include "kdcos/DDClientListenerClass.hpp"
#include "kdcos/PackageFunctions.hpp"

#include <boost/algorithm/string/split.hpp>

#include <vector>

namespace zeltoapp::mi {

void ZeltoAppPackage::defineMembers(kdcos::COSPackage& package) {
    package.addFunction(new InitializeMethod());
    package.addFunction(new ObjectAddedHandlerMethod());
    package.addFunction(new NotifyOptionListChangedMethod());
    package.addFunction(new GetAllowedZeltoDataForModelElement());
    package.addFunction(new RegisterClientModelAssociationMethod());
    package.addFunction(new RemoveClientModelAssociationMethod());
    package.addFunction(new GetCodeDefinitionsSourceMethod());
    package.addClass(new DDClientListenerCOSClassInfo(), 2);
}

} // namespace zeltoapp::mi

namespace zeltoapp {

void registerClassPackage() {
    using namespace mi;
    std::vector<std::string> levels;
    boost::algorithm::split(levels, std::string("vantixzelto.internal"), [](char c) { return c == '.'; });

    std::string dottedName;
    kdcos::COSPackage* previous = nullptr;
    for (const std::string& level : levels) {
        if (!dottedName.empty()) dottedName += ".";
        dottedName += level;
        // The lookup takes the whole path so far, while a new level is built from its own short
        // name: the second round looks up "vantixzelto.internal" but would create "internal" under
        // the first level.
        const auto interned = kdcos::internal::makeInterned(dottedName);
        kdcos::COSPackage* package = kdcos::COSPackage::getPackage(interned);
        if (!package) {
            auto* info = new GenericPackageInfo(level);
            if (previous)
                previous->addSubPackage(info);
            else
                kdcos::COSPackage::addPackage(info);
            package = kdcos::COSPackage::getPackage(interned);
        }
        // Set for found levels as well as new ones, so that a missing level is added below its
        // real parent.
        previous = package;
    }
    previous->addSubPackage(new ZeltoAppPackage());
}

} // namespace zeltoapp
