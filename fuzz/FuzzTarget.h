// The body of every fuzz target: run one check, stop loudly when it finds a broken invariant.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline int RunFuzzCheck(std::string (*check)(const unsigned char*, size_t), const unsigned char* data, size_t n) {
    const std::string broken = check(data, n);
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
