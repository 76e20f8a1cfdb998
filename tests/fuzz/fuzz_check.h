#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant the fuzzed input broke: libFuzzer keeps the input when the process aborts.
inline void fuzzCheck(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}
