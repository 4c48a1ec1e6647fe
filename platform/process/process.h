#pragma once
// Processes: the single-instance lock, starting a program without waiting, finding and ending a process.
// Paths and names here are native (UTF-8) file-system texts.
#include <sys/types.h>
#include <string>
#include <vector>

namespace process {

// --- Single-instance lock --------------------------------------------------------------------------------

// Where the lock lives: $XDG_RUNTIME_DIR/sonaro.lock, or sonaro.lock in a private per-user folder of the
// system temp folder ("sonaro-<uid>", mode 0700). Empty when neither place is safe to use.
std::string InstanceLockPath();

enum class LockResult {
    Acquired,  // this process holds the lock now, until it ends
    Held,      // another process holds it (or the existing lock file cannot be opened)
    NoLock,    // no lock file could be made; the caller goes on without the guard
    Unusable,  // something that is not a regular file of this user lies at the path (a link, a folder, a
               // FIFO, another user's file): it is neither followed nor used, and the caller says so
};

// Opens (creating it with the one byte 0x00 when missing) and locks the file with flock, close-on-exec so no
// started program inherits it. The path is opened without following a link and without waiting. The lock is
// kept for the life of the process; the file is never deleted.
LockResult AcquireInstanceLock(const std::string& path);
// Lets the lock go (tests only: the player never releases it).
void ReleaseInstanceLock();

// --- Programs --------------------------------------------------------------------------------------------

// Starts the program at path with the arguments (argument vector, no shell, no PATH search), in a session
// of its own, without waiting. Returns its process id, or -1 when it could not be started. The child is
// reaped in the background when it ends.
pid_t StartProgram(const std::string& path, const std::vector<std::string>& args = {});
// The same for the program file held open by fd (a file that was checked before): the program started is
// that file, whatever has been put at its path since. shownPath becomes the program's first argument.
pid_t StartProgramFromFile(int fd, const std::string& shownPath, const std::vector<std::string>& args = {});

// Processes of this user whose program file has this base name ("Sonaro"), in ascending id order; with
// ignoreCase, ASCII letters match either case.
std::vector<pid_t> FindProcesses(const std::string& name, bool ignoreCase = false);
// The first of them, or -1.
pid_t FindProcess(const std::string& name);
// Processes of this user running exactly this program file.
std::vector<pid_t> FindProcessesByPath(const std::string& path);
// Ends the process at once (as a forced termination: nothing of it runs). True when the signal was sent.
bool EndProcess(pid_t pid);

}  // namespace process
