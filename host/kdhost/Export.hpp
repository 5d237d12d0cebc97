#pragma once

// Marks the stand-in host's public types and functions as visible to plug-in modules
// that are compiled with hidden visibility.
#define KDHOST_API __attribute__((visibility("default")))
