#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"

namespace zeltoapp {

// The store is first asked for from the message thread, the command thread or a table's
// thread, whichever comes first; the lock keeps them from creating two.
std::shared_ptr<ErrorManager> ClientController::getErrorManager() {
    std::lock_guard<std::mutex> lock(errorManagerMutex);
    if (!errorManager) errorManager = std::make_shared<ErrorManager>();
    return errorManager;
}

} // namespace zeltoapp
