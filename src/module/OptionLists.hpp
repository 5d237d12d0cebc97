#pragma once

#include <Poco/JSON/Object.h>

namespace zeltoapp {

// The fixed drop-down lists: each call builds its list afresh as the options object of the
// store "optionStore", reading the list's feature switches at that moment.
Poco::JSON::Object getDataAccessOptions();
Poco::JSON::Object getScopeOptions();
Poco::JSON::Object getAccessInterfaceOptions();
Poco::JSON::Object getAccessModeOptions();
Poco::JSON::Object getAllowedAccessOptions();
Poco::JSON::Object getMultiInstancePackagingOptions();
Poco::JSON::Object getPackagingOptions();
Poco::JSON::Object getDataInitOptions();
Poco::JSON::Object getDefaultMemorySectionOptions();
Poco::JSON::Object getStatementsSurroundOptions();

} // namespace zeltoapp
