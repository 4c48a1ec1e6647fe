/*
 * Hover feedback for the main window: AttachHoverHandlers hands a static table of control names
 * with their enter and leave handlers, plus the caption-button handler, to AttachHoverBindings.
 * Most enter handlers go through Enter with a fixed hint, and most leave handlers go through
 * Leave; both pass the main window to the shared hint helpers. The play and desktop-lyrics buttons
 * instead choose their hint from the button's current picture through HintByPicture, which
 * compares the button's bytes with skin files read at hover time. The search box and the progress
 * slider set the pointer or the tooltip directly.
 */
#include "player/main_window/hover_feedback.h"

#include "platform/kit/runtime.h"
#include "platform/kit/tooltip.h"
#include "platform/kit/window.h"
#include "player/hover_hints.h"
#include "player/main_window/main_window.h"
#include "player/main_window/skin_pictures.h"

namespace {

void SetPointer(kit::Pointer pointer) {
    Main().Window().SetMousePointer(pointer);
}

void Enter(std::string_view text) {
    EnterWithHint(Main().Window(), text);
}

void Leave() {
    LeaveWithHint(Main().Window());
}

// A picture-state hint is shown only when the picture is one of its group's.
void PopupHint(const std::string& text) {
    if (!text.empty()) {
        PopupHintBelowPointer(text);
    }
}

// The bytes of the named super button's current picture, which HintByPicture compares with skin
// files.
std::string ButtonPicture(std::string_view name) {
    return Main().Get<kit::SuperButton>(name).Picture();
}

}  // namespace

std::string HintByPicture(const std::string& picture, const std::vector<PictureHint>& hints) {
    // Returning before any read keeps an empty picture from matching a file that reads back empty.
    if (picture.empty()) {
        return {};
    }
    // Groups and files are tried in the given order, and every call reads each file again. For the
    // play button showing 暂停黑.png, the three play files and 暂停白.png are read and compared before
    // 暂停黑.png matches and "暂停" is returned: five reads in all.
    for (const PictureHint& hint : hints) {
        for (const std::string& file : hint.files) {
            if (ReadSkinPicture(file) == picture) {
                return hint.text;
            }
        }
    }
    return {};
}

void OnPrevButtonMouseEnter() {
    Enter("上一曲");
}
void OnPrevButtonMouseLeave() {
    Leave();
}

// The button shows the light or the dark picture of the look, or the plain one; each of them names the state.
void OnPlayButtonMouseEnter() {
    SetPointer(kit::Pointer::Hand);
    // The hint is popped directly rather than through Enter, because its text depends on the
    // picture; a picture outside both groups shows no hint.
    PopupHint(HintByPicture(ButtonPicture("超级按钮_播放"),
                            {{{"播放白.png", "播放黑.png", "播放(1).png"}, "播放"},
                             {{"暂停白.png", "暂停黑.png", "暂停(1).png"}, "暂停"}}));
}
void OnPlayButtonMouseLeave() {
    Leave();
}

void OnNextButtonMouseEnter() {
    Enter("下一曲");
}
void OnNextButtonMouseLeave() {
    Leave();
}

void OnLikeButtonMouseEnter() {
    Enter("我喜欢");
}
void OnLikeButtonMouseLeave() {
    Leave();
}

void OnDownloadButtonMouseEnter() {
    Enter("下载");
}
void OnDownloadButtonMouseLeave() {
    Leave();
}

void OnDesktopLyricsButtonMouseEnter() {
    // Which group matches depends on the picture the lyrics click handler last set from its 词禁 or
    // 词显 base: 词禁 pictures give 关闭桌面歌词 and 词显 pictures give 打开桌面歌词.
    PopupHint(HintByPicture(ButtonPicture("超级按钮_歌词"),
                            {{{"词禁白.png", "词禁黑.png", "词禁.png"}, "关闭桌面歌词"},
                             {{"词显白.png", "词显黑.png", "词显.png"}, "打开桌面歌词"}}));
    SetPointer(kit::Pointer::Hand);
}
void OnDesktopLyricsButtonMouseLeave() {
    Leave();
}

void OnPlayModeButtonMouseEnter() {
    Enter("播放模式");
}
void OnPlayModeButtonMouseLeave() {
    Leave();
}

void OnVolumeButtonMouseEnter() {
    Enter("音量调节");
}
void OnVolumeButtonMouseLeave() {
    Leave();
}

void OnProgressSliderMouseEnter() {
    Enter("拖动圆点调整播放进度");
}
// The hint stays up after the pointer has left the slider.
void OnProgressSliderMouseLeave() {
    SetPointer(kit::Pointer::Arrow);
}

// The volume slider is bound with no leave handler, so nothing in this file restores the pointer
// or closes its hint when the pointer leaves it.
void OnVolumeSliderMouseEnter() {
    Enter("上下拉动圆点调节音量");
}

void OnStopEffectButtonMouseEnter() {
    Enter("停止播放音效");
}
void OnStopEffectButtonMouseLeave() {
    Leave();
}

void OnSearchBoxMouseEnter() {
    // The text cursor replaces the hand here, and the hint goes straight to the tooltip rather
    // than through Enter.
    SetPointer(kit::Pointer::Text);
    PopupHintBelowPointer("输入歌曲或歌手关键词 或是点击搜索即可");
}
void OnSearchBoxMouseLeave() {
    Leave();
}

void OnSearchButtonMouseEnter() {
    Enter("搜索");
}
void OnSearchButtonMouseLeave() {
    Leave();
}

void OnPlaylistTabMouseEnter() {
    Enter("播放列表");
}
void OnPlaylistTabMouseLeave() {
    Leave();
}

void OnDownloadListTabMouseEnter() {
    Enter("下载列表");
}
void OnDownloadListTabMouseLeave() {
    Leave();
}

void OnFullLyricsTabMouseEnter() {
    Enter("完整歌词");
}
void OnFullLyricsTabMouseLeave() {
    Leave();
}

void OnMusicTabMouseEnter() {
    Enter("音乐搜索");
}
void OnMusicTabMouseLeave() {
    Leave();
}

void OnEffectsTabMouseEnter() {
    Enter("音效列表");
}
void OnEffectsTabMouseLeave() {
    Leave();
}

void OnHotEffectsButtonMouseEnter() {
    Enter("主播常用的音效");
}
void OnHotEffectsButtonMouseLeave() {
    Leave();
}

void OnMoodEffectsButtonMouseEnter() {
    Enter("烘托气氛的音效");
}
void OnMoodEffectsButtonMouseLeave() {
    Leave();
}

void OnCuteEffectsButtonMouseEnter() {
    Enter("全是萝莉的声音");
}
void OnCuteEffectsButtonMouseLeave() {
    Leave();
}

void OnGirlEffectsButtonMouseEnter() {
    Enter("全是少女的声音");
}
void OnGirlEffectsButtonMouseLeave() {
    Leave();
}

void OnScumbagEffectsButtonMouseEnter() {
    Enter("一个渣男的素养");
}
void OnScumbagEffectsButtonMouseLeave() {
    Leave();
}

void OnCustomEffectsButtonMouseEnter() {
    Enter("这是给你的自定义列表");
}
void OnCustomEffectsButtonMouseLeave() {
    Leave();
}

void OnMainCaptionButtonHover(int index) {
    static const char* const kNames[] = {"皮肤", "设置", "最小化", "关闭"};
    // Any index outside 1 to 4, including the values below 1 sent when the pointer is on no
    // caption button, closes the tooltip instead of indexing the table.
    if (index < 1 || index > 4) {
        kit::CloseTooltip();
        return;
    }
    // Indices count from 1, so index 3 reads kNames[2], 最小化.
    PopupHintBelowPointer(kNames[index - 1], 16);
}

void AttachHoverHandlers(kit::Window& window) {
    // Static, so the table outlives this call. Each row names a control, its enter handler and its
    // leave handler; the volume slider's leave handler is nullptr.
    static const HoverBinding kBindings[] = {
        {"超级按钮_上一曲", OnPrevButtonMouseEnter, OnPrevButtonMouseLeave},
        {"超级按钮_播放", OnPlayButtonMouseEnter, OnPlayButtonMouseLeave},
        {"超级按钮_下一曲", OnNextButtonMouseEnter, OnNextButtonMouseLeave},
        {"超级按钮_喜欢", OnLikeButtonMouseEnter, OnLikeButtonMouseLeave},
        {"超级按钮_下载", OnDownloadButtonMouseEnter, OnDownloadButtonMouseLeave},
        {"超级按钮_歌词", OnDesktopLyricsButtonMouseEnter, OnDesktopLyricsButtonMouseLeave},
        {"超级按钮_播放模式", OnPlayModeButtonMouseEnter, OnPlayModeButtonMouseLeave},
        {"超级按钮_音量", OnVolumeButtonMouseEnter, OnVolumeButtonMouseLeave},
        {"滑块条_音乐进度", OnProgressSliderMouseEnter, OnProgressSliderMouseLeave},
        {"滑块条_音量", OnVolumeSliderMouseEnter, nullptr},
        {"超级按钮_停止", OnStopEffectButtonMouseEnter, OnStopEffectButtonMouseLeave},
        {"编辑框_搜索", OnSearchBoxMouseEnter, OnSearchBoxMouseLeave},
        {"超级按钮_搜索", OnSearchButtonMouseEnter, OnSearchButtonMouseLeave},
        {"超级按钮_播放列表", OnPlaylistTabMouseEnter, OnPlaylistTabMouseLeave},
        {"超级按钮_下载列表", OnDownloadListTabMouseEnter, OnDownloadListTabMouseLeave},
        {"超级按钮_完整歌词", OnFullLyricsTabMouseEnter, OnFullLyricsTabMouseLeave},
        {"超级按钮_音乐", OnMusicTabMouseEnter, OnMusicTabMouseLeave},
        {"超级按钮_音效", OnEffectsTabMouseEnter, OnEffectsTabMouseLeave},
        {"超级按钮_热门", OnHotEffectsButtonMouseEnter, OnHotEffectsButtonMouseLeave},
        {"超级按钮_气氛", OnMoodEffectsButtonMouseEnter, OnMoodEffectsButtonMouseLeave},
        {"超级按钮_萝莉", OnCuteEffectsButtonMouseEnter, OnCuteEffectsButtonMouseLeave},
        {"超级按钮_少女", OnGirlEffectsButtonMouseEnter, OnGirlEffectsButtonMouseLeave},
        {"超级按钮_渣男", OnScumbagEffectsButtonMouseEnter, OnScumbagEffectsButtonMouseLeave},
        {"超级按钮_自定义", OnCustomEffectsButtonMouseEnter, OnCustomEffectsButtonMouseLeave},
    };
    AttachHoverBindings(window, kBindings, OnMainCaptionButtonHover);
}
