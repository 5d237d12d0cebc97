#pragma once

// The module is built with hidden visibility; only what carries this mark is exported.
#define ZA_EXPORT __attribute__((visibility("default")))
