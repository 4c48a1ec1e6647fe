// The progress timer with the end-of-song rule of each play mode, seeking with the progress slider, and the
// volume slider with its pop-up.
#include "platform/kit/runtime.h"
#include "player/globals.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/main_window.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/playback.h"
#include "player/main_window/skin_pictures.h"
#include "player/main_window/user_action.h"
#include "player/player_files.h"
#include "services/config/configuration.h"
#include "services/music/music_client.h"

namespace {

AudioEngine& Audio() {
    return *G().gAudioEngine;
}
kit::Slider& ProgressSlider() {
    return Main().Get<kit::Slider>("滑块条_音乐进度");
}
kit::Slider& VolumeSlider() {
    return Main().Get<kit::Slider>("滑块条_音量");
}

// Stores the slider position as decimal text under the volume key, the same key ApplyVolume reads
// back at start-up.
void StoreVolume() {
    WriteConfiguration(kConfigFile, config::kVolumeSection, config::kVolumeKey,
                       std::to_string(VolumeSlider().Position()));
}

}  // namespace

// Touches no control and no global; OnProgressTimer carries out the step it returns.
EndOfSongStep EndOfSongRule(const std::string& mode, int currentIndex, int itemCount,
                            const std::function<int(int, int)>& draw) {
    using Action = EndOfSongStep::Action;
    // True only when the current index is at or past the count. At index 5 of 5, 6 > 5, so
    // sequential stops and list loop goes back to item 1; at index 4 of 5, item 5 plays.
    const bool pastLast = currentIndex + 1 > itemCount;
    if (mode == "单曲播放")
        return {Action::StopAndFree, 0, false};
    if (mode == "单曲循环")
        return {Action::Play, currentIndex, true};
    if (mode == "顺序播放")
        return pastLast ? EndOfSongStep{Action::Stop, 0, false}
                        : EndOfSongStep{Action::Play, currentIndex + 1, true};
    if (mode == "列表循环")
        return {Action::Play, pastLast ? 1 : currentIndex + 1, true};
    if (mode == "随机播放") {
        // An empty song list has nothing to draw from.
        if (itemCount < 1)
            return {Action::Nothing, 0, true};
        // The draw is asked for a pick between 1 and the item count. An unknown mode falls to the
        // Nothing step below, which still scrolls.
        return {Action::Play, draw(1, itemCount), true};
    }
    return {Action::Nothing, 0, true};
}

// Each tick shows the song name, position and length and moves the slider. When the position text
// equals the length text, the song counts as ended: the timer period drops to 0, the label shows
// AdvertisingLine, and EndOfSongRule's step is carried out.
void OnProgressTimer() {
    const HSTREAM stream = G().gMusicStream;
    kit::Label& label = Main().Get<kit::Label>("标签_歌曲名");
    label.SetCaption(G().gCurrentSongName + "      " + Audio().PositionText(stream) + "/" +
                     Audio().LengthText(stream));
    const std::int64_t length = G().gStreamLengthBytes;
    // A length of 4,000,000 bytes at position 1,000,000 gives 25; a zero length gives 0 instead of
    // dividing by zero.
    const int percent = length > 0 ? static_cast<int>(Audio().GetPosition(stream) * 100 / length) : 0;
    ProgressSlider().SetPosition(percent);
    ProgressSlider().SetFilledValue(percent);
    if (Audio().PositionText(stream) != Audio().LengthText(stream))
        return;

    Main().Get<kit::Timer>("时钟_播放进度").SetPeriod(0);
    ProgressSlider().SetPosition(0);
    ProgressSlider().SetFilledValue(0);
    label.SetCaption(AdvertisingLine());
    // Look 5 takes the 黑 play picture, and any other look the 白 one.
    const int look = Main().Window().Skin().Look();
    Main()
        .Get<kit::SuperButton>("超级按钮_播放")
        .SetPicture(ReadSkinPicture(look == 5 ? "播放黑.png" : "播放白.png"));

    const int items = Main().Get<kit::IconList>("图标列表框_歌曲列表").ItemCount();
    const EndOfSongStep step =
        EndOfSongRule(G().gPlayMode, G().gCurrentSongIndex, items, [](int low, int high) {
            kit::Randomize(kit::TickCount());
            return kit::Random(low, high);
        });
    switch (step.action) {
        case EndOfSongStep::Action::StopAndFree:
            Audio().Stop(stream);
            Audio().FreeStream(stream);
            break;
        case EndOfSongStep::Action::Stop:
            Audio().Stop(stream);
            break;
        case EndOfSongStep::Action::Play:
            // Only shuffle writes the drawn index back to gCurrentSongIndex here before playing
            // it.
            if (G().gPlayMode == "随机播放")
                G().gCurrentSongIndex = step.index;
            PlaySongListItem(step.index);
            break;
        case EndOfSongStep::Action::Nothing:
            break;
    }
    if (step.scroll)
        ScrollSongListToCurrent();
}

void OnProgressSliderChanged() {
    kit::Slider& slider = ProgressSlider();
    ResetLyricState();
    const int position = slider.Position();
    // Lyrics are reloaded only on a forward move from a non-zero earlier position, while the lyric
    // state is reset on every move.
    if (G().gPreviousSeekPosition != 0 && G().gPreviousSeekPosition < position) {
        Main().Get<kit::Timer>("时钟_歌词").SetPeriod(0);
        const UserAction action;
        LoadLyrics();
    }
    slider.SetFilledValue(position);
    const int maximum = slider.Maximum();
    // Byte target = length × position / maximum: 4,000,000 bytes at 50 of 100 seeks to 2,000,000.
    // A zero maximum skips the seek.
    if (maximum > 0)
        Audio().SetPosition(G().gMusicStream, G().gStreamLengthBytes * position / maximum);
    G().gPreviousSeekPosition = position;
}

void OnVolumeButtonClick() {
    kit::Slider& slider = VolumeSlider();
    // The pop-up slider lies over the effect board.
    slider.BringToFront();
    slider.SetVisible(true);
    slider.SetFilledValue(slider.Position());
}

void OnVolumeSliderChanged() {
    // The slider runs inverted: position 0 gives music volume 1.0 and position 100 gives 0. The
    // effect stream gets 0.10 more, so position 30 gives 0.70 and 0.80.
    Audio().SetVolume(G().gEffectStream, static_cast<float>(100 - VolumeSlider().Position() + 10) * 0.01f);
    Audio().SetVolume(G().gMusicStream, static_cast<float>(100 - VolumeSlider().Position()) * 0.01f);
    VolumeSlider().SetFilledValue(VolumeSlider().Position());
    kit::DoEvents();
    StoreVolume();
}

void OnVolumeSliderMouseLeave() {
    Main().Window().SetMousePointer(kit::Pointer::Arrow);
    VolumeSlider().SetVisible(false);
    StoreVolume();
    kit::DoEvents();
}
