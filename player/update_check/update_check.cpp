/*
 * Runs the start-up update check. It parses the fetched version page into fields and gives up
 * quietly when the record is not valid. The published version, field 0, is written to the
 * configuration before the comparison, so it is kept up to date even when the installed version is
 * current and no offer is shown.
 */
#include "player/update_check/update_check.h"

#include "platform/files/files.h"
#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/player_files.h"
#include "services/config/configuration.h"
#include "services/version/version.h"

const char* const kUpdateOfferText = "发现服务器上有新的版本，为了你的使用体验，建议你立即更新";

void CheckForUpdate() {
    PlayerGlobals& g = G();
    g.gVersionPageText = version::ReadVersionPage();
    g.gLocalVersion = ReadConfiguration(kConfigFile, config::kVersionSection, config::kInstalledVersionKey);
    g.gVersionFields = version::VersionRecordFields(g.gVersionPageText);
    if (!version::VersionRecordValid(g.gVersionFields)) {
        return;
    }
    const std::string published = g.gVersionFields[0];
    WriteConfiguration(kConfigFile, config::kVersionSection, config::kPublishedVersionKey, published);
    if (!version::IsOlderVersion(g.gLocalVersion, published)) {
        return;
    }
    // A result of 1 means the first button, "立即更新", was chosen; any other answer does nothing.
    if (kit::MessageBox("", kUpdateOfferText, {"立即更新", "取消"}) == 1) {
        StartUpdater();
    }
}

bool StartUpdater() {
    // The updater path is relative to the program folder, so FullPath turns it into an absolute
    // path first.
    return kit::StartProgram(files::FullPath(kUpdaterProgramFile));
}
