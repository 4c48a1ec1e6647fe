/*
 * Runs an httplib server on a loopback port on its own thread. Each request of the five registered
 * methods goes to Impl::Handle, which records it, looks up its route by exact path, and turns the
 * returned Reply into a plain, stalled, cut, trickled or endless response. The routes and the
 * request log live in Impl under one mutex, shared by the test thread and the handler threads. The
 * stopping flag and its condition variable let the destructor cut every stall and pause short
 * before stopping the server and joining its thread, so a wait of minutes does not hold up a
 * test's end.
 */
#include "tests/support/fake_server.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

// Returns the first header whose name matches without letter case; an empty value and a missing
// header both give "".
std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return true;
    return false;
}

Reply Reply::Redirect(const std::string& location, int status) {
    Reply r;
    r.status = status;
    r.headers.emplace_back("Location", location);
    return r;
}

struct FakeServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    // The destructor signals this once, after setting stopping; every pause in Handle and its
    // providers waits on it.
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, std::function<Reply(const RecordedRequest&)>> routes;
    std::vector<RecordedRequest> requests;

    // Sleeps up to ms, or less when the server stops. Returns false when stopping.
    bool Wait(int ms) {
        std::unique_lock lock(mutex);
        // The predicate makes a stop that came before the wait end it at once. wait_for returns
        // the predicate's value, so the negation turns "stopping" into false.
        return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }
    // Sleeps until a time, or less when the server stops. Returns false when stopping.
    bool WaitUntil(std::chrono::steady_clock::time_point until) {
        std::unique_lock lock(mutex);
        return !stopped.wait_until(lock, until, [this] { return stopping; });
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.target = req.target;
        rec.path = req.path;
        rec.version = req.version;
        rec.body = req.body;
        rec.remoteAddress = req.remote_addr;
        for (const auto& [key, value] : req.headers) {
            // httplib adds these for its own bookkeeping; they were not sent.
            if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT")
                continue;
            rec.headers.emplace_back(key, value);
        }
        std::function<Reply(const RecordedRequest&)> handler;
        {
            // The request is logged before the route is looked up, so unrouted and stalled
            // requests are counted too. The handler is copied out and run after the lock is
            // released, so a handler may call Route or Requests, which take this same mutex.
            std::lock_guard lock(mutex);
            requests.push_back(rec);
            auto it = routes.find(req.path);
            if (it != routes.end()) handler = it->second;
        }
        Reply reply;
        if (handler) {
            reply = handler(rec);
        } else {
            reply.status = 404;
            reply.body = kNotFoundBody;
        }
        // A stall cut short by the stop returns with the response left untouched, so none of the
        // reply is set.
        if (reply.stallMs > 0 && !Wait(reply.stallMs)) return;
        res.status = reply.status;
        for (const auto& [key, value] : reply.headers) res.set_header(key, value);

        // An empty endless body falls through to the other paths, because the modulo below divides
        // by the body's size.
        if (reply.endless && !reply.body.empty()) {
            auto body = std::make_shared<std::string>(reply.body);
            const std::size_t piece = reply.trickleBytes > 0 ? reply.trickleBytes : body->size();
            const int delay = reply.trickleDelayMs;
            auto sent = std::make_shared<std::size_t>(0);
            res.set_chunked_content_provider(
                reply.contentType, [this, body, piece, delay, sent](std::size_t, httplib::DataSink& sink) {
                    // Every piece but the first waits the delay; a stop during that wait ends the
                    // stream.
                    if (*sent > 0 && !Wait(delay)) return false;
                    // sent counts every byte written so far, and the modulo wraps it into the
                    // body, so a piece never crosses the body's end. For example, a 5-byte body in
                    // pieces of 2 goes out as bytes 0-1, 2-3, 4, then 0-1 again.
                    const std::size_t at = *sent % body->size();
                    const std::size_t n = std::min(piece, body->size() - at);
                    *sent += n;
                    // A failed write, as when the client has gone, ends the provider.
                    return sink.write(body->data() + at, n);
                });
            return;
        }
        // cutAfter and trickleBytes need a content provider; without either, the whole body is set
        // at once.
        const bool paced = reply.cutAfter != std::string::npos || reply.trickleBytes > 0;
        if (!paced) {
            res.set_content(reply.body, reply.contentType);
            return;
        }
        auto body = std::make_shared<std::string>(reply.body);
        // The announced length stays the whole body's size while at most limit bytes are written.
        // For example, 1000 bytes with cutAfter 100 send 100 bytes, and the next call closes the
        // connection.
        const std::size_t limit = std::min(reply.cutAfter, body->size());
        // Without trickleBytes the piece is the whole body, so a cut body goes out in one write of
        // limit bytes.
        const std::size_t piece = reply.trickleBytes > 0 ? reply.trickleBytes : body->size();
        const int delay = reply.trickleDelayMs;
        const bool timetable = reply.trickleOnTimetable;
        auto first = std::make_shared<std::chrono::steady_clock::time_point>();
        res.set_content_provider(
            body->size(), reply.contentType,
            [this, body, limit, piece, delay, timetable, first](std::size_t offset, std::size_t,
                                                                 httplib::DataSink& sink) {
                if (offset >= limit) return false;  // closes the connection: the body is cut short
                if (offset == 0)
                    *first = std::chrono::steady_clock::now();
                // On the timetable, piece k = offset / piece waits until first + delay * k. For
                // example, 2-byte pieces with a 100 ms delay send offset 4 no earlier than 200 ms
                // after the first piece, however late offset 2 went out.
                if (offset > 0 && delay > 0 && timetable &&
                    !WaitUntil(*first + std::chrono::milliseconds(delay) * (offset / piece)))
                    return false;
                if (offset > 0 && delay > 0 && !timetable && !Wait(delay))
                    return false;
                // The last piece before the limit is trimmed, so no byte past the limit is
                // written.
                std::size_t n = std::min(piece, limit - offset);
                sink.write(body->data() + offset, n);
                return true;
            });
    }
};

FakeServer::FakeServer() : impl_(std::make_unique<Impl>()) {
    // Each connection serves one request and is then closed.
    impl_->server.set_keep_alive_max_count(1);
    impl_->server.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { impl_->Handle(q, r); });
    impl_->server.Post(".*", [this](const httplib::Request& q, httplib::Response& r) { impl_->Handle(q, r); });
    impl_->server.Put(".*", [this](const httplib::Request& q, httplib::Response& r) { impl_->Handle(q, r); });
    impl_->server.Delete(".*",
                         [this](const httplib::Request& q, httplib::Response& r) { impl_->Handle(q, r); });
    impl_->server.Options(".*",
                          [this](const httplib::Request& q, httplib::Response& r) { impl_->Handle(q, r); });
    // Binding happens before the listen thread starts, so Port() is known as soon as the
    // constructor returns.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("fake server: no free port on 127.0.0.1");
    // The socket already listens, so connections made before the accept loop runs just queue.
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // A stop() that comes before the accept loop runs is lost and the loop never ends, so the server is
    // handed out only once it runs.
    for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeServer::~FakeServer() {
    {
        std::lock_guard lock(impl_->mutex);
        // stopping is set under the lock before the notify, so a pause that checks its predicate
        // afterwards still sees it. Only then is the accept loop stopped and its thread joined.
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

void FakeServer::Route(const std::string& path, Reply reply) {
    // The reply is copied into the handler, so every request to the path gets that same reply, and
    // later changes to the caller's Reply have no effect.
    Route(path, [reply](const RecordedRequest&) { return reply; });
}

void FakeServer::Route(const std::string& path, std::function<Reply(const RecordedRequest&)> handler) {
    std::lock_guard lock(impl_->mutex);
    // Keys are exact paths; a later Route for the same path replaces the handler.
    impl_->routes[path] = std::move(handler);
}

int FakeServer::Port() const { return impl_->port; }

std::string FakeServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::string FakeServer::Url(const std::string& pathAndQuery) const { return BaseUrl() + pathAndQuery; }

std::vector<RecordedRequest> FakeServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy taken under the lock, so the caller can read it while handlers keep logging.
    return impl_->requests;
}

std::size_t FakeServer::RequestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.size();
}

void FakeServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    // Clears only the log; the routes stay.
    impl_->requests.clear();
}

}  // namespace testsupport
