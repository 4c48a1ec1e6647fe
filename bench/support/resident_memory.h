#pragma once
// The resident memory and the processor time of the calling process, for the benchmarks.
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status given in KiB ("VmRSS:"), -1 when it cannot be read.
inline long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + field.size());
        }
    }
    return -1;
}

// The resident set (VmRSS) in KiB, -1 when it cannot be read.
inline long ResidentKb() {
    return StatusKb("VmRSS:");
}

// The resident set's peak (VmHWM) in KiB, -1 when it cannot be read.
inline long PeakResidentKb() {
    return StatusKb("VmHWM:");
}

// Starts the resident set's peak again from the resident set of now.
inline void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Processor time used so far by every thread of the process (user and system), in milliseconds.
inline double ProcessorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace bench
