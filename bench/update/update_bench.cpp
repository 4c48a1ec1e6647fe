// The updater's package download and signature check on 50 MB:
//  - the download by the updater's downloader from the local fake servers (127.0.0.1) into a file, next to a
//    plain copy of the same bytes from file to file (goal: the download within 2x of the copy). The
//    byte-level listener sends the answer in one go, so its time is the downloader's own; the scripted server
//    (the HTTP library the tests use) is shown beside it and is itself slower at sending 50 MB. A bare socket
//    read of the listener's answer into a file (no HTTP library) shows what the local line and the file
//    writes cost by themselves: the floor under any downloader here;
//  - the signature check of the signed 50 MB package: in memory, and from the file as the updater does it
//    (read, check, cut the block off, set the run bit) (goal: under 150 ms).
// Usage: update_bench [megabytes] [runs]. Prints the median of the runs.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "bench/support/statistics.h"
#include "platform/download/downloader.h"
#include "platform/trust/trust.h"
#include "tests/support/fake_server.h"
#include "tests/support/raw_server.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One download of the address into target; its time in ms, or -1 when it did not complete.
double TimeDownload(const std::string& url, const fs::path& target) {
    std::mutex mutex;
    std::condition_variable done;
    int final = 0;
    download::TaskParam task;
    task.source = url;
    task.localFile = target.string();
    task.attempts = 5;
    task.connectTimeoutMs = 5000;
    task.idleTimeoutMs = 10000;
    task.bufferBytes = 10240;  // the updater's value
    task.callback = [&](int event, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
        if (event == download::kEventComplete || event == download::kEventFailed) {
            std::lock_guard lock(mutex);
            final = event;
            done.notify_all();
        }
        return 0;
    };
    download::CurlDownloader downloader;
    const auto start = Clock::now();
    downloader.AddTask(task);
    std::unique_lock lock(mutex);
    done.wait_for(lock, std::chrono::seconds(60), [&] { return final != 0; });
    const auto elapsed = Clock::now() - start;
    return final == download::kEventComplete ? Ms(elapsed) : -1;
}

// The listener's whole answer read from a bare socket into a file, 1 MB at a time; its time in ms, or -1 when
// fewer than `least` bytes came.
double TimeSocketRead(int port, const fs::path& target, std::size_t least) {
    const auto start = Clock::now();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET /package.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::size_t total = 0;
    bool ok = fd >= 0 && out >= 0 &&
              connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::vector<char> buffer(1 << 20);
    while (ok) {
        const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        total += static_cast<std::size_t>(got);
        ok = write(out, buffer.data(), static_cast<std::size_t>(got)) == got;
    }
    if (fd >= 0) {
        close(fd);
    }
    if (out >= 0) {
        close(out);
    }
    const auto elapsed = Clock::now() - start;
    return ok && total >= least ? Ms(elapsed) : -1;
}

// A copy that moves the bytes through the program, 64 KB at a time, as a download's bytes go.
bool CopyThroughMemory(const fs::path& from, const fs::path& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char> buffer(65536);
    bool ok = in >= 0 && out >= 0;
    while (ok) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = write(out, buffer.data(), static_cast<std::size_t>(got)) == got;
    }
    if (in >= 0) {
        close(in);
    }
    if (out >= 0) {
        close(out);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::string pattern = (fs::temp_directory_path() / "sonaro-update-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path work = pattern;

    std::string program(megabytes << 20, '\0');
    std::uint32_t state = 2463534242u;
    for (auto& byte : program) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    const trust::KeyPair key = trust::GenerateKeyPair();
    const std::string package = program + trust::SignatureBlock(program, "1.0", key.privateKeyPem);
    const fs::path source = work / "package";
    WriteAll(source, package);

    testsupport::FakeServer server;
    testsupport::Reply reply;
    reply.body = package;
    reply.contentType = "application/octet-stream";
    server.Route("/package.bin", reply);
    testsupport::RawServer raw(
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
        std::to_string(package.size()) + "\r\nConnection: close\r\n\r\n" + package);

    std::vector<double> downloads, scripted, bareReads, copies, userCopies, checks, prepares;
    for (int run = 0; run < runs; ++run) {
        const fs::path downloaded = work / "XXX.tmp";
        for (auto [url, times] : {std::pair{raw.Url("/package.bin"), &downloads},
                                  std::pair{server.Url("/package.bin"), &scripted}}) {
            const double download = TimeDownload(url, downloaded);
            if (download < 0 || fs::file_size(downloaded) != package.size()) {
                std::fprintf(stderr, "the download did not complete\n");
                return 1;
            }
            times->push_back(download);
            fs::remove(downloaded);
        }

        const double bareRead = TimeSocketRead(raw.Port(), downloaded, package.size());
        if (bareRead < 0) {
            std::fprintf(stderr, "the bare socket read did not complete\n");
            return 1;
        }
        bareReads.push_back(bareRead);
        fs::remove(downloaded);

        const fs::path copy = work / "copy";
        auto start = Clock::now();
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        copies.push_back(Ms(Clock::now() - start));
        fs::remove(copy);
        start = Clock::now();
        if (!CopyThroughMemory(source, copy)) {
            std::fprintf(stderr, "the copy failed\n");
            return 1;
        }
        userCopies.push_back(Ms(Clock::now() - start));
        fs::remove(copy);

        start = Clock::now();
        const bool valid = trust::VerifySignedBytes(package, key.publicKey) == trust::Verdict::kValid;
        checks.push_back(Ms(Clock::now() - start));

        const fs::path prepared = work / "prepared";
        WriteAll(prepared, package);
        start = Clock::now();
        const bool preparedValid = trust::PreparePackage(prepared, key.publicKey, "1.0").Valid();
        prepares.push_back(Ms(Clock::now() - start));
        fs::remove(prepared);
        if (!valid || !preparedValid) {
            std::fprintf(stderr, "the signature check failed\n");
            return 1;
        }
    }
    fs::remove_all(work);

    const double mb = static_cast<double>(package.size()) / (1 << 20);
    const double download = bench::Median(downloads);
    const double copy = bench::Median(copies);
    std::printf("package: %.1f MB, %d runs, medians\n", mb, runs);
    std::printf("download from 127.0.0.1: %8.1f ms  (%7.1f MB/s)  byte-level listener\n", download,
                mb / download * 1000);
    std::printf("download from 127.0.0.1: %8.1f ms  (%7.1f MB/s)  scripted server\n", bench::Median(scripted),
                mb / bench::Median(scripted) * 1000);
    std::printf("bare socket read to file: %7.1f ms  (%7.1f MB/s)  byte-level listener, 1 MB reads\n",
                bench::Median(bareReads), mb / bench::Median(bareReads) * 1000);
    const double userCopy = bench::Median(userCopies);
    std::printf("plain file copy:         %8.1f ms  (%7.1f MB/s)  in the kernel\n", copy, mb / copy * 1000);
    std::printf("plain file copy:         %8.1f ms  (%7.1f MB/s)  through memory, 64 KB reads\n", userCopy,
                mb / userCopy * 1000);
    std::printf("download / copy:         %8.2f x   (%.2f x the copy through memory; goal: within 2x)\n",
                download / copy, download / userCopy);
    std::printf("bare read / copy:        %8.2f x   (the local line and file writes alone)\n",
                bench::Median(bareReads) / copy);
    std::printf("signature check, memory: %8.1f ms  (goal: under 150 ms)\n", bench::Median(checks));
    std::printf("signature check, file:   %8.1f ms  (open, check, cut the block, run bit)\n",
                bench::Median(prepares));
    return 0;
}
