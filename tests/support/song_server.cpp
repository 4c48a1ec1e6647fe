/*
 * Serves one shared byte buffer over HTTP on a loopback port from a background thread. The
 * constructor registers a catch-all GET route, binds a free port, starts listening on a thread and
 * waits for the server to run. Url builds addresses from that port, and the destructor stops the
 * server before joining the thread.
 */
#include "tests/support/song_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace testsupport {

struct SongServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

SongServer::SongServer(std::shared_ptr<const std::string> bytes) : impl_(std::make_unique<Impl>()) {
    impl_->server.Get(".*", [bytes](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            bytes->size(), "audio/mpeg",
            [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Each call writes at most 1 MiB starting at offset. The library calls again at
                // the next offset until the announced size is sent: a 3 MiB body takes three
                // calls.
                const std::size_t n = std::min<std::size_t>(length, 1u << 20);
                return sink.write(bytes->data() + offset, n);
            });
    });
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) {
        throw std::runtime_error("song server: no free port on 127.0.0.1");
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // This waits at most 5000 polls of 1 ms each, about 5 s. After that the constructor returns
    // even if the server is not yet running.
    for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

SongServer::~SongServer() {
    impl_->server.stop();
    if (impl_->thread.joinable()) {
        impl_->thread.join();
    }
}

std::string SongServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

}  // namespace testsupport
