#pragma once
// The player's global state: one object, created by InitGlobals and released by ReleaseGlobals, read and
// written on the window thread by every handler. Tests build it afresh with the same two calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/kit/picture_group.h"
#include "services/audio_engine/audio_engine.h"
#include "services/desktop_lyrics/desktop_lyrics_window.h"

class MainWindow;
class SettingsWindow;
class SkinWindow;
class SplashWindow;

// What the audio layer fills for one output device.
struct DeviceInfo {
    std::string name;
    std::string driver;
    std::uint32_t flags = 0;
};

struct PlayerGlobals {
    std::unique_ptr<AudioEngine> gAudioEngine = std::make_unique<AudioEngine>();
    // The desktop lyrics: the object lives for the whole run, its window only while they are on.
    std::unique_ptr<DesktopLyricsWindow> gDesktopLyrics = std::make_unique<DesktopLyricsWindow>();

    HSTREAM gMusicStream = 0;
    HSTREAM gEffectStream = 0;
    std::int64_t gStreamLengthBytes = 0;
    std::string gCurrentStreamUrl;
    int gCurrentSongIndex = 0;
    std::string gCurrentSongName;
    std::string gCurrentSongHash;
    // The hash of the song that plays, set by its start. A right click makes another entry the current one
    // (gCurrentSongIndex, gCurrentSongHash) without playing it; the lyrics, picture and download of the
    // playing song follow this hash, under gCurrentSongName.
    std::string gPlayingSongHash;
    std::string gPlayMode;
    // Counts song starts; a start that let messages run goes on only while it is still the latest.
    int gSongStarts = 0;
    // The progress slider's position at the last seek (0 before the first).
    int gPreviousSeekPosition = 0;
    std::vector<std::string> gDefaultListHashes;
    std::vector<std::string> gDefaultListNames;
    std::vector<std::string> gFavouriteHashes;
    std::vector<std::string> gFavouriteNames;
    int gOpenTreeNode = 0;
    // The list files that were there at start but could not be read: no save of this run writes over them.
    std::vector<std::string> gListFilesLeftAlone;
    std::vector<std::string> gSearchResultHashes;
    std::string gSearchPageSize;
    // True while the last row of the result list is the count row that closes a search.
    bool gSearchHasTrailer = false;
    int gChosenResultRow = 0;
    std::string gChosenDisplayName;
    std::string gMenuSinger;
    std::string gMenuSongName;
    int gMenuSongIndex = 0;
    std::string gDownloadUrl;
    // Set when the shut-down starts: there is no way back, and nothing may run it a second time.
    bool gShuttingDown = false;
    std::string gEffectCategory;
    std::vector<std::string> gEffectPadFiles;
    int gLastPadCount = 0;
    // Counts pad clicks and stops; a pad click that lets messages run goes on only while it is the latest.
    int gEffectPadActions = 0;
    std::string gMenuPadFile;
    std::string gMenuPadName;
    std::string gMenuPadFileToDelete;
    std::vector<std::string> gLyricTimeKeys;
    std::vector<std::string> gLyricTexts;
    std::string gLyricCursorKey;
    std::string gLyricParsedKey;
    std::string gLyricKeyList;
    // The current line of the parsed lyrics, from 1.
    int gLyricCursor = 1;
    // Moves on with every lyric-state reset; the lyrics timer parses again when it differs from the one of
    // its last parse, or when the loaded lyrics text differs from the one it parsed.
    int gLyricsGeneration = 0;
    int gLyricParsedGeneration = 0;
    std::string gLyricParsedText;
    std::string gLyricsFolder;
    std::string gLyricsFileText;
    std::vector<std::string> gLyricsFileLines;
    std::vector<std::string> gSongDataFields = std::vector<std::string>(10);
    int gDeviceCounter = 0;
    DeviceInfo gDeviceInfo;
    std::string gVersionPageText;
    std::string gLocalVersion;
    std::vector<std::string> gVersionFields;
    kit::PictureGroup gListImages;
    kit::PictureGroup gPlaceholderImages;
    kit::PictureGroup gResultImages;
    kit::PictureGroup gFreshResultImages;

    // The windows: the splash lives through the start-up, the main window for the whole run.
    std::unique_ptr<SplashWindow> gSplashWindow;
    std::unique_ptr<MainWindow> gMainWindow;
    // The settings and skin windows while one is open (each modal over the main window).
    std::unique_ptr<SettingsWindow> gSettingsWindow;
    std::unique_ptr<SkinWindow> gSkinWindow;
    // The user actions that make the window wait for the network, nested, and the windows asked for
    // meanwhile, opened once the last of them ends.
    int gRunningUserActions = 0;
    std::vector<void (*)()> gWindowsAfterUserActions;

    PlayerGlobals();
    ~PlayerGlobals();
};

// Creates the global state (called once, first; a second call starts afresh).
void InitGlobals();
// The exit routine: releases the global state.
void ReleaseGlobals();
// The global state; InitGlobals must have run.
PlayerGlobals& G();
bool GlobalsExist();
