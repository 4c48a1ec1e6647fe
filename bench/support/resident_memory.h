#pragma once
// The resident memory and the processor time of the calling process, for the benchmarks.
#include <sys/resource.h>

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

// Processor time used so far by every thread of the process (user and system), in milliseconds.
inline double ProcessorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace bench
