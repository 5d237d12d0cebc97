#pragma once

namespace zeltoapp {
// The thread that loaded the module, recorded at load (1 when the process runs no threads).
extern unsigned long mainThreadId;
} // namespace zeltoapp
