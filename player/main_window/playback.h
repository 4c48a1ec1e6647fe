#pragma once
// The road of a song in the main window: playing an entry of the open play list, the stop of the old song,
// the per-song buttons, the web stream, play and pause, previous and next, like, and the play-mode pop-up
// with its five modes; then the progress timer with the end-of-song rule of each mode, seeking with the
// progress slider and the volume slider. Everything runs on the window thread.
#include <functional>
#include <string>

namespace kit {
class Window;
}

// Binds the playback controls of the main window to the handlers below and connects the music-service
// client to the player's state and controls.
void AttachPlaybackHandlers(kit::Window& window);
void ConnectMusicClient();

// Plays item `index` (from 1) of the song list: the entry of the open list (the default list unless the
// favourites are open). A start that another start overtakes while the play address is fetched gives up.
void PlaySongListItem(int index);
bool StopCurrentPlayback();
void RefreshNowPlayingState();
// Opens and plays the current entry's web stream. False when a later song start ran while the play address
// was fetched (this start then opens nothing).
bool OpenAndPlayCurrentSong();

void OnPlayButtonClick();
void OnPrevButtonClick();
void OnNextButtonClick();
void OnLikeButtonClick();
void OnPlayModeButtonClick();
void SelectModeSinglePlay();
void SelectModeRepeatOne();
void SelectModeSequential();
void SelectModeListLoop();
void SelectModeShuffle();

void OnProgressTimer();
void OnProgressSliderChanged();
void OnVolumeButtonClick();
void OnVolumeSliderChanged();
void OnVolumeSliderMouseLeave();

// What the end of a song leads to in a play mode, given the current index and the song list's item count.
struct EndOfSongStep {
    enum class Action {
        Nothing,      // no mode (or an unknown one): nothing plays
        StopAndFree,  // single play: the stream is stopped and freed
        Stop,         // sequential after the last item: stopped, not freed
        Play,         // play item `index`
    };
    Action action = Action::Nothing;
    int index = 0;
    bool scroll = false;  // scroll the song list to the current entry afterwards
    bool operator==(const EndOfSongStep&) const = default;
};
// `draw(low, high)` gives the random pick of the shuffle mode (only asked for when there are items).
EndOfSongStep EndOfSongRule(const std::string& mode, int currentIndex, int itemCount,
                            const std::function<int(int, int)>& draw);

// The now-playing label after the end of a song: the maker's name, two spaces, the maker's web address and
// the maker's offer.
std::string AdvertisingLine();
inline constexpr const char* kNoNetworkForSongs = "           网络未连接，无法播放网络歌曲";
inline constexpr const char* kNothingPlaying = "当前没有正在播放的歌曲";
