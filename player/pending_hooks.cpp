#include "player/pending_hooks.h"

#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/skin_pictures.h"
#include "player/settings_window/settings_window.h"
#include "player/skin_window/skin_window.h"

void OnAddToFavouritesMenuClick() {
    // Until the song-list menus stand, the least the like button needs: the current song joins the
    // favourites once (its name on one line), the list file is written and the heart turns red.
    const std::string hash = G().gCurrentSongHash;
    if (hash.empty()) {
        return;
    }
    for (const std::string& favourite : G().gFavouriteHashes) {
        if (favourite == hash) {
            return;
        }
    }
    std::string name = G().gChosenDisplayName.empty() ? std::string("Quorvel") : G().gChosenDisplayName;
    for (char& c : name) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    G().gFavouriteHashes.push_back(hash);
    G().gFavouriteNames.push_back(name);
    SavePlaylistFile(kFavouritesFile);
    Main().Get<kit::SuperButton>("超级按钮_喜欢").SetPicture(ReadSkinPicture("喜欢红.png"));
}
void PlayGreeting() {}

bool OnMainWindowCanClose() {
    return true;
}
void OnMainWindowDestroying() {
    kit::EndProgram(0);
}
void OnMainWindowMoved() {}
void OnMainWindowTrayEvent(int) {}
void OnMainCaptionButtonClick(int button) {
    // Until the frame's handlers stand, the two custom caption buttons open their windows.
    if (button == 1) {
        OpenSkinWindow();
    } else if (button == 2) {
        OpenSettingsWindow();
    }
}
void OnAvatarMouseDown() {}
