#pragma once

#include "datadictionary/DataDictionary.hpp"

#include <boost/noncopyable.hpp>

namespace zeltoapp::mi {

// Turns a data dictionary's change report into refreshes of one client.
class ClientListener : private boost::noncopyable {
public:
    virtual ~ClientListener();
    virtual void dictionaryChangeHandler(const dmr::ChangeReport& report) = 0;
};

} // namespace zeltoapp::mi
