/*
 * Fills a loopback listener's accept queue with its own pending connections, so that further
 * connects hang. The constructor picks a free port with backlog 0 and opens non-blocking
 * connections until one fails to complete within 100 ms; that pending one stays open too. All
 * filler sockets and the listener are closed by the destructor, or before the constructor throws.
 */
#include "tests/support/black_hole.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
}

// Starts a connection to the port and says whether it completed within 100 ms.
bool ConnectsAtOnce(int port, std::vector<int>& sockets) {
    // Every socket is recorded before connecting, including the one that hangs, so the caller both
    // keeps the queue full and later closes all of them.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("black hole: no socket");
    sockets.push_back(fd);
    const sockaddr_in addr = Loopback(port);
    // A loopback connect can finish at once; otherwise writability within 100 ms together with a
    // zero SO_ERROR means it completed.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return true;
    pollfd waiting{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    return poll(&waiting, 1, 100) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
           error == 0;
}

}  // namespace

BlackHole::BlackHole() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = Loopback(0);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener_, 0) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (listener_ >= 0)
            close(listener_);
        throw std::runtime_error("black hole: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    // The queue holds one or two; the first connection that hangs shows it is full.
    for (int i = 0; i < 16; ++i)
        if (!ConnectsAtOnce(port_, fillers_))
            return;
    for (int fd : fillers_)
        close(fd);
    close(listener_);
    throw std::runtime_error("black hole: the accept queue never filled");
}

BlackHole::~BlackHole() {
    for (int fd : fillers_)
        close(fd);
    close(listener_);
}

std::string BlackHole::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testsupport
