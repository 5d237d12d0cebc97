#include "messages/MessageHandler.hpp"
#include "module/Export.hpp"

// The host creates the editor's message handler through this factory and owns it.
ZA_EXPORT ovi::MessageHandler* zelto_app_message_handler() { return new zeltoapp::MessageHandler(); }
