#pragma once
// The resident memory of the calling process, for the benchmarks.
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// VmRSS of /proc/self/status in KiB, -1 when it cannot be read.
inline long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

}  // namespace bench
