#pragma once

#include "cmddistributor/CmdDistributor.hpp"

#include <vector>

namespace kdhost {

// The stand-in's zelto-data static interface of the host language, on the in-memory
// dictionaries. Each function takes the arguments of its host-language call; a source is a
// dictionary file name or path, or a model handle. Every change is one undo step.
class ZeltoDataStaticApi {
public:
    // (source, category): a new definition with a fresh name such as "StorageClass1".
    static kdvm::HostResult create(const std::vector<kdvm::HostArg>& args);
    // (source, category, names): the clipboard holds copies of the definitions.
    static kdvm::HostResult copy(const std::vector<kdvm::HostArg>& args);
    // (source, category, names): copy, then delete.
    static kdvm::HostResult cut(const std::vector<kdvm::HostArg>& args);
    // (source): the clipboard's definitions are added under names that are free.
    static kdvm::HostResult paste(const std::vector<kdvm::HostArg>& args);
    // (source, category, names)
    static kdvm::HostResult remove(const std::vector<kdvm::HostArg>& args);
    // (source, category, names): copies beside the originals under fresh names.
    static kdvm::HostResult clone(const std::vector<kdvm::HostArg>& args);
    // (source, category, name, uuid[, model handle]): the definition's code; an empty category
    // searches every kind. The definition may also lie in a dictionary that the source links to.
    static kdvm::HostResult getCodePreview(const std::vector<kdvm::HostArg>& args);
    // (source, package): the package's legacy definitions that the dictionary lacks are added.
    static kdvm::HostResult loadStorageClassInPackage(const std::vector<kdvm::HostArg>& args);
    // (source, package): the package's legacy definitions are removed.
    static kdvm::HostResult removeLegacyPackage(const std::vector<kdvm::HostArg>& args);
};

} // namespace kdhost
