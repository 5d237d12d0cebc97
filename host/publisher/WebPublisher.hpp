#pragma once

#include "kdhost/Export.hpp"

#include <functional>
#include <string>

// Publishes JSON texts to the web client. The stand-in hands every message, in order, to the
// sink that the host program or a test installed; without a sink messages are dropped.
class KDHOST_API WebPublisher {
public:
    using Sink = std::function<void(const std::string& channel, const std::u16string& message,
                                    const std::string& extra)>;

    static void publish(const std::string& channel, const std::u16string& message, const std::string& extra);
    // Installs the sink and returns the one it replaces.
    static Sink setSink(Sink sink);
};
