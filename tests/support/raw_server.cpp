/*
 * Runs a loopback HTTP listener on one background thread that serves connections one at a time.
 * Each request is read by Read, recorded under the mutex, and answered with scripted bytes. The
 * constructor binds a system-chosen port and then starts Loop. The destructor sets stopping, which
 * Loop checks after each 50 ms poll and Pause checks every 20 ms, then joins the thread and closes
 * the listener. HoldOpen and KeepAlive write atomics that the thread reads as it serves each
 * connection, so tests may set them while it runs.
 */
#include "tests/support/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

struct RawServer::Impl {
    int listener = -1;
    int port = 0;
    // Never empty, because the constructor adds an empty answer when given none; answers.size() -
    // 1 in Loop therefore stays in range.
    std::vector<std::string> answers;
    std::atomic<int> holdOpenMs{0};
    std::atomic<int> keepAlivePauseMs{-1};  // below 0: one answer per connection
    std::atomic<bool> stopping{false};
    std::thread thread;
    mutable std::mutex mutex;
    // Requests are kept in arrival order. In one-answer-per-connection mode, a connection that
    // sent no complete head is recorded as an empty request.
    std::vector<RawRequest> requests;

    // Reads one request (head and announced body) from the connection, waiting at most two seconds.
    static RawRequest Read(int fd) {
        std::string data;
        std::size_t headEnd = std::string::npos;
        std::size_t want = std::string::npos;
        char buf[4096];
        while (true) {
            // Stops once the head and the whole announced body are in. Until the blank line is
            // found, want stays npos, so only a silent peer, a close or an error ends the loop.
            if (headEnd != std::string::npos && data.size() >= want)
                break;
            pollfd p{fd, POLLIN, 0};
            // Each wait for more bytes gets up to two seconds, so a slow but steady sender can
            // take longer in total.
            if (poll(&p, 1, 2000) <= 0)
                break;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            data.append(buf, static_cast<std::size_t>(n));
            // The head is scanned once, when its blank line first shows up. Example: a head ending
            // at offset 60 with "Content-Length: 5" gives want = 60 + 4 + 5 = 69.
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                std::size_t length = 0;
                std::size_t at = 0;
                while (at < headEnd) {
                    std::size_t end = data.find("\r\n", at);
                    std::string line = data.substr(at, end - at);
                    // The header name is matched case-insensitively, and strtoul skips the spaces
                    // after the colon.
                    if (line.size() > 15 && strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
                        length = std::strtoul(line.c_str() + 15, nullptr, 10);
                    at = end + 2;
                }
                want = headEnd + 4 + length;
            }
        }
        RawRequest r;
        // ServeInTurn takes an empty request line as the end of the connection.
        if (headEnd == std::string::npos)
            return r;
        std::size_t at = 0;
        bool first = true;
        while (at < headEnd) {
            std::size_t end = data.find("\r\n", at);
            std::string line = data.substr(at, end - at);
            if (first)
                r.requestLine = line;
            else
                r.headerLines.push_back(line);
            first = false;
            at = end + 2;
        }
        // The body is everything received after the blank line, which can be more than
        // Content-Length when the peer sent more in the same reads.
        r.body = data.substr(headEnd + 4);
        return r;
    }

    // Sleeps ms, or less when the server stops. False when stopping.
    bool Pause(int ms) {
        // Example: ms = 50 sleeps at waited 0, 20 and 40, about 60 ms in all; a zero or negative
        // ms returns at once.
        for (int waited = 0; waited < ms && !stopping; waited += 20)
            usleep(20000);
        return !stopping;
    }

    // Runs one request and one answer per round, for up to answers.size() rounds on the same
    // connection.
    void ServeInTurn(int fd) {
        for (std::size_t k = 0; k < answers.size(); ++k) {
            RawRequest r = Read(fd);
            if (r.requestLine.empty())
                break;
            {
                std::lock_guard lock(mutex);
                requests.push_back(std::move(r));
            }
            // The first answer goes out at once and each later one waits keepAlivePauseMs. A stop
            // during that wait closes the connection without sending it.
            if (k > 0 && !Pause(keepAlivePauseMs))
                break;
            send(fd, answers[k].data(), answers[k].size(), MSG_NOSIGNAL);
        }
        shutdown(fd, SHUT_WR);
        close(fd);
    }

    void Loop() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            // The mode is read per connection, so KeepAlive changes only connections served after
            // it.
            if (keepAlivePauseMs >= 0) {
                ServeInTurn(fd);
                continue;
            }
            RawRequest r = Read(fd);
            // Number is the request's position among all requests, taken under the same lock as
            // the push. Connections past the end of the list get the last answer. Example: answers
            // {A, B}, third connection: min(2, 1) = 1, so it gets B.
            std::size_t number = 0;
            {
                std::lock_guard lock(mutex);
                number = requests.size();
                requests.push_back(std::move(r));
            }
            const std::string& answer = answers[std::min(number, answers.size() - 1)];
            send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            // With HoldOpen unset the pause is zero, and the connection closes right after the
            // answer.
            Pause(holdOpenMs);
            shutdown(fd, SHUT_WR);
            close(fd);
        }
    }
};

RawServer::RawServer(std::string answer) : RawServer(std::vector<std::string>{std::move(answer)}) {}

RawServer::RawServer(std::vector<std::string> answers) : impl_(std::make_unique<Impl>()) {
    if (answers.empty())
        answers.emplace_back();
    impl_->answers = std::move(answers);
    impl_->listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (impl_->listener < 0 || bind(impl_->listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(impl_->listener, 16) != 0 ||
        getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("raw server: no free port on 127.0.0.1");
    impl_->port = ntohs(addr.sin_port);
    // The thread starts last, after the listener and the port are set.
    impl_->thread = std::thread([this] { impl_->Loop(); });
}

RawServer::~RawServer() {
    impl_->stopping = true;
    if (impl_->thread.joinable())
        impl_->thread.join();
    close(impl_->listener);
}

int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        close(fd);  // bound but never listening, and now closed: nothing accepts there
    if (port == 0)
        throw std::runtime_error("raw server: no free port on 127.0.0.1");
    return port;
}

void RawServer::HoldOpen(int ms) {
    impl_->holdOpenMs = ms;
}

void RawServer::KeepAlive(int pauseBeforeLaterAnswersMs) {
    // A negative pause is raised to 0, because a value below 0 would mean one answer per
    // connection.
    impl_->keepAlivePauseMs = std::max(0, pauseBeforeLaterAnswersMs);
}

int RawServer::Port() const {
    return impl_->port;
}

std::string RawServer::Url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + pathAndQuery;
}

// Returns a copy taken under the lock, so a test can read it while the server thread adds more.
std::vector<RawRequest> RawServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

}  // namespace testsupport
