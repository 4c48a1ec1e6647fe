#pragma once
// The window runtime: the application object and message loop, letting pending messages run, sleeping on the
// window thread, the clock and random numbers, mouse and screen, starting programs, opening links, the
// open/save and folder dialogs, and ending the program. Texts and paths are GBK; a path given to the runtime
// is resolved as the file layer resolves it (an absolute path, or a program path "\..." under the program
// folder, which survives a program folder whose name has no GBK form). Every modal or outside-facing call can
// be answered by a test responder (testing.h).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/types.h"

namespace kit {

// Creates the application object once (with the process's arguments when given). Windows need it.
void EnsureApplication(int argc = 0, char** argv = nullptr);
// Runs the message loop until QuitMessageLoop; returns its code.
int RunMessageLoop();
void QuitMessageLoop(int code);

// Lets the pending window messages run once, then returns.
void DoEvents();
// Hands a task from any thread to the window thread, which runs it as one of its messages (in the order
// posted). A task posted before the application exists, or after it is gone, never runs.
void PostToWindowThread(std::function<void()> task);
// Waits ms milliseconds while the window messages keep running; with keepWindowsLive false the window thread
// only waits (no handler can run meanwhile).
void Sleep(int ms, bool keepWindowsLive = true);
// Milliseconds since an arbitrary start, never going back.
std::uint32_t TickCount();
// Seeds the runtime's random generator; Random gives a number from low to high, each equally likely.
void Randomize(std::uint32_t seed);
int Random(int low, int high);

Point MousePosition();
Size ScreenSize();

// Starts a program without waiting: an argument vector, never a shell. False when it cannot be started.
bool StartProgram(std::string_view path, const std::vector<std::string>& args = {});
// Opens a link with the desktop's handler. False when nothing could open it.
bool OpenLink(std::string_view url);
// Shows a file in the desktop's file manager, selected in its folder (the freedesktop FileManager1 call over
// D-Bus); when no file manager answers, opens the folder with the desktop's handler. Never through a shell.
// False when neither worked.
bool ShowFileInFolder(std::string_view path);
// True when the desktop has a notification area that can hold the program's icon.
bool NotificationAreaAvailable();
// The user's desktop folder where it exists, else the home folder, as a path that names it (a home path
// "~/..." when the home folder's name has no GBK form; see files::FullPath).
std::string DesktopFolder();

// Open and save dialogs. filter is "name|pattern|name|pattern" ("MP3|*.mp3|WMV|*.wmv"); an empty result
// means the user cancelled. A dialog starts in its folder when that is a folder, else in the desktop folder
// where it exists, else in the home folder. Every dialog and message box stands above the window it belongs
// to (the modal or active window) and above the program's always-on-top windows. A chosen path comes back as
// a path that names it (files::GbkPathOf); one that no GBK text can name is left out, and a message box says
// so.
struct FileDialogOptions {
    std::string title;
    std::string filter;
    std::string fileName;
    std::string folder;
    bool multiple = false;  // open dialog: several files at once
};
std::vector<std::string> OpenFileDialog(const FileDialogOptions& options);
std::string SaveFileDialog(const FileDialogOptions& options);
std::string ChooseFolder(std::string_view title, std::string_view startFolder = {});

// The exit routine runs once when the program ends through EndProgram.
void SetExitRoutine(std::function<void()> routine);
// Ends the program with the code: runs the exit routine and ends the process. Callers return right after
// it, because a test responder may record the end instead.
void EndProgram(int code);

}  // namespace kit
