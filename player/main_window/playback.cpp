/*
 * Starts, stops and steers playback of songs from the two play lists of the main window.
 * PlaySongListItem is the one path into a new song: it picks the list by the open tree node, takes
 * the entry's hash, stops the old stream, writes the shared now-playing globals, sets up the
 * output device and then opens the stream through OpenAndPlayCurrentSong. The counter gSongStarts
 * ties these together: each start raises it, and a start whose address arrives after a newer start
 * has begun gives up. The transport buttons and the play-mode pop-up act on the same stream handle
 * and timers. ConnectMusicClient hands the music client callbacks that read and write these
 * globals.
 */
#include "player/main_window/playback.h"

#include "platform/files/files.h"
#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/main_window.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/skin_pictures.h"
#include "player/main_window/song_list_menu.h"
#include "player/main_window/user_action.h"
#include "player/player_files.h"
#include "services/config/configuration.h"
#include "services/defaults/defaults.h"
#include "services/music/music_client.h"
#include "services/web/win_inet_request.h"

namespace {

constexpr const char* kSongList = "图标列表框_歌曲列表";
constexpr const char* kTree = "树形列表框_菜单";
constexpr const char* kModePopup = "分组框_播放模式";
constexpr const char* kSongsFolder = "\\Sound\\音乐\\歌曲\\";
// The song list row element that holds the display name; its text is preferred over the stored
// name when a song starts.
constexpr int kSongListTextElement = 2;

struct Mode {
    const char* button;
    const char* text;
};
// The order of these rows is the index that SelectMode and its five wrappers use; text is both the
// stored play mode and the base name of the mode button's picture.
const Mode kModes[] = {
    {"超级按钮_单曲播放", "单曲播放"}, {"超级按钮_单曲循环", "单曲循环"}, {"超级按钮_顺序播放", "顺序播放"},
    {"超级按钮_列表循环", "列表循环"}, {"超级按钮_随机播放", "随机播放"},
};

kit::SuperButton& Button(const char* name) {
    return Main().Get<kit::SuperButton>(name);
}
kit::IconList& SongList() {
    return Main().Get<kit::IconList>(kSongList);
}
kit::Timer& Timer(const char* name) {
    return Main().Get<kit::Timer>(name);
}
AudioEngine& Audio() {
    return *G().gAudioEngine;
}
int Look() {
    return Main().Window().Skin().Look();
}

// Gives a button the dark or light form of a picture by the look (another look leaves it as it is).
void SetPictureByLook(const char* button, const char* base) {
    const std::string file = PickLightDark(base, Look());
    if (!file.empty())
        Button(button).SetPicture(ReadSkinPicture(file));
}

// The hashes and names of the list a song starts from: the favourites while their node is open (and the
// default list's is not), otherwise the default list.
bool FavouritesOpen() {
    kit::TreeList& tree = Main().Get<kit::TreeList>(kTree);
    return !tree.Expanded(1) && tree.Expanded(3);
}

// Songs play from the play-list tab and from the full-lyrics tab, which hides the same lists.
bool PlayingTabSelected() {
    return Button("超级按钮_播放列表").Selected() || Button("超级按钮_完整歌词").Selected();
}

// Expects which in 0..4 with no check. Exactly one mode button ends selected, and the mode button
// takes the chosen mode's picture.
void SelectMode(int which) {
    Main().Get<kit::GroupBox>(kModePopup).SetVisible(false);
    for (int i = 0; i < 5; ++i)
        Button(kModes[i].button).SetSelected(i == which);
    G().gPlayMode = kModes[which].text;
    SetPictureByLook("超级按钮_播放模式", kModes[which].text);
}

}  // namespace

std::string AdvertisingLine() {
    return std::string("Quorvel  ") + defaults::kMakerSiteAddress +
           " 出售音频设备  专注音频技术支持 效果调试等等  长期招收代理 加盟无任何费用";
}

void AttachPlaybackHandlers(kit::Window& window) {
    // The window is captured by reference only while handlers are bound; the stored handler keeps
    // just the function pointer.
    auto click = [&window](const char* name, void (*handler)()) {
        window.Get<kit::SuperButton>(name).On(kit::Event::Click,
                                              [handler](const kit::EventArgs&) { handler(); });
    };
    click("超级按钮_播放", OnPlayButtonClick);
    click("超级按钮_上一曲", OnPrevButtonClick);
    click("超级按钮_下一曲", OnNextButtonClick);
    click("超级按钮_喜欢", OnLikeButtonClick);
    click("超级按钮_播放模式", OnPlayModeButtonClick);
    click("超级按钮_单曲播放", SelectModeSinglePlay);
    click("超级按钮_单曲循环", SelectModeRepeatOne);
    click("超级按钮_顺序播放", SelectModeSequential);
    click("超级按钮_列表循环", SelectModeListLoop);
    click("超级按钮_随机播放", SelectModeShuffle);
    click("超级按钮_音量", OnVolumeButtonClick);
    window.Get<kit::Timer>("时钟_播放进度").On(kit::Event::Tick, [](const kit::EventArgs&) {
        OnProgressTimer();
    });
    kit::Slider& progress = window.Get<kit::Slider>("滑块条_音乐进度");
    progress.SetChangesOnRelease(true);
    progress.On(kit::Event::Changed, [](const kit::EventArgs&) { OnProgressSliderChanged(); });
    kit::Slider& volume = window.Get<kit::Slider>("滑块条_音量");
    volume.On(kit::Event::Changed, [](const kit::EventArgs&) { OnVolumeSliderChanged(); });
    volume.On(kit::Event::MouseLeave, [](const kit::EventArgs&) { OnVolumeSliderMouseLeave(); });
    // Wired last, after every control handler is in place.
    ConnectMusicClient();
}

void ConnectMusicClient() {
    MusicHost host;
    // None of these lambdas captures anything: each call reads the globals as they stand at that
    // moment. openListHashes gives null when neither list node is expanded.
    host.currentIndex = [] { return G().gCurrentSongIndex; };
    host.currentName = [] { return G().gCurrentSongName; };
    host.playingHash = [] { return G().gPlayingSongHash; };
    host.openListHashes = []() -> const std::vector<std::string>* { return ExpandedList().hashes; };
    host.setLyricsTimerPeriod = [](int ms) { Timer("时钟_歌词").SetPeriod(ms); };
    host.setArtistPicture = [](std::string bytes) {
        kit::PictureBox& box = Main().Get<kit::PictureBox>("图片框_歌手头像");
        box.SetPicture(std::move(bytes));
        box.Redraw();
    };
    host.desktopLyricsCreated = [] { return G().gDesktopLyrics->IsCreated(); };
    host.setDesktopLyricsText = [](const std::string& text) { G().gDesktopLyrics->SetText(text); };
    host.configFile = kConfigFile;
    host.lyricsFolder = []() -> std::string& { return G().gLyricsFolder; };
    host.lyricsFileText = []() -> std::string& { return G().gLyricsFileText; };
    host.lyricsFileLines = []() -> std::vector<std::string>& { return G().gLyricsFileLines; };
    host.songDataFields = []() -> std::vector<std::string>& { return G().gSongDataFields; };
    SetMusicHost(std::move(host));
}

void PlaySongListItem(int index) {
    // The download lists play nothing.
    if (!PlayingTabSelected())
        return;
    // The probe, the lyrics, the play address and the artist picture share the one wait of a song start.
    const UserAction action;
    if (!IsInternetConnected()) {
        kit::MessageBox("", kNoNetworkForSongs);
        return;
    }
    const bool favourites = FavouritesOpen();
    const std::vector<std::string>& hashes = favourites ? G().gFavouriteHashes : G().gDefaultListHashes;
    const std::vector<std::string>& names = favourites ? G().gFavouriteNames : G().gDefaultListNames;
    // An index outside the list returns here, before anything is stopped, so the playing song goes
    // on.
    if (index < 1 || index > static_cast<int>(hashes.size()))
        return;
    // The entry is resolved once, here: its audio, lyrics and picture all follow this hash.
    const std::string hash = hashes[index - 1];
    std::string name = SongList().ElementText(index, kSongListTextElement);
    // The stored name stands in only when the row shows no text.
    if (name.empty() && index <= static_cast<int>(names.size()))
        name = names[index - 1];
    // Raised before the address fetch can let messages run. Example: a start sees 5, a click
    // starts another that raises it to 6, and the first finds 6 != 5 in OpenAndPlayCurrentSong and
    // leaves the stream alone.
    ++G().gSongStarts;

    // Must come before the globals below: stopping clears gCurrentSongName, which would wipe the
    // new name if it were set first.
    StopCurrentPlayback();
    SongList().Select(index);
    G().gCurrentSongIndex = index;
    G().gCurrentSongName = name;
    G().gCurrentSongHash = hash;
    G().gPlayingSongHash = hash;
    G().gChosenDisplayName = name;
    RefreshNowPlayingState();
    // The engine is freed and set up again on each start, after the old stream is freed.
    ApplyOutputDevice();
    // A start overtaken by a later one shows no artist picture.
    if (!OpenAndPlayCurrentSong())
        return;
    ShowArtistPicture();
}

// Result is true in every case.
bool StopCurrentPlayback() {
    ResetLyricState();
    G().gCurrentSongName.clear();
    Timer("时钟_歌词").SetPeriod(0);
    Timer("时钟_播放进度").SetPeriod(0);
    Audio().Stop(G().gMusicStream);
    Audio().FreeStream(G().gMusicStream);
    return true;
}

void RefreshNowPlayingState() {
    const std::string& name = G().gCurrentSongName;
    // A name that is not one plain file name is never turned into a path, and counts as not
    // downloaded.
    const bool downloaded =
        IsOneFileName(name) && files::FileExists(std::string(kSongsFolder) + name + ".mp3");
    SetPictureByLook("超级按钮_下载", downloaded ? "已下载" : "下载");

    bool liked = false;
    for (const std::string& hash : G().gFavouriteHashes)
        liked = liked || hash == G().gPlayingSongHash;
    if (liked)
        Button("超级按钮_喜欢").SetPicture(ReadSkinPicture("喜欢红.png"));
    else
        SetPictureByLook("超级按钮_喜欢", "喜欢");

    // Lyrics load only for the full-lyrics tab or for that one desktop-lyrics setting value.
    if (Button("超级按钮_完整歌词").Selected() ||
        ReadConfiguration(kConfigFile, config::kDesktopLyricsSection, config::kDesktopLyricsKey) == "词禁")
        LoadLyrics();
    SetPictureByLook("超级按钮_播放", "暂停");
}

bool OpenAndPlayCurrentSong() {
    const int start = G().gSongStarts;
    const std::string url = FetchSongPlayUrl(G().gPlayingSongHash);
    // Messages ran while the address came: a later start owns the song now.
    if (start != G().gSongStarts)
        return false;
    G().gCurrentStreamUrl = url;
    // An empty address leaves the stream handle 0 instead of creating a stream.
    G().gMusicStream = url.empty() ? 0 : Audio().CreateStream("", "", url);
    G().gStreamLengthBytes = static_cast<std::int32_t>(Audio().GetLength(G().gMusicStream));
    const int volume = Main().Get<kit::Slider>("滑块条_音量").Position();
    // The volume slider runs inverted: position 30 gives 70 * 0.01 = 0.7, and position 100 gives
    // silence.
    Audio().SetVolume(G().gMusicStream, static_cast<float>(100 - volume) * 0.01f);
    Main().Get<kit::Slider>("滑块条_音乐进度").Redraw();
    Audio().Play(G().gMusicStream, false);
    Timer("时钟_播放进度").SetPeriod(1000);
    return true;
}

void OnPlayButtonClick() {
    const HSTREAM stream = G().gMusicStream;
    // BASS activity states: 1 playing is paused, 3 paused resumes where it stopped, 0 stopped
    // plays with the engine's default restart argument, and 2 stalled does nothing.
    switch (Audio().IsActive(stream)) {
        case 1:
            Audio().Pause(stream);
            Timer("时钟_歌词").SetPeriod(0);
            SetPictureByLook("超级按钮_播放", "播放");
            break;
        case 3:
            Audio().Play(stream, false);
            Timer("时钟_歌词").SetPeriod(1000);
            SetPictureByLook("超级按钮_播放", "暂停");
            break;
        case 0:
            Audio().Play(stream);
            break;
        default:
            break;
    }
}

void OnPrevButtonClick() {
    // Where no song can start (the download lists), the playing song keeps its timers.
    if (!PlayingTabSelected())
        return;
    const int count = SongList().ItemCount();
    if (count < 1)
        return;
    Timer("时钟_播放进度").SetPeriod(0);
    Timer("时钟_歌词").SetPeriod(0);
    // Wraps at the top: with 5 rows and song 1 current, song 5 starts.
    PlaySongListItem(G().gCurrentSongIndex <= 1 ? count : G().gCurrentSongIndex - 1);
    ScrollSongListToCurrent();
}

void OnNextButtonClick() {
    if (!PlayingTabSelected())
        return;
    Timer("时钟_播放进度").SetPeriod(0);
    Timer("时钟_歌词").SetPeriod(0);
    const int count = SongList().ItemCount();
    // Wraps at the end: with 5 rows and song 5 current, song 1 starts. An empty list also asks for
    // 1, which PlaySongListItem turns down unless the list's hashes hold an entry.
    PlaySongListItem(G().gCurrentSongIndex + 1 > count ? 1 : G().gCurrentSongIndex + 1);
    ScrollSongListToCurrent();
}

void OnLikeButtonClick() {
    // A negative length is taken as no song loaded.
    if (Audio().GetLength(G().gMusicStream) < 0) {
        kit::MessageBox("", kNothingPlaying);
        return;
    }
    OnAddToFavouritesMenuClick();
}

void OnPlayModeButtonClick() {
    kit::GroupBox& popup = Main().Get<kit::GroupBox>(kModePopup);
    // The mode button toggles the pop-up; a second click only hides it.
    if (popup.Visible()) {
        popup.SetVisible(false);
        return;
    }
    // The pop-up lies over the effect board.
    popup.BringToFront();
    popup.SetVisible(true);
    popup.Redraw();
    // While the pop-up is open, every mode button shows its white picture; SelectMode later sets
    // only the mode button's picture.
    for (const Mode& mode : kModes)
        Button(mode.button).SetPicture(ReadSkinPicture(std::string(mode.text) + "白.png"));
}

void SelectModeSinglePlay() {
    SelectMode(0);
}
void SelectModeRepeatOne() {
    SelectMode(1);
}
void SelectModeSequential() {
    SelectMode(2);
}
void SelectModeListLoop() {
    SelectMode(3);
}
void SelectModeShuffle() {
    SelectMode(4);
}
