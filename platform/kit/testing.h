#pragma once
// Test responders of the kit: every modal piece (message box, dialogs, pop-up menus) and every outside
// effect (program start, link, sleep, end of the program) can be answered and recorded by a test instead of
// a user. kit::testing::Responder installs recording responders for its lifetime and restores the real ones
// when it goes; answers are taken from its queues in order (the defaults when a queue is empty).
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/runtime.h"
#include "platform/kit/types.h"

namespace kit::testing {

struct MessageBoxCall {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    int timeoutMs = 0;
};
struct FileDialogCall {
    bool save = false;
    FileDialogOptions options;
};
struct MenuCall {
    std::string menu;
    Point screen;
    std::vector<std::string> captions;  // shown captions of the items, in order
};
struct ProgramCall {
    std::string path;
    std::vector<std::string> args;
};

// The single hooks; an empty function restores the real behaviour.
void SetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder);
void SetFileDialogResponder(std::function<std::vector<std::string>(const FileDialogCall&)> responder);
void SetFolderResponder(std::function<std::string(const std::string& title)> responder);
// Returns the designed caption of the item to choose, or "" to dismiss.
void SetMenuResponder(std::function<std::string(const MenuCall&)> responder);
void SetProgramStarter(std::function<bool(const ProgramCall&)> starter);
void SetLinkOpener(std::function<bool(const std::string& url)> opener);
void SetFileShower(std::function<bool(const std::string& path)> shower);
// Whether the desktop has a notification area; nullopt asks the desktop.
void SetNotificationArea(std::optional<bool> available);
void SetSleeper(std::function<void(int ms)> sleeper);
// Runs after every DoEvents (lets a test act "while messages run").
void SetDoEventsHook(std::function<void()> hook);
void SetExitHandler(std::function<void(int code)> handler);
void SetMousePosition(std::optional<Point> position);
void SetScreenSize(std::optional<Size> size);
void ResetAll();

class Responder {
  public:
    Responder();
    ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // Answers, taken in order.
    std::deque<int> messageBoxAnswers;                 // default 0 (closed)
    std::deque<std::vector<std::string>> fileAnswers;  // default: cancelled
    std::deque<std::string> folderAnswers;             // default: cancelled
    std::deque<std::string> menuAnswers;               // default: dismissed
    bool programStartResult = true;
    bool linkOpenResult = true;
    bool fileShowResult = true;

    // What was asked.
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<FileDialogCall> fileDialogs;
    std::vector<std::string> folderDialogs;
    std::vector<MenuCall> menus;
    std::vector<ProgramCall> programs;
    std::vector<std::string> links;
    std::vector<std::string> shownFiles;
    std::vector<int> sleeps;
    std::vector<int> exits;
};

}  // namespace kit::testing
