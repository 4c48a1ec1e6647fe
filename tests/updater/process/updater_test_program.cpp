// The updater program for the process tests: the same entry as Sonaro更新, with the key it trusts and the
// player name it ends taken from SONARO_TEST_PACKAGE_KEY (64 hexadecimal digits) and SONARO_TEST_PLAYER_NAME.
#include <cstdlib>

#include "platform/trust/trust.h"
#include "updater/program_entry.h"
#include "updater/updater_globals.h"

int main(int argc, char** argv) {
    const char* key = std::getenv("SONARO_TEST_PACKAGE_KEY");
    const char* name = std::getenv("SONARO_TEST_PLAYER_NAME");
    if (key == nullptr || name == nullptr || *name == '\0') {
        return 2;
    }
    Settings().trustedKey = trust::PublicKeyFromHex(key);
    Settings().playerProcessName = name;
    return UpdaterProgramEntry(argc, argv);
}
