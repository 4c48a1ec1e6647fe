// The updater program for the process tests: the same entry as Sonaro更新, with the key it trusts and the
// player name it ends taken from SONARO_TEST_PACKAGE_KEY (64 hexadecimal digits) and SONARO_TEST_PLAYER_NAME.
// With SONARO_TEST_STATUS_FILE it also appends what the window shows, each time it changes, as the UTF-8
// line "status|button caption|button shown (0 or 1)".
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/codepage/codepage.h"
#include "platform/kit/controls.h"
#include "platform/kit/runtime.h"
#include "platform/trust/trust.h"
#include "updater/program_entry.h"
#include "updater/updater_globals.h"
#include "updater/updater_window.h"

namespace {

void RecordWhatIsShown(const std::string& file) {
    static std::string last;
    if (!UpdaterWindowStands()) {
        return;
    }
    kit::Window& window = Updater().Window();
    kit::Control& button = window.Get<kit::Button>("按钮EX1");
    const std::string line = window.Get<kit::Label>("实时信息标签").Caption() + "|" + button.Caption() + "|" +
                             (button.Visible() ? "1" : "0");
    if (line != last) {
        last = line;
        std::ofstream(file, std::ios::app) << codepage::GbkToUtf8(line) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* key = std::getenv("SONARO_TEST_PACKAGE_KEY");
    const char* name = std::getenv("SONARO_TEST_PLAYER_NAME");
    if (key == nullptr || name == nullptr || *name == '\0') {
        return 2;
    }
    Settings().trustedKey = trust::PublicKeyFromHex(key);
    Settings().playerProcessName = name;
    if (const char* statusFile = std::getenv("SONARO_TEST_STATUS_FILE")) {
        const std::string file = statusFile;
        kit::EnsureApplication(argc, argv);
        // Looks at the window from the window thread, twenty times a second, for the life of the process.
        std::thread([file] {
            for (;;) {
                kit::PostToWindowThread([file] { RecordWhatIsShown(file); });
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }).detach();
    }
    return UpdaterProgramEntry(argc, argv);
}
