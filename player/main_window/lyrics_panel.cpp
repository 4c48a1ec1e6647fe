/*
 * Drives the lyrics panel and the desktop lyrics window from shared player state in G(). The click
 * handlers start 时钟_歌词 with a 1000 ms period. Each tick either reparses the playing song's lyrics
 * file, when the loaded text or the reset generation has changed since the last parse, or moves
 * the cursor to the key matching the stream's position text and refills the ten boxes and the
 * desktop text around it. ParseLyrics records what it parsed, so the tick after a parse follows
 * the position instead of parsing again. The desktop-lyrics button toggles that window, stores the
 * choice in the configuration and recolours it from the skin's background colour; the full-lyrics
 * tab lays the panel over the list area.
 */
#include "player/main_window/lyrics_panel.h"

#include <cstddef>
#include <cstdint>

#include "platform/codepage/gbk_text.h"
#include "platform/files/files.h"
#include "player/globals.h"
#include "player/main_window/lyric_lines.h"
#include "player/main_window/main_window.h"
#include "player/main_window/skin_pictures.h"
#include "player/main_window/user_action.h"
#include "player/player_files.h"
#include "services/config/configuration.h"
#include "services/defaults/defaults.h"
#include "services/music/music_client.h"

namespace {

// The desktop window's text when it opens (a hyphen, unlike the panel's slogan).
constexpr char kDesktopSlogan[] = "Quorvel-好品质 好心情";
constexpr char kPanelSlogan[] = "Quorvel 好品质 好心情";
// Shown alone in the current-line box when no lyrics file could be read.
constexpr char kNoLyrics[] = "Quorvel";
// The music stream's state while it plays.
constexpr int kPlaying = 1;
constexpr char kLyricsTimer[] = "时钟_歌词";
constexpr char kCurrentLineBox[] = "编辑框EX7";
constexpr char kNextLineBox[] = "编辑框EX6";
constexpr char kDesktopLyricsOn[] = "词禁";
constexpr char kDesktopLyricsOff[] = "词显";
// What the highlighted lyrics add to the skin colour.
constexpr std::uint32_t kHighlightTopOffset = 123589;
constexpr std::uint32_t kHighlightBottomOffset = 169843;
// A lyrics file is a few kilobytes; anything beyond this is not a lyrics file.
constexpr std::size_t kMaxLyricsFileBytes = 4 * 1024 * 1024;

void SetBox(const char* box, const std::string& text) {
    Main().Get<kit::EditBox>(box).SetCaption(text);
}

// The playing song's lyrics file, read whole; false when it is missing, too large or not a regular file.
bool ReadLyricsFile(std::string& bytes) {
    const std::string path = LyricsFilePath(G().gLyricsFolder, G().gCurrentSongName);
    // A display name that IsOneFileName rejects gives an empty path, and the read is skipped.
    if (path.empty()) {
        return false;
    }
    return files::ReadRegularFile(path, kMaxLyricsFileBytes, bytes);
}

void ParseLyrics() {
    PlayerGlobals& g = G();
    // The generation, text and key are recorded first, so OnLyricsTimer finds nothing new on its
    // next tick even when the read below fails.
    g.gLyricParsedGeneration = g.gLyricsGeneration;
    g.gLyricParsedText = g.gLyricsFileText;
    g.gLyricParsedKey = g.gLyricCursorKey;
    g.gLyricKeyList.clear();

    // The lines are built whole before they replace the state, so no other handler sees half a parse.
    ParsedLyrics parsed;
    std::string bytes;
    if (ReadLyricsFile(bytes)) {
        SetBox(kCurrentLineBox, kPanelSlogan);
        SetBox(kNextLineBox, defaults::kMakerSiteAddress);
        parsed = ParseLyricsFile(bytes);
    } else {
        SetBox(kCurrentLineBox, kNoLyrics);
    }
    // After a failed read, the empty parse still replaces the keys and texts, so FollowPosition
    // returns early until lyrics are parsed again.
    g.gLyricTimeKeys = std::move(parsed.keys);
    g.gLyricTexts = std::move(parsed.texts);
    g.gLyricKeyList = std::move(parsed.keyList);
    g.gLyricCursor = 1;
    // The eight boxes other than 编辑框EX7 and 编辑框EX6 are blanked here.
    for (const char* box : {"编辑框EX5", "编辑框EX1", "编辑框EX2", "编辑框EX3", "编辑框EX4", "编辑框EX10",
                            "编辑框EX9", "编辑框EX8"}) {
        SetBox(box, "");
    }
}

void FollowPosition() {
    PlayerGlobals& g = G();
    const std::string position = g.gAudioEngine->PositionText(g.gMusicStream);
    // The substring test on the comma-joined key list skips the scan for positions that appear
    // nowhere in it. A match then moves the cursor only forward from where it is.
    if (gbk::Find(g.gLyricKeyList, position) > 0) {
        const int found = FindLyricCursor(g.gLyricTimeKeys, g.gLyricCursor, position);
        if (found > 0) {
            g.gLyricCursor = found;
            g.gLyricCursorKey = position;
        }
    }
    const int count = static_cast<int>(g.gLyricTimeKeys.size());
    // With fewer than three parsed lines, or a cursor out of range, the boxes and the desktop text
    // stay as they are.
    if (count < 3 || g.gLyricCursor < 1 || g.gLyricCursor > count) {
        return;
    }
    const PanelView view = PanelAroundLine(g.gLyricTexts, g.gLyricCursor);
    for (std::size_t box = 0; box < view.boxes.size(); ++box) {
        if (view.boxes[box]) {
            SetBox(kLyricBoxesTopDown[box], *view.boxes[box]);
        }
        // The desktop follows right after the line below the current one.
        if (box == 4 && view.desktopText) {
            g.gDesktopLyrics->SetText(*view.desktopText, 0);
        }
    }
}

void SetLyricsButtonPicture(const char* base) {
    // PickLightDark chooses a file from the base and the skin's look; an empty name leaves the
    // button's picture unchanged.
    const std::string file = PickLightDark(base, Main().Window().Skin().Look());
    if (!file.empty()) {
        Main().Get<kit::SuperButton>("超级按钮_歌词").SetPicture(ReadSkinPicture(file));
    }
}

}  // namespace

void AttachLyricsHandlers(kit::Window& window) {
    window.Get<kit::Timer>(kLyricsTimer).On(kit::Event::Tick, [](const kit::EventArgs&) { OnLyricsTimer(); });
    window.Get<kit::SuperButton>("超级按钮_完整歌词").On(kit::Event::Click, [](const kit::EventArgs&) {
        OnFullLyricsTabClick();
    });
    window.Get<kit::SuperButton>("超级按钮_歌词").On(kit::Event::Click, [](const kit::EventArgs&) {
        OnDesktopLyricsButtonClick();
    });
}

void LayLyricLinesOnTheirPanel(kit::Window& window) {
    window.Get<kit::GroupBox>("分组框_歌词").SetTransparency(0);
    for (const char* box : kLyricBoxesTopDown) {
        kit::EditBox& line = window.Get<kit::EditBox>(box);
        line.SetTransparency(0);
        line.SetFramed(false);
    }
}

std::string LyricsFilePath(std::string_view folder, std::string_view displayName) {
    if (!IsOneFileName(displayName)) {
        return {};
    }
    // The name goes straight after the folder with no separator added, so the folder must end in
    // one: "lrc\" and "Song" give "lrc\Song.lrc".
    return std::string(folder) + std::string(displayName) + ".lrc";
}

void OnLyricsTimer() {
    PlayerGlobals& g = G();
    if (!g.gLyricsFileLines.empty()) {
        g.gLyricCursorKey = g.gLyricsFileLines.back();
    }
    // New lyrics since the last parse: a load (its text differs) or a reset (the generation moved on). The
    // last line alone cannot tell, as it is "" for a text that ends in a blank line.
    const bool loadedSinceParse =
        g.gLyricsGeneration != g.gLyricParsedGeneration || g.gLyricsFileText != g.gLyricParsedText;
    // Without file lines, or with nothing new since the last parse, the tick only follows the
    // position.
    if (!g.gLyricsFileLines.empty() && loadedSinceParse) {
        ParseLyrics();
        return;
    }
    FollowPosition();
}

void OnFullLyricsTabClick() {
    // Lyrics are loaded and the timer started only while the music stream is playing; the slogan
    // and address are shown either way.
    if (G().gAudioEngine->IsActive(G().gMusicStream) == kPlaying) {
        const UserAction action;
        LoadLyrics();
        Main().Get<kit::Timer>(kLyricsTimer).SetPeriod(1000);
    }
    SetBox(kCurrentLineBox, kPanelSlogan);
    SetBox(kNextLineBox, defaults::kMakerSiteAddress);
    Main().Get<kit::SuperButton>("超级按钮_播放列表").SetSelected(false);
    Main().Get<kit::SuperButton>("超级按钮_下载列表").SetSelected(false);
    Main().Get<kit::SuperButton>("超级按钮_完整歌词").SetSelected(true);

    kit::GroupBox& panel = Main().Get<kit::GroupBox>("分组框_歌词");
    const kit::SuperButton& listTab = Main().Get<kit::SuperButton>("超级按钮_播放列表");
    const kit::GroupBox& leftPanel = Main().Get<kit::GroupBox>("分组框_列表和歌词");
    // The panel starts just below the playlist tab and takes the left panel's width and its height
    // less one tab height: a left panel 300 high under a 30-high tab gives a panel 270 high.
    panel.Move(0, listTab.Top() + listTab.Height(), leftPanel.Width(), leftPanel.Height() - listTab.Height());
    panel.SetVisible(true);
    for (const char* box : kLyricBoxesTopDown) {
        kit::EditBox& edit = Main().Get<kit::EditBox>(box);
        edit.SetLeft(0);
        edit.SetWidth(panel.Width());
    }
    // Hiding the tree list and the song list leaves the panel alone in that area.
    Main().Get<kit::TreeList>("树形列表框_菜单").SetVisible(false);
    Main().Get<kit::IconList>("图标列表框_歌曲列表").SetVisible(false);
}

void OnDesktopLyricsButtonClick() {
    PlayerGlobals& g = G();
    // Plain integer additions on the stored 32 bits, carries between the bytes included.
    const auto colour = static_cast<std::uint32_t>(
        TextToInteger(ReadConfiguration(kConfigFile, config::kSkinSection, config::kBackgroundColourKey)));
    const std::string state =
        ReadConfiguration(kConfigFile, config::kDesktopLyricsSection, config::kDesktopLyricsKey);

    if (state == kDesktopLyricsOn) {
        g.gDesktopLyrics->Destroy();
        // While the full-lyrics tab is selected, the panel keeps its state and its timer;
        // otherwise the state is reset and the timer stops with a period of 0.
        if (!Main().Get<kit::SuperButton>("超级按钮_完整歌词").Selected()) {
            ResetLyricState();
            Main().Get<kit::Timer>(kLyricsTimer).SetPeriod(0);
        }
        SetLyricsButtonPicture(kDesktopLyricsOff);
        WriteConfiguration(kConfigFile, config::kDesktopLyricsSection, config::kDesktopLyricsKey,
                           kDesktopLyricsOff);
    } else {
        // Off, or never chosen (a fresh install has no key): the button turns the lyrics on.
        OpenDesktopLyrics();
        if (g.gAudioEngine->IsActive(g.gMusicStream) == kPlaying) {
            const UserAction action;
            LoadLyrics();
            Main().Get<kit::Timer>(kLyricsTimer).SetPeriod(1000);
        }
        SetLyricsButtonPicture(kDesktopLyricsOn);
        WriteConfiguration(kConfigFile, config::kDesktopLyricsSection, config::kDesktopLyricsKey,
                           kDesktopLyricsOn);
    }

    // With a stored colour of 0, the normal colours are 0 and 0 and the highlight colours are
    // 123589 and 169843.
    g.gDesktopLyrics->SetNormalColours(static_cast<std::int32_t>(colour), static_cast<std::int32_t>(colour),
                                       0, 1);
    g.gDesktopLyrics->SetHighlightColours(static_cast<std::int32_t>(colour + kHighlightTopOffset),
                                          static_cast<std::int32_t>(colour + kHighlightBottomOffset), 0, 1);
    g.gDesktopLyrics->Redraw();
}

void ClearLyricLines() {
    for (const char* box : kLyricBoxesTopDown) {
        SetBox(box, "");
    }
    // Every reset starts here: the next tick parses the lyrics again.
    ++G().gLyricsGeneration;
}

void ResetLyricState() {
    PlayerGlobals& g = G();
    ClearLyricLines();
    // Empty keys and texts make FollowPosition return at once until the next parse.
    g.gLyricTimeKeys.clear();
    g.gLyricTexts.clear();
    g.gLyricCursorKey.clear();
    g.gLyricParsedKey.clear();
}

void OpenDesktopLyrics() {
    DesktopLyricsWindow& lyrics = *G().gDesktopLyrics;
    // The drag, no-close and text settings go onto the window just created, so a window destroyed
    // by the button comes back with them.
    lyrics.Create();
    lyrics.SetDragMove(true);
    lyrics.SetNoClose(true);
    lyrics.SetText(kDesktopSlogan);
    lyrics.Show();
}

void SetDesktopLyricsNormalColours(int top, int bottom, int outline, int fillMode) {
    G().gDesktopLyrics->SetNormalColours(top, bottom, outline, fillMode);
    // Each setter redraws right afterwards so the change shows.
    G().gDesktopLyrics->Redraw();
}

void SetDesktopLyricsHighlightColours(int top, int bottom, int outline, int fillMode) {
    G().gDesktopLyrics->SetHighlightColours(top, bottom, outline, fillMode);
    G().gDesktopLyrics->Redraw();
}
