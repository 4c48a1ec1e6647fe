/*
 * Builds the main window from the shared form, then sets its caption buttons, paints the play-mode
 * group box and lays the lyric lines on the left panel, all before any handler is bound. Load
 * hands over to the window, and Main() reaches the running instance through the globals, so it
 * must only be called once gMainWindow is set.
 */
#include "player/main_window/main_window.h"

#include "player/globals.h"
#include "player/main_window/close_and_exit.h"
#include "player/main_window/downloads.h"
#include "player/main_window/effect_pads.h"
#include "player/main_window/hover_feedback.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/online_search.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/playback.h"
#include "player/main_window/song_list_menu.h"
#include "player/main_window/startup.h"

MainWindow::MainWindow() : window_(MainWindowForm()) {
    using Role = kit::SkinControl::CaptionRole;
    // The click handler bound below gets only an index for these buttons, so their order here
    // decides which button OnMainCaptionButtonClick sees as which.
    window_.Skin().SetCaptionButtons(
        {{"皮肤", Role::Custom}, {"设置", Role::Custom}, {"最小化", Role::Minimise}, {"关闭", Role::Close}});
    // The mode buttons show the light mode pictures in every look: their pop-up is dark, so they read.
    window_.Get<kit::GroupBox>("分组框_播放模式").SetBackgroundColour(kModePopupColour);
    LayLyricLinesOnTheirPanel(window_);
    // Binding comes last, so none of the setup above runs through a handler.
    AttachHandlers();
}

bool MainWindow::Load() {
    return window_.Load();
}

// The events of the form and their handlers.
void MainWindow::AttachHandlers() {
    window_.OnCreated(OnMainWindowCreated);
    window_.OnCloseRequest(OnMainWindowCanClose);
    window_.OnDestroying(OnMainWindowDestroying);
    window_.OnMoved(OnMainWindowMoved);
    window_.OnTrayEvent(OnMainWindowTrayEvent);
    window_.Skin().On(kit::Event::CaptionButtonClick,
                      [](const kit::EventArgs& args) { OnMainCaptionButtonClick(args.index); });
    AttachHoverHandlers(window_);
    Get<kit::TransparentLabel>("透明标签1").On(kit::Event::LeftButtonDown, [](const kit::EventArgs&) {
        OnAvatarMouseDown();
    });
    AttachTrayMenuHandlers(window_);
    AttachEffectBoardHandlers(window_);
    AttachLyricsHandlers(window_);
    AttachPlaylistHandlers(window_);
    AttachSongListMenuHandlers(window_);
    AttachSearchHandlers(window_);
    AttachDownloadHandlers(window_);
    AttachPlaybackHandlers(window_);
}

// Dereferences the global without a check: every handler that calls Main() relies on gMainWindow
// being set first.
MainWindow& Main() {
    return *G().gMainWindow;
}
