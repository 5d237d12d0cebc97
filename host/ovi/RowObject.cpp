#include "ovi/HierarchyObj.hpp"
#include "ovi/RowObject.hpp"
#include "ovi/SourceMarshaller.hpp"
#include "ovi/SourceObject.hpp"

namespace ovi {

RowObject::RowObject() = default;
RowObject::RowObject(ObjectRef objectRef) : objectRef_(std::move(objectRef)) {}
RowObject::~RowObject() = default;
SourceMarshaller::~SourceMarshaller() = default;
SourceObject::~SourceObject() = default;
SourceManager::~SourceManager() = default;
HierarchyObj::~HierarchyObj() = default;

} // namespace ovi
