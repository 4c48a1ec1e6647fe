/*
 * Replaces getaddrinfo for the whole test binary. Two test names are answered from one
 * process-wide gate, and every other name goes on to the next getaddrinfo that dlsym finds.
 * HeldNames and SeveralAddresses write the gate only under its mutex, and the replacement reads it
 * under the same mutex from whatever thread does the look-up, so test threads and resolver threads
 * meet there. A held look-up sleeps on the gate's condition variable until a wake finds holding
 * cleared or the generation changed.
 */
#include "tests/support/held_name.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {
namespace {

// Every field is read and written only with mutex held, on both the test side and the look-up
// side.
struct Gate {
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    long generation = 0;  // one per HeldNames, so a late look-up of an earlier test never waits
    // Started is reset by each HeldNames constructor, while waiting is never reset: it rises and
    // falls with each held look-up.
    int started = 0;
    int waiting = 0;
    std::vector<int> severalPorts;  // empty: kSeveralAddressesName is not found
    // Counts look-ups of kSeveralAddressesName whether or not any ports were set; only the
    // SeveralAddresses constructor resets it.
    int severalAnswered = 0;
};

Gate& TheGate() {
    static Gate* gate = new Gate;  // never destroyed: look-ups left behind may still end after main
    return *gate;
}

using LookupFunction = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

// Looked up once. When it is null, the replacement answers EAI_FAIL and AnswerSeveral answers
// EAI_NONAME.
LookupFunction RealLookup() {
    static const auto real = reinterpret_cast<LookupFunction>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real;
}

}  // namespace

// Started counts only look-ups made after this point, because it is reset here together with the
// new generation.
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

// Holding is cleared under the lock before notify_all, so every woken look-up finds its predicate
// true. Calling this again, as the destructor does after an explicit Release, changes nothing.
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

SeveralAddresses::SeveralAddresses(std::vector<int> ports) {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    gate.severalPorts = std::move(ports);
    gate.severalAnswered = 0;
}

// Once the ports are cleared, later look-ups of the name answer EAI_NONAME; the answered count is
// left as it was.
SeveralAddresses::~SeveralAddresses() {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    gate.severalPorts.clear();
}

int SeveralAddresses::Answered() const {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    return gate.severalAnswered;
}

std::string SeveralAddresses::Url(const std::string& path) {
    return std::string("http://") + kSeveralAddressesName + path;
}

namespace {

// 127.0.0.1 at each port, as one list: the C library's answers for each, chained. Its freeaddrinfo frees
// an answer entry by entry, so the chained list is freed as one.
int AnswerSeveral(const std::vector<int>& ports, const addrinfo* hints, addrinfo** result) {
    const auto real = RealLookup();
    if (real == nullptr || ports.empty())
        return EAI_NONAME;
    addrinfo* head = nullptr;
    // Tail always points at the next-pointer after the last entry gathered so far, or at head
    // while the list is empty. Example: ports {8001, 8002} give head pointing to the entries for
    // 8001, followed by those for 8002.
    addrinfo** tail = &head;
    for (int port : ports) {
        addrinfo* one = nullptr;
        const int failed = real("127.0.0.1", std::to_string(port).c_str(), hints, &one);
        // On a failure the entries gathered so far are freed and that error is returned, so the
        // caller never gets a partial list.
        if (failed != 0) {
            if (head != nullptr)
                freeaddrinfo(head);
            return failed;
        }
        *tail = one;
        // One answer may hold several entries, so tail walks to the end of all of them.
        while (*tail != nullptr)
            tail = &(*tail)->ai_next;
    }
    *result = head;
    return 0;
}

}  // namespace

}  // namespace testsupport

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) noexcept {
    using testsupport::TheGate;
    if (node != nullptr && strcasecmp(node, testsupport::kSeveralAddressesName) == 0) {
        // The ports are copied out under the lock and the real look-ups run outside it.
        std::vector<int> ports;
        {
            auto& gate = TheGate();
            std::lock_guard lock(gate.mutex);
            ports = gate.severalPorts;
            ++gate.severalAnswered;
        }
        return testsupport::AnswerSeveral(ports, hints, result);
    }
    if (node != nullptr && strcasecmp(node, testsupport::kHeldName) == 0) {
        auto& gate = TheGate();
        {
            std::unique_lock lock(gate.mutex);
            ++gate.started;
            ++gate.waiting;
            // The generation is captured before the wait. A later HeldNames changes it, and on its
            // next wake this look-up leaves even though the new object holds.
            const long generation = gate.generation;
            gate.released.wait(lock, [&] { return !gate.holding || gate.generation != generation; });
            --gate.waiting;
        }
        // Only the node changes: the caller's service and hints go to the real look-up, so the
        // answer carries the port that was asked for.
        node = "127.0.0.1";
    }
    const auto real = testsupport::RealLookup();
    return real != nullptr ? real(node, service, hints, result) : EAI_FAIL;
}
