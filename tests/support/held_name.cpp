#include "tests/support/held_name.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace testsupport {
namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    long generation = 0;  // one per HeldNames, so a late look-up of an earlier test never waits
    int started = 0;
    int waiting = 0;
};

Gate& TheGate() {
    static Gate* gate = new Gate;  // never destroyed: look-ups left behind may still end after main
    return *gate;
}

using LookupFunction = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

LookupFunction RealLookup() {
    static const auto real = reinterpret_cast<LookupFunction>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

}  // namespace

HeldNames::HeldNames() {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    gate.holding = true;
    ++gate.generation;
    gate.started = 0;
}

HeldNames::~HeldNames() {
    Release();
}

void HeldNames::Release() {
    Gate& gate = TheGate();
    {
        std::lock_guard lock(gate.mutex);
        gate.holding = false;
    }
    gate.released.notify_all();
}

int HeldNames::Started() const {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    return gate.started;
}

int HeldNames::Waiting() const {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    return gate.waiting;
}

std::string HeldNames::Url(int port, const std::string& path) {
    return std::string("http://") + kHeldName + ":" + std::to_string(port) + path;
}

}  // namespace testsupport

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) noexcept {
    using testsupport::TheGate;
    if (node != nullptr && strcasecmp(node, testsupport::kHeldName) == 0) {
        auto& gate = TheGate();
        {
            std::unique_lock lock(gate.mutex);
            ++gate.started;
            ++gate.waiting;
            const long generation = gate.generation;
            gate.released.wait(lock, [&] { return !gate.holding || gate.generation != generation; });
            --gate.waiting;
        }
        node = "127.0.0.1";
    }
    const auto real = testsupport::RealLookup();
    return real != nullptr ? real(node, service, hints, result) : EAI_FAIL;
}
