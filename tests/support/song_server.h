#pragma once
// A plain song host on 127.0.0.1 for download benchmarks: GET of any path answers 200 with the same bytes
// and their Content-Length, sent from one shared buffer without a copy per request, so what is measured is
// the client's download rather than the server's copying (the fake server copies each scripted reply).
#include <memory>
#include <string>

namespace testsupport {

class SongServer {
  public:
    explicit SongServer(std::shared_ptr<const std::string> bytes);
    ~SongServer();
    SongServer(const SongServer&) = delete;
    SongServer& operator=(const SongServer&) = delete;

    std::string Url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
