#pragma once
// Helpers of the benchmarks: CPU time of this process's threads, read from /proc/self/task/*/schedstat (ns),
// so a figure can say which thread spent it (the sound system's callback thread, the program's main thread,
// the rest).
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace bench {

struct ThreadCpu {
    std::string name;
    long long ns = 0;
};

// Every thread of the process by id: its name and its CPU time so far.
inline std::map<int, ThreadCpu> ThreadCpuTimes() {
    std::map<int, ThreadCpu> threads;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return threads;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string base = std::string("/proc/self/task/") + entry->d_name;
        ThreadCpu t;
        std::ifstream(base + "/comm") >> t.name;
        std::ifstream(base + "/schedstat") >> t.ns;
        threads[std::atoi(entry->d_name)] = t;
    }
    closedir(dir);
    return threads;
}

// CPU between two readings, in per cent of one core over `seconds`, grouped: the sound system's threads
// (SDL names them SDLAudio...), the main thread, and all others. Threads that ended meanwhile are lost.
struct CpuSplit {
    double audio = 0, main = 0, other = 0;
};

inline CpuSplit SplitCpu(const std::map<int, ThreadCpu>& before, const std::map<int, ThreadCpu>& after,
                         double seconds) {
    CpuSplit split;
    for (const auto& [tid, t] : after) {
        auto was = before.find(tid);
        const double percent = 100.0 * (t.ns - (was == before.end() ? 0 : was->second.ns)) / 1e9 / seconds;
        if (tid == getpid()) {
            split.main += percent;
        } else if (t.name.rfind("SDLAudio", 0) == 0) {
            split.audio += percent;
        } else {
            split.other += percent;
        }
    }
    return split;
}

}  // namespace bench
