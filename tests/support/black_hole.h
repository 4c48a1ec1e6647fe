#pragma once
// A listener on 127.0.0.1 that never completes another connection: its accept queue is filled by connections
// of its own and it accepts nothing, so the kernel drops every further connection request and the connecting
// side waits as it would for a host that never answers.
#include <string>
#include <vector>

namespace testsupport {

class BlackHole {
  public:
    BlackHole();  // throws when the queue cannot be filled
    ~BlackHole();
    BlackHole(const BlackHole&) = delete;
    BlackHole& operator=(const BlackHole&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path

  private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace testsupport
