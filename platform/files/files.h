#pragma once
// The program folder and the runtime's file operations on GBK paths.
//
// Paths are GBK texts. Inside a path "\" and "/" both separate folders (found by a GBK character walk, so the
// second byte 0x5C of a character such as 乗 never separates). A path that begins with "\" is a program path:
// "\configuration file\To configure\Sonaro配置.ini" names
// <program folder>/configuration file/To configure/Sonaro配置.ini. So the program folder itself, as a text,
// is the empty text, and "the program folder + "\Sound"" is simply "\Sound". A path that begins with "/" is
// an absolute path of the system (for instance one that a file dialog handed over). A path that begins with
// "~" and a separator (or is "~" alone) lies under the user's home folder ($HOME), so a file in a home folder
// whose name has no GBK form can still be named: "~/Desktop/a.mp3". Any other path is taken under the program
// folder too. On disk every name is UTF-8.
//
// Every operation reports failure as a value (false, empty bytes, an empty list) and never throws.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The folder that holds the running program file (from /proc/self/exe), unless a test has set another.
std::filesystem::path ProgramFolder();

// Test seam: makes `folder` the program folder; an empty path returns to the running program's folder.
void SetProgramFolder(const std::filesystem::path& folder);

// A GBK path (see above) to the native UTF-8 path.
std::filesystem::path ToNativePath(std::string_view gbkPath);

// A native path back to a GBK path: "\a\b" for a path under the program folder, otherwise the absolute path
// in GBK with "/" separators. Characters without a GBK form become "?".
std::string ToGbkPath(const std::filesystem::path& nativePath);

// The path as one GBK text that names the same file wherever it is used (a field of a window, a stored
// setting, a program start): for a program path, the program folder + the path as an absolute path with "/"
// separators, when every character of the program folder has a GBK form; otherwise the program path
// ("\Sound\音乐\tmp"; "\" for the folder itself), which every operation here resolves under the program
// folder, so no path
// of the program folder ever comes back with "?" in it. An absolute path comes back as it is, or as its home
// path ("~/...") when only the home folder's own name has no GBK form.
std::string FullPath(std::string_view gbkPath);

// A native absolute path as one GBK text that names it (as FullPath gives it: the absolute path, else the
// program path, else the home path), or nullopt when no GBK text can name it: a name on the way that has no
// GBK form lies outside the program and home folders, or is a name of the file itself or of a folder in them.
std::optional<std::string> GbkPathOf(const std::filesystem::path& nativePath);

// True when a file (not a folder) exists at the path.
bool FileExists(std::string_view gbkPath);

// True when a folder exists at the path.
bool FolderExists(std::string_view gbkPath);

// The whole content of a file; empty bytes when it cannot be read.
std::string ReadFile(std::string_view gbkPath);

// The whole content of a file that a setting, a folder listing or a user named, read only when the path is a
// regular file (a link to one counts) of at most maxBytes: empty bytes for a folder, a FIFO, a device, a
// larger file or one that grows past maxBytes while it is read. Opening never waits (a FIFO without a
// writer), and no more than maxBytes + 1 bytes are ever read.
std::string ReadRegularFile(std::string_view gbkPath, std::size_t maxBytes);

// As above, telling a file that was read (true, its bytes in `bytes`, maybe none) from one that was refused.
bool ReadRegularFile(std::string_view gbkPath, std::size_t maxBytes, std::string& bytes);

// Read-modify-write of one file between processes. Under an exclusive lock (flock on the folder that holds
// the file, so two writers of any file of that folder take turns, waiting at most about 5 s), `update` gets
// the current content (std::nullopt when the file is missing) and gives the new content, or std::nullopt to
// leave the file as it is. The new content replaces the file as WriteFile does; a path that is a symbolic
// link stays one: the file it finally points to is replaced. False when the lock cannot be had in time, when
// the file is not a regular file of at most maxBytes (nothing is written then), or when the write fails.
bool UpdateFile(
    std::string_view gbkPath, std::size_t maxBytes,
    const std::function<std::optional<std::string>(const std::optional<std::string>& current)>& update);

// Writes the whole file, creating or replacing it. The bytes go to a temporary file in the same folder, are
// flushed to disk and then renamed into place, so a reader sees the old or the new content, never a part.
// The temporary file is named "." + the file's name + ".tmp-<process id>-..." and lies beside it; one left
// by a writer that was killed (its process is gone) is removed by the next write of the same file.
// An existing file keeps its permission bits. False when the folder is missing or the write fails.
bool WriteFile(std::string_view gbkPath, std::string_view bytes);

// The longest file name the file system takes, in bytes of its UTF-8 form on disk.
inline constexpr std::size_t kMaxFileNameBytes = 255;
// The most a write's temporary file name adds to the file's own name: "." before it and
// ".tmp-<process id>-<number>-<number>" after it, each number of at most 10 digits. A file can only be
// written when its name leaves this much room below kMaxFileNameBytes.
inline constexpr std::size_t kTempNameExtraBytes = 1 + 5 + 10 + 1 + 10 + 1 + 10;

// Copies a file, replacing the target (through a temporary file and a rename, as WriteFile). Copying a file
// onto itself leaves it untouched and succeeds. False, with the target untouched, when the source is not a
// readable regular file of at most maxBytes (a FIFO or a device is never opened for a wait or read on).
bool CopyFile(std::string_view fromGbkPath, std::string_view toGbkPath,
              std::size_t maxBytes = static_cast<std::size_t>(-1));

// True when both paths are regular files (a link to one counts) of at most maxBytes with the same bytes. The
// sizes are compared first; equal ones are then read side by side a chunk at a time up to the first
// difference, so no more than maxBytes and a chunk is ever read of either (a FIFO is never opened for a
// wait).
bool SameBytes(std::string_view aGbkPath, std::string_view bGbkPath, std::size_t maxBytes);

// Removes the temporary files that writes or copies of the file left beside it when they were killed (their
// process is gone), as the next write of the file does; those of a process that still runs stay.
void RemoveStaleTempFiles(std::string_view gbkPath);

// Deletes one file (not a folder).
bool DeleteFile(std::string_view gbkPath);

// Renames (moves) a file or folder. Like the desktop platform, it does not replace: false when the target
// already exists.
bool RenameFile(std::string_view fromGbkPath, std::string_view toGbkPath);

// Creates one folder level. False when it already exists or its parent is missing.
bool CreateFolder(std::string_view gbkPath);

// Deletes a folder with everything in it. Links inside are removed, never followed. False when the path is
// not a folder or something could not be removed.
bool DeleteFolderTree(std::string_view gbkPath);

// The names (GBK) of the files, not folders, in a folder that match a pattern, given as one path whose last
// component is the pattern: "\Sound\热门\*.mp3". "*" stands for any run of characters, "?" for one
// character, ASCII letters match either case; "*.*" matches every name. The names come back in byte order.
// An empty list when the folder is missing.
std::vector<std::string> ListFiles(std::string_view gbkPatternPath);

// A name that comes from outside (a song's display name, an imported clip's name) made into one safe
// file-name component: "/", "\", zero and other control bytes become "_", as does a lead byte without a
// valid second byte (the byte after it then counts on its own, so it never hides a "/"); a name made only of
// dots (".", "..") or an empty name becomes underscores. GBK characters stay whole: a second byte "\" or "|"
// is kept, and so is a lone 0x80 ("€") or 0xFF. Names that were safe already come back unchanged.
std::string SafeFileName(std::string_view gbkName);

}  // namespace files
