#include "platform/files/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"

namespace files {
namespace fs = std::filesystem;

namespace {

std::mutex gFolderMutex;
fs::path gProgramFolder;  // empty: not known yet

fs::path RunningProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits a GBK path into its components at single-byte separators; empty components are dropped.
std::vector<std::string> SplitGbkPath(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t n = codepage::GbkCharLength(path, i);
        if (n == 1 && IsSeparator(path[i])) {
            if (!current.empty())
                parts.push_back(std::move(current));
            current.clear();
        } else {
            current.append(path.substr(i, n));
        }
        i += n;
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the descriptor to its end, handing each chunk to `sink`; false when a read or the sink fails.
template <typename Sink>
bool ReadChunks(int fd, Sink sink) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!sink(buffer, static_cast<std::size_t>(n)))
            return false;
    }
}

// Opens a file for reading only when it is a regular file of at most maxBytes; -1 otherwise. The open does
// not wait: a FIFO without a writer would block a plain open for good.
int OpenRegular(const fs::path& path, std::size_t maxBytes) {
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return -1;
    // Regular files ignore O_NONBLOCK; cleared all the same so reads behave as plain reads.
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    return in.Release();
}

// The start of the names of `target`'s temporary files: "." + name + ".tmp-", then the writer's process id.
std::string TempPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// Removes the temporary files of `target` whose writer process is gone (a write that was killed). Those of
// running processes stay: they may be writing right now.
void RemoveStaleTemps(const fs::path& target) {
    const std::string prefix = TempPrefix(target);
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    if (ec)
        return;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t digits = rest.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string::npos || rest[digits] != '-')
            continue;
        const long pid = std::strtol(rest.substr(0, digits).c_str(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            struct stat st {};
            if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(entry.path().c_str());
        }
    }
}

// Follows symbolic links from `path` to the file they finally name (which may not exist yet).
fs::path FollowLinks(fs::path path) {
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec)
            return path;
        fs::path next = fs::read_symlink(path, ec);
        if (ec)
            return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// A temporary file beside `target`, opened for writing; its path is stored in `tempPath`.
int CreateTempBeside(const fs::path& target, fs::path& tempPath) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TempPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(seed) +
                           "-" + std::to_string(counter++);
        tempPath = target.parent_path() / name;
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes what `fill` produces into a temporary file beside `target`, then renames it into place. An existing
// target keeps its permission bits.
template <typename Fill>
bool ReplaceAtomically(const fs::path& target, Fill fill) {
    struct stat old {};
    bool hadTarget = ::stat(target.c_str(), &old) == 0;
    if (hadTarget && S_ISDIR(old.st_mode))
        return false;
    fs::path temp;
    Fd out(CreateTempBeside(target, temp));
    if (out.fd < 0)
        return false;
    bool ok = fill(out.fd);
    if (ok && hadTarget)
        ::fchmod(out.fd, old.st_mode & 07777);
    ok = ok && ::fsync(out.fd) == 0;
    ok = ::close(out.Release()) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    RemoveStaleTemps(target);
    return true;
}

// Wildcard match by GBK characters: "*" any run, "?" one character.
bool MatchPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        std::size_t nl = codepage::GbkCharLength(name, n);
        if (p < pattern.size()) {
            std::size_t pl = codepage::GbkCharLength(pattern, p);
            if (pl == 1 && pattern[p] == '*') {
                starP = p++;
                starN = n;
                continue;
            }
            if ((pl == 1 && pattern[p] == '?') ||
                gbk::EqualsIgnoreCase(name.substr(n, nl), pattern.substr(p, pl))) {
                n += nl;
                p += pl;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        p = starP + 1;
        starN += codepage::GbkCharLength(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

fs::path ProgramFolder() {
    std::lock_guard lock(gFolderMutex);
    if (gProgramFolder.empty())
        gProgramFolder = RunningProgramFolder();
    return gProgramFolder;
}

void SetProgramFolder(const fs::path& folder) {
    std::lock_guard lock(gFolderMutex);
    gProgramFolder = folder;
}

namespace {

// The user's home folder ($HOME) when it is an absolute path; empty otherwise.
fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return {};
    fs::path folder = fs::path(home).lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

// "~" alone or followed by a separator: a path under the home folder.
bool IsHomePath(std::string_view gbkPath) {
    return !gbkPath.empty() && gbkPath[0] == '~' && (gbkPath.size() == 1 || IsSeparator(gbkPath[1]));
}

// The GBK form of one native name, when it has one that gives the same name back.
std::optional<std::string> GbkName(const std::string& name) {
    std::string gbk = codepage::Utf8ToGbk(name);
    if (codepage::GbkToUtf8(gbk) != name)
        return std::nullopt;
    return gbk;
}

// The names of `path` below `folder` in GBK, each after `separator` ("" for the folder itself); nullopt when
// the path does not lie in the folder or a name on the way has no GBK form.
std::optional<std::string> GbkPathBelow(const fs::path& path, const fs::path& folder, char separator) {
    if (folder.empty())
        return std::nullopt;
    const fs::path relative = path.lexically_relative(folder.lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    std::string out;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        std::optional<std::string> gbk = GbkName(name);
        if (!gbk)
            return std::nullopt;
        out += separator;
        out += *gbk;
    }
    return out;
}

}  // namespace

fs::path ToNativePath(std::string_view gbkPath) {
    fs::path native = (!gbkPath.empty() && gbkPath[0] == '/') ? fs::path("/") : ProgramFolder();
    if (IsHomePath(gbkPath)) {
        if (fs::path home = HomeFolder(); !home.empty()) {
            native = std::move(home);
            gbkPath.remove_prefix(1);
        }
    }
    for (const std::string& part : SplitGbkPath(gbkPath))
        native /= codepage::GbkToUtf8(part);
    return native;
}

std::string ToGbkPath(const fs::path& nativePath) {
    fs::path folder = ProgramFolder().lexically_normal();
    fs::path path = nativePath.lexically_normal();
    fs::path relative = path.lexically_relative(folder);
    bool underFolder = !relative.empty() && *relative.begin() != "..";
    std::string out;
    const fs::path& walk = underFolder ? relative : path;
    for (const fs::path& part : walk) {
        std::string name = part.string();
        if (name == "/" || name.empty() || name == ".")
            continue;
        out += underFolder ? "\\" : "/";
        out += codepage::Utf8ToGbk(name);
    }
    if (out.empty())
        out = underFolder ? "" : "/";
    return out;
}

std::optional<std::string> GbkPathOf(const fs::path& nativePath) {
    if (!nativePath.is_absolute())
        return std::nullopt;
    const fs::path path = nativePath.lexically_normal();
    if (std::optional<std::string> full = GbkName(path.string()))
        return full;
    // A name without a GBK form on the way: the program path, else the home path, names the file with the
    // part that has none left out ("\" for the program folder itself, so the text is never empty).
    if (std::optional<std::string> programPath = GbkPathBelow(path, ProgramFolder(), '\\'))
        return programPath->empty() ? "\\" : *programPath;
    if (std::optional<std::string> homePath = GbkPathBelow(path, HomeFolder(), '/'))
        return "~" + *homePath;
    return std::nullopt;
}

std::string FullPath(std::string_view gbkPath) {
    const fs::path native = ToNativePath(gbkPath);
    if (std::optional<std::string> path = GbkPathOf(native))
        return *path;
    const std::string programPath = ToGbkPath(native);
    return programPath.empty() ? "\\" : programPath;
}

bool FileExists(std::string_view gbkPath) {
    std::error_code ec;
    fs::file_status s = fs::status(ToNativePath(gbkPath), ec);
    return !ec && fs::exists(s) && !fs::is_directory(s);
}

bool FolderExists(std::string_view gbkPath) {
    std::error_code ec;
    return fs::is_directory(ToNativePath(gbkPath), ec);
}

std::string ReadFile(std::string_view gbkPath) {
    Fd in(::open(ToNativePath(gbkPath).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    std::string bytes;
    bool ok = ReadChunks(in.fd, [&](const char* data, std::size_t size) {
        bytes.append(data, size);
        return true;
    });
    return ok ? bytes : std::string();
}

namespace {

bool ReadRegularNative(const fs::path& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    Fd in(OpenRegular(path, maxBytes));
    if (in.fd < 0)
        return false;
    bool ok = ReadChunks(in.fd, [&](const char* data, std::size_t size) {
        if (size > maxBytes - bytes.size())
            return false;  // grew past the bound while it was read
        bytes.append(data, size);
        return true;
    });
    if (!ok)
        bytes.clear();
    return ok;
}

}  // namespace

bool ReadRegularFile(std::string_view gbkPath, std::size_t maxBytes, std::string& bytes) {
    return ReadRegularNative(ToNativePath(gbkPath), maxBytes, bytes);
}

std::string ReadRegularFile(std::string_view gbkPath, std::size_t maxBytes) {
    std::string bytes;
    ReadRegularFile(gbkPath, maxBytes, bytes);
    return bytes;
}

bool UpdateFile(
    std::string_view gbkPath, std::size_t maxBytes,
    const std::function<std::optional<std::string>(const std::optional<std::string>& current)>& update) {
    const fs::path target = FollowLinks(ToNativePath(gbkPath));
    // The folder is locked, not the file: the file is replaced by a rename at every write, and a lock on it
    // would stay with the replaced copy.
    Fd folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::flock(folder.fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::optional<std::string> current;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        current.emplace();
        if (!ReadRegularNative(target, maxBytes, *current))
            return false;  // not a file we may read: it is left as it is
    } else if (errno != ENOENT) {
        return false;
    }
    const std::optional<std::string> next = update(current);
    if (!next)
        return true;
    return ReplaceAtomically(target, [&](int fd) { return WriteAll(fd, next->data(), next->size()); });
    // The folder's lock goes with its descriptor.
}

bool WriteFile(std::string_view gbkPath, std::string_view bytes) {
    return ReplaceAtomically(ToNativePath(gbkPath),
                             [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool CopyFile(std::string_view fromGbkPath, std::string_view toGbkPath, std::size_t maxBytes) {
    fs::path from = ToNativePath(fromGbkPath);
    fs::path to = ToNativePath(toGbkPath);
    Fd in(OpenRegular(from, maxBytes));
    if (in.fd < 0)
        return false;
    std::error_code ec;
    if (fs::equivalent(from, to, ec) && !ec)
        return true;  // onto itself: nothing to do, nothing truncated
    std::size_t copied = 0;
    return ReplaceAtomically(to, [&](int fd) {
        return ReadChunks(in.fd, [&](const char* data, std::size_t size) {
            if (size > maxBytes - copied)
                return false;  // grew past the bound while it was copied
            copied += size;
            return WriteAll(fd, data, size);
        });
    });
}

namespace {

// Reads up to `size` bytes, fewer only at the end of the file; -1 when a read fails.
ssize_t ReadUpTo(int fd, char* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

bool SameBytes(std::string_view aGbkPath, std::string_view bGbkPath, std::size_t maxBytes) {
    Fd a(OpenRegular(ToNativePath(aGbkPath), maxBytes));
    Fd b(OpenRegular(ToNativePath(bGbkPath), maxBytes));
    struct stat sa {};
    struct stat sb {};
    if (a.fd < 0 || b.fd < 0 || ::fstat(a.fd, &sa) != 0 || ::fstat(b.fd, &sb) != 0 ||
        sa.st_size != sb.st_size)
        return false;
    std::vector<char> chunkA(65536);
    std::vector<char> chunkB(chunkA.size());
    std::size_t compared = 0;
    for (;;) {
        const ssize_t n = ReadUpTo(a.fd, chunkA.data(), chunkA.size());
        const ssize_t m = ReadUpTo(b.fd, chunkB.data(), chunkB.size());
        if (n < 0 || n != m)
            return false;
        if (n == 0)
            return true;
        compared += static_cast<std::size_t>(n);
        // A file that grew past the bound while it was read is refused as a larger one is.
        if (compared > maxBytes ||
            std::memcmp(chunkA.data(), chunkB.data(), static_cast<std::size_t>(n)) != 0)
            return false;
    }
}

void RemoveStaleTempFiles(std::string_view gbkPath) {
    RemoveStaleTemps(ToNativePath(gbkPath));
}

bool DeleteFile(std::string_view gbkPath) {
    fs::path path = ToNativePath(gbkPath);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(std::string_view fromGbkPath, std::string_view toGbkPath) {
    fs::path from = ToNativePath(fromGbkPath);
    fs::path to = ToNativePath(toGbkPath);
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    if (::lstat(to.c_str(), &st) == 0)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CreateFolder(std::string_view gbkPath) {
    return ::mkdir(ToNativePath(gbkPath).c_str(), 0777) == 0;
}

bool DeleteFolderTree(std::string_view gbkPath) {
    fs::path path = ToNativePath(gbkPath);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec)))
        return false;
    fs::remove_all(path, ec);
    return !ec;
}

std::vector<std::string> ListFiles(std::string_view gbkPatternPath) {
    std::vector<std::string> names;
    // The pattern is what follows the last separator; the folder is everything before it.
    std::size_t patternStart = 0;
    for (std::size_t i = 0; i < gbkPatternPath.size();) {
        std::size_t n = codepage::GbkCharLength(gbkPatternPath, i);
        if (n == 1 && IsSeparator(gbkPatternPath[i]))
            patternStart = i + 1;
        i += n;
    }
    std::string_view folderPath = gbkPatternPath.substr(0, patternStart);
    std::string_view pattern = gbkPatternPath.substr(patternStart);
    if (pattern.empty())
        return names;
    bool everything = pattern == "*.*" || pattern == "*";
    std::error_code ec;
    fs::directory_iterator it(ToNativePath(folderPath), ec);
    if (ec)
        return names;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeError;
        if (entry.is_directory(typeError))
            continue;
        std::string name = codepage::Utf8ToGbk(entry.path().filename().string());
        if (everything || MatchPattern(name, pattern))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string SafeFileName(std::string_view gbkName) {
    std::string out;
    for (std::size_t i = 0; i < gbkName.size();) {
        const auto c = static_cast<unsigned char>(gbkName[i]);
        if (codepage::IsGbkLeadByte(c)) {
            // A whole character stays; a lead byte without a valid second byte would take a separator, a zero
            // or a control byte along, so it goes, and the byte after it counts on its own.
            if (codepage::GbkCharLength(gbkName, i) == 2 &&
                codepage::IsGbkTrailByte(static_cast<unsigned char>(gbkName[i + 1]))) {
                out.append(gbkName.substr(i, 2));
                i += 2;
            } else {
                out.push_back('_');
                ++i;
            }
            continue;
        }
        out.push_back(IsSeparator(static_cast<char>(c)) || c < 0x20 || c == 0x7F ? '_'
                                                                                 : static_cast<char>(c));
        ++i;
    }
    if (std::all_of(out.begin(), out.end(), [](char c) { return c == '.'; })) {
        std::replace(out.begin(), out.end(), '.', '_');
        if (out.empty())
            out = "_";
    }
    return out;
}

}  // namespace files
