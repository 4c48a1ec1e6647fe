/*
 * Keeps one process-wide set of hooks that the kit consults in place of real dialogs and outside
 * effects. Each Set function replaces a single hook, and ResetAll puts back a default-constructed
 * set. Responder's constructor installs lambdas that record each call in its vectors and take
 * answers from its queues through Next. Its destructor clears those same hooks.
 */
#include "platform/kit/testing.h"

#include "platform/kit/internal/seams.h"

namespace kit {

namespace detail {
Seams& GetSeams() {
    // A function-local static, built on first use, so every caller in the process shares one set
    // of hooks.
    static Seams seams;
    return seams;
}
}  // namespace detail

namespace testing {

using detail::GetSeams;

void SetMessageBoxResponder(std::function<int(const MessageBoxCall&)> responder) {
    GetSeams().messageBox = std::move(responder);
}
void SetFileDialogResponder(std::function<std::vector<std::string>(const FileDialogCall&)> responder) {
    GetSeams().fileDialog = std::move(responder);
}
void SetFolderResponder(std::function<std::string(const std::string&)> responder) {
    GetSeams().folder = std::move(responder);
}
void SetMenuResponder(std::function<std::string(const MenuCall&)> responder) {
    GetSeams().menu = std::move(responder);
}
void SetProgramStarter(std::function<bool(const ProgramCall&)> starter) {
    GetSeams().program = std::move(starter);
}
void SetLinkOpener(std::function<bool(const std::string&)> opener) {
    GetSeams().link = std::move(opener);
}
void SetFileShower(std::function<bool(const std::string&)> shower) {
    GetSeams().fileShower = std::move(shower);
}
void SetNotificationArea(std::optional<bool> available) {
    GetSeams().notificationArea = available;
}
void SetSleeper(std::function<void(int)> sleeper) {
    GetSeams().sleeper = std::move(sleeper);
}
void SetDoEventsHook(std::function<void()> hook) {
    GetSeams().doEventsHook = std::move(hook);
}
void SetExitHandler(std::function<void(int)> handler) {
    GetSeams().exitHandler = std::move(handler);
}
void SetMousePosition(std::optional<Point> position) {
    GetSeams().mousePosition = position;
}
void SetScreenSize(std::optional<Size> size) {
    GetSeams().screenSize = size;
}
void ResetAll() {
    // Replaces every hook at once, including any that a live Responder installed.
    GetSeams() = detail::Seams{};
}

namespace {
// Returns and removes the front answer, or fallback once the queue is empty: answers {2, 5} give
// 2, then 5, then the fallback 0 on every later call.
template <class T>
T Next(std::deque<T>& answers, T fallback) {
    if (answers.empty()) {
        return fallback;
    }
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}
}  // namespace

Responder::Responder() {
    // Every lambda captures this, so the hooks point into the Responder for as long as they stay
    // installed.
    SetMessageBoxResponder([this](const MessageBoxCall& call) {
        messageBoxes.push_back(call);
        return Next(messageBoxAnswers, 0);
    });
    SetFileDialogResponder([this](const FileDialogCall& call) {
        fileDialogs.push_back(call);
        return Next(fileAnswers, std::vector<std::string>{});
    });
    SetFolderResponder([this](const std::string& title) {
        folderDialogs.push_back(title);
        return Next(folderAnswers, std::string());
    });
    SetMenuResponder([this](const MenuCall& call) {
        menus.push_back(call);
        return Next(menuAnswers, std::string());
    });
    SetProgramStarter([this](const ProgramCall& call) {
        programs.push_back(call);
        // No queue here: each program start returns whatever programStartResult holds at the time
        // of the call.
        return programStartResult;
    });
    SetLinkOpener([this](const std::string& url) {
        links.push_back(url);
        return linkOpenResult;
    });
    SetFileShower([this](const std::string& path) {
        shownFiles.push_back(path);
        return fileShowResult;
    });
    SetSleeper([this](int ms) { sleeps.push_back(ms); });
    SetExitHandler([this](int code) { exits.push_back(code); });
}

// Clears only the nine hooks the constructor set; the notification area, DoEvents hook, mouse
// position and screen size keep any value a test gave them.
Responder::~Responder() {
    SetMessageBoxResponder({});
    SetFileDialogResponder({});
    SetFolderResponder({});
    SetMenuResponder({});
    SetProgramStarter({});
    SetLinkOpener({});
    SetFileShower({});
    SetSleeper({});
    SetExitHandler({});
}

}  // namespace testing
}  // namespace kit
