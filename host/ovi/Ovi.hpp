#pragma once

// The stand-in of the host's table framework.
#include "ovi/ColumnObject.hpp"
#include "ovi/ColumnValueAggregator.hpp"
#include "ovi/Criterion.hpp"
#include "ovi/HierarchyObj.hpp"
#include "ovi/MessageHandlerRegistry.hpp"
#include "ovi/OVIInstance.hpp"
#include "ovi/ObjectRef.hpp"
#include "ovi/RowObject.hpp"
#include "ovi/SourceMarshaller.hpp"
#include "ovi/SourceObject.hpp"
#include "ovi/Table.hpp"
#include "ovi/TableFactories.hpp"
#include "ovi/TableMessageHandler.hpp"
#include "ovi/TableRequests.hpp"
#include "ovi/ViewObjectManager.hpp"
