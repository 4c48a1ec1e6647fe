#pragma once
// The update endpoints of the fake server: the version page and update packages, served whole, in pieces,
// resumable with Range ("Range: bytes=N-" gets 206 and the rest), or cut off.
#include <atomic>
#include <memory>
#include <string>

#include "tests/support/fake_server.h"

namespace testsupport {

// A UTF-8 version page with the record "开始（record）" amid other text.
std::string VersionPage(const std::string& recordUtf8);

// Serves the page (UTF-8 bytes as given) at path.
void ServeVersionPage(FakeServer& server, const std::string& path, const std::string& pageBytes);

struct PackageServing {
    std::size_t pieceBytes = 0;  // send the body in pieces of this size ...
    int pieceDelayMs = 0;        // ... with this pause between them
    int cutFirstRequests = 0;  // the first this many requests are cut off after cutAfter bytes of their body
    std::size_t cutAfter = 0;
    // A server that lies about the length: it announces the whole file, but no answer ever goes past this
    // byte of it (resumed requests too).
    std::size_t neverPast = std::string::npos;
};

// What the package endpoint saw.
struct PackageRequests {
    std::atomic<int> count{0};
    std::atomic<int> ranged{0};  // requests that asked for a range
    std::atomic<long long> lastRangeStart{-1};
};

// Serves the bytes at path as PackageServing says; returns the counters of its requests.
std::shared_ptr<PackageRequests> ServePackage(FakeServer& server, const std::string& path, std::string bytes,
                                              PackageServing serving = {});

}  // namespace testsupport
