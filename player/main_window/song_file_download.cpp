#include "player/main_window/downloads.h"

#include <strings.h>

#include <cstdlib>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/files/files.h"
#include "player/globals.h"
#include "services/web/win_inet_request.h"

namespace {

std::size_t ContentLength(const std::string& headers, bool& present) {
    present = false;
    for (const std::string& line : gbk::Split(headers, "\r\n")) {
        if (line.size() > 15 && strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
            present = true;
            return static_cast<std::size_t>(std::strtoull(line.c_str() + 15, nullptr, 10));
        }
    }
    return 0;
}

}  // namespace

std::string DownloadExtension(std::string_view playUrl) {
    std::string extension;
    if (gbk::Find(playUrl, "mp3") > 0) {
        extension = ".mp3";
    }
    if (gbk::Find(playUrl, "wmv") > 0) {
        extension = ".wmv";
    }
    if (gbk::Find(playUrl, "wma") > 0 || gbk::Find(playUrl, "Wma") > 0) {
        extension = ".wma";
    }
    return extension;
}

bool DownloadSongFile(const std::string& playUrl, const std::string& programPath) {
    std::string headers;
    int status = 0;
    bool complete = false;
    WinInetRequestArgs args;
    args.responseHeaders = &headers;
    args.statusCode = &status;
    args.complete = &complete;
    const std::string bytes = HttpRequestWinInet(playUrl, args);
    // The download let messages run: a shut-down that began meanwhile writes nothing more.
    if (G().gShuttingDown) {
        return false;
    }
    // An error page, an empty or a cut-off answer is no song: writing it would also make the song count as
    // downloaded and block a later download.
    if (!complete || status < 200 || status > 299 || bytes.empty()) {
        return false;
    }
    bool announced = false;
    const std::size_t length = ContentLength(headers, announced);
    if (announced && length != bytes.size()) {
        return false;
    }
    return files::WriteFile(programPath, bytes);
}
