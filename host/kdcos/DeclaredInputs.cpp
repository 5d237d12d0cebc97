#include "kdcos/DeclaredInputs.hpp"

#include "arrays/HostArray.hpp"
#include "i18n/MessageCatalog.hpp"

#include <cmath>

namespace kdcos {

DeclaredInputs::DeclaredInputs(const COSMethodSignature* signature, const std::vector<const kdxArray*>& inputs) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string type = signature && i < signature->inputs().size() ? signature->inputs()[i] : "any";
        if (type == "int64 scalar") {
            const double value = kdxGetScalar(inputs[i]);
            integers_.push_back(std::isfinite(value) ? static_cast<std::int64_t>(value) : 0);
            passed_.push_back(reinterpret_cast<const kdxArray*>(&integers_.back()));
        } else if (type == "asciiString") {
            texts_.push_back(kdl::i18n::to_string(matrix::get_ustring(inputs[i])));
            passed_.push_back(reinterpret_cast<const kdxArray*>(texts_.back().c_str()));
        } else {
            passed_.push_back(inputs[i]);
        }
    }
}

} // namespace kdcos
