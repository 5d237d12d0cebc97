#pragma once

#include "diagnostics/Diagnostics.hpp"
#include "kdcos/ClassSystem.hpp"

#include <cstdlib>

namespace zeltoapp::mi {

// Descriptions handed to the host's class system come zero-filled from calloc and go back
// through the host's utFree, which is how the host releases what it owns.
struct HostAllocated {
    static void* operator new(std::size_t size) {
        void* memory = std::calloc(1, size);
        if (!memory) throw foundation::core::except::bad_alloc();
        return memory;
    }
    static void operator delete(void* memory) { utFree(memory); }
};

} // namespace zeltoapp::mi
