#include "player/skin_window/skin_window.h"

#include <string>

#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "platform/kit/tooltip.h"
#include "player/globals.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/main_window.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/skin_pictures.h"
#include "player/main_window/startup.h"
#include "player/player_files.h"
#include "player/skin_window/skin_hover.h"
#include "services/config/configuration.h"

namespace {

// Which set of button pictures a look takes: the light files ("白") or the dark ones ("黑").
enum class Shade { Light, Dark };

const char* Suffix(Shade shade) {
    return shade == Shade::Light ? "白.png" : "黑.png";
}

const char* const kPlayModes[] = {"单曲播放", "单曲循环", "顺序播放", "列表循环", "随机播放"};

kit::SuperButton& MainButton(const char* name) {
    return Main().Get<kit::SuperButton>(name);
}

// A transport button as the start-up sets it: no caption, the picture filling it.
void SetTransportPicture(const char* button, const std::string& picture) {
    kit::SuperButton& control = MainButton(button);
    control.SetCaption("");
    control.SetIconSwitch(false);
    control.SetPicture(ReadSkinPicture(picture));
}

void SetPlayButtonPicture(Shade shade) {
    const bool playing = G().gAudioEngine->IsActive(G().gMusicStream) == 1;
    SetTransportPicture("超级按钮_播放", std::string(playing ? "暂停" : "播放") + Suffix(shade));
}

// The like button turns from the other look's picture only, so the red heart of a favourite stays.
void SetLikePicture(Shade shade) {
    const std::string other = ReadSkinPicture(shade == Shade::Light ? "喜欢黑.png" : "喜欢白.png");
    kit::SuperButton& like = MainButton("超级按钮_喜欢");
    if (like.Picture() == other) {
        like.SetPicture(ReadSkinPicture(std::string("喜欢") + Suffix(shade)));
    }
}

void SetLyricsPicture(Shade shade) {
    const std::string state =
        ReadConfiguration(kConfigFile, config::kDesktopLyricsSection, config::kDesktopLyricsKey);
    if (state == "词显" || state == "词禁") {
        MainButton("超级按钮_歌词").SetPicture(ReadSkinPicture(state + Suffix(shade)));
    }
}

// The mode in force (what a finished song does now), not the one stored at the last exit.
void SetPlayModePicture(Shade shade) {
    for (const char* mode : kPlayModes) {
        if (G().gPlayMode == mode) {
            MainButton("超级按钮_播放模式").SetPicture(ReadSkinPicture(std::string(mode) + Suffix(shade)));
            return;
        }
    }
}

// The song label's and the stop button's text colour (a Windows colour value).
void SetTextColours(int colorRef) {
    Main().Get<kit::Label>("标签_歌曲名").SetTextColour(ArgbFromColorRef(colorRef));
    MainButton("超级按钮_停止").SetTextColour(ArgbFromColorRef(colorRef));
}

void SetSlider(const char* name, int position) {
    kit::Slider& slider = Skins().Get<kit::Slider>(name);
    slider.SetPosition(position);
    slider.SetFilledValue(slider.Position());
}

std::string ColourText(std::uint32_t argb) {
    return std::to_string(static_cast<int>(argb));
}

}  // namespace

SkinWindow::SkinWindow() : window_(SkinWindowForm()) {
    window_.Skin().SetCaptionButtons({{"关闭", kit::SkinControl::CaptionRole::Close}});
    Get<kit::Slider>("滑块条EX1").SetMaximum(255);
    Get<kit::Slider>("滑块条EX2").SetMaximum(255);
    AttachHandlers();
}

bool SkinWindow::Load() {
    return window_.Load();
}

void SkinWindow::AttachHandlers() {
    window_.OnCreated(OnSkinWindowCreated);
    Get<kit::ColourPicker>("选色板EX1").On(kit::Event::Changed, [](const kit::EventArgs&) {
        OnColourPickerChanged();
    });
    Get<kit::Slider>("滑块条EX1").On(kit::Event::Changed, [](const kit::EventArgs&) {
        OnListAlphaSliderChanged();
    });
    Get<kit::Slider>("滑块条EX2").On(kit::Event::Changed, [](const kit::EventArgs&) {
        OnSkinAlphaSliderChanged();
    });
    const std::pair<const char*, void (*)()> clicks[] = {
        {"按钮EX2默认", ApplyDefaultSkin},
        {"按钮EX4全透明", ApplyTransparentSkin},
        {"按钮EX1自定义", OnCustomSkinButtonClick},
        {"按钮EX3退出", OnSkinExitButtonClick},
    };
    for (const auto& [name, handler] : clicks) {
        Get<kit::Button>(name).On(kit::Event::Click, [handler](const kit::EventArgs&) { handler(); });
    }
    AttachSkinHoverHandlers(window_);
}

void OpenSkinWindow() {
    if (G().gSkinWindow) {
        return;  // already open (its modal loop runs below this call)
    }
    G().gSkinWindow = std::make_unique<SkinWindow>();
    G().gSkinWindow->Window().LoadModal(&Main().Window());
    G().gSkinWindow.reset();
}

SkinWindow& Skins() {
    return *G().gSkinWindow;
}

void OnSkinWindowCreated() {
    kit::SetupTooltip(PlayerTooltipSettings());
    Skins().Window().SetTopMost(true);
    SetSlider("滑块条EX1", TextToInteger(ReadConfiguration(kConfigFile, config::kTransparencySection,
                                                           config::kPanelTransparencyKey, "255")));
    // The stored value is the window alpha (the slider's position + 50): the slider opens where it stood
    // when it set that alpha, so the next move changes the alpha by the move and not by 50 more.
    const int alpha = ClampWindowAlpha(TextToInteger(
        ReadConfiguration(kConfigFile, config::kTransparencySection, config::kWindowAlphaKey, "255")));
    SetSlider("滑块条EX2", alpha - kLowestWindowAlpha);
}

void OnColourPickerChanged() {
    const std::uint32_t colour = Skins().Get<kit::ColourPicker>("选色板EX1").Colour();
    ApplyColourLook(colour);
    const int value = static_cast<int>(colour);
    SetDesktopLyricsNormalColours(value, value, 0, 1);
    SetDesktopLyricsHighlightColours(value, value, 0, 1);
    StoreSetting(config::kSkinSection, config::kBackgroundColourKey, ColourText(colour));
    ForgetSetting(config::kSkinSection, config::kSkinPictureKey);
    StoreSetting(config::kSkinSection, config::kLyricsColourKey, ColourText(colour));
}

void OnListAlphaSliderChanged() {
    const int position = Skins().Get<kit::Slider>("滑块条EX1").Position();
    ApplyPanelTransparency(position);
    Skins().Get<kit::Slider>("滑块条EX1").SetFilledValue(position);
    kit::EditBox& line = Main().Get<kit::EditBox>("编辑框EX7");
    if (position < 100) {
        line.SetTextColour(ArgbFromColorRef(0xFFFFFF));
    } else if (position > 100) {
        line.SetTextColour(ArgbFromColorRef(255));
    }
    StoreSetting(config::kTransparencySection, config::kPanelTransparencyKey, std::to_string(position));
}

void OnSkinAlphaSliderChanged() {
    const int position = Skins().Get<kit::Slider>("滑块条EX2").Position();
    // Positions above 205 would give more than the 255 an alpha can be: applied and stored as 255.
    const int alpha = ClampWindowAlpha(position + kLowestWindowAlpha);
    ApplyWindowAlpha(alpha);
    Skins().Get<kit::Slider>("滑块条EX2").SetFilledValue(position);
    Main().Get<kit::EditBox>("编辑框_搜索").SetTransparency(alpha);
    StoreSetting(config::kTransparencySection, config::kWindowAlphaKey, std::to_string(alpha));
}

void ApplyDefaultSkin() {
    Main().Window().SetTopMost(false);
    kit::ColourPicker& picker = Skins().Get<kit::ColourPicker>("选色板EX1");
    picker.SetColour(kDefaultSkinColour);
    ApplyColourLook(kDefaultSkinColour);
    ApplyPanelTransparency(255);
    ApplyWindowAlpha(255);
    SetSlider("滑块条EX1", 255);
    SetSlider("滑块条EX2", 255);

    kit::SuperButton& play = MainButton("超级按钮_播放");
    play.SetCaption("");
    play.SetIconSwitch(false);
    Main().Window().SetFrameIcon(ReadSkinPicture("启动图片\\logo\\小白.ico"));
    SetPlayButtonPicture(Shade::Light);
    SetTransportPicture("超级按钮_下一曲", "下一曲白.png");
    SetTransportPicture("超级按钮_上一曲", "上一曲白.png");
    SetTransportPicture("超级按钮_音量", "音量白.png");
    MainButton("超级按钮_下载").SetPicture(ReadSkinPicture("下载白.png"));
    SetLikePicture(Shade::Light);
    SetLyricsPicture(Shade::Light);
    SetPlayModePicture(Shade::Light);
    SetTextColours(0xFFFFFF);
    Main().Get<kit::IconList>("图标列表框_歌曲列表").SetScrollBarMode(2);

    const int colour = static_cast<int>(picker.Colour());
    SetDesktopLyricsNormalColours(kDefaultLyricsColour, kDefaultLyricsColour, 0, 1);
    SetDesktopLyricsHighlightColours(colour, colour, 0, 1);

    StoreSetting(config::kSkinSection, config::kBackgroundColourKey, ColourText(picker.Colour()));
    StoreSetting(config::kSkinSection, config::kLyricsColourKey, std::to_string(kDefaultLyricsColour));
    ForgetSetting(config::kSkinSection, config::kSkinPictureKey);
    ForgetSetting(config::kTransparencySection, config::kPanelTransparencyKey);
    ForgetSetting(config::kTransparencySection, config::kWindowAlphaKey);
}

void ApplyTransparentSkin() {
    ApplyDefaultSkin();
    ApplyPanelTransparency(0);
    kit::SkinControl& skin = Main().Window().Skin();
    skin.SetLook(5);
    skin.SetBackgroundPicture(std::string(4, '\0'));
    SetSlider("滑块条EX1", 0);
    kit::Window& window = Main().Window();
    window.Move(kit::ScreenSize().width - window.Width(), 20);
    SetPlayButtonPicture(Shade::Dark);
    SetTransportPicture("超级按钮_下一曲", "下一曲黑.png");
    SetTransportPicture("超级按钮_上一曲", "上一曲黑.png");
    window.SetFrameIcon(ReadSkinPicture("启动图片\\logo\\小蓝.ico"));
    MainButton("超级按钮_下载").SetPicture(ReadSkinPicture("下载黑.png"));
    SetTransportPicture("超级按钮_音量", "音量黑.png");
    SetLikePicture(Shade::Dark);
    SetLyricsPicture(Shade::Dark);
    SetPlayModePicture(Shade::Dark);
    SetTextColours(0);
    Main().Get<kit::IconList>("图标列表框_歌曲列表").SetScrollBarMode(1);
    window.SetTopMost(true);
    // A dialog stays above the window it is modal over; the main window just came to the top, so the skin
    // window (and its "应用并退出") is put back above it.
    Skins().Window().SetTopMost(true);
}

void OnCustomSkinButtonClick() {
    SkinWindow& skins = Skins();
    kit::FileDialogOptions options;
    options.filter = "所有文件|*.*";
    options.folder = skins.dialogFolder;
    const std::vector<std::string> chosen = kit::OpenFileDialog(options);
    if (chosen.empty()) {
        return;
    }
    skins.dialogFolder = kit::DesktopFolder();
    // A file that cannot be the background (not a regular file, over 64 MiB, not a picture, or a name the
    // configuration cannot hold) changes nothing, so neither the window nor the next start loses its look.
    const std::string& path = chosen.front();
    std::string picture = path.find_first_of(std::string("\r\n\0", 3)) == std::string::npos
                              ? ReadBackgroundPicture(path)
                              : std::string();
    if (picture.empty()) {
        kit::MessageBox("", "          这个文件不能用作皮肤图片", {"确定"}, 5000);
        return;
    }
    ApplyPictureLook(std::move(picture));
    StoreSetting(config::kSkinSection, config::kSkinPictureKey, path);
}

void OnSkinExitButtonClick() {
    Skins().Window().Destroy();
}
