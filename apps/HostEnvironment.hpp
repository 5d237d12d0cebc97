#pragma once

#include "EventPrinter.hpp"

// The stand-in host's services for the length of a run: catalogue folder, command distributor,
// default host-language functions, table framework, and the sinks that turn what the module
// publishes and calls into events.
class HostEnvironment {
public:
    explicit HostEnvironment(EventPrinter& printer);
    // Lets queued work finish, removes the sinks and stops the command distributor.
    ~HostEnvironment();
    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;
};
