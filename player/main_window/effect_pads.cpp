#include "player/main_window/effect_pads.h"

#include <filesystem>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/files/files.h"
#include "platform/kit/runtime.h"
#include "platform/kit/tooltip.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/saved_settings.h"
#include "player/main_window/skin_pictures.h"
#include "services/dialogs/open_files_dialog.h"

namespace {

struct Category {
    const char* button;
    const char* folder;
};

const Category kCategories[] = {
    {"超级按钮_热门", "热门音效"}, {"超级按钮_气氛", "气氛音效"}, {"超级按钮_萝莉", "萝莉音效"},
    {"超级按钮_少女", "少女音效"}, {"超级按钮_渣男", "渣男音效"}, {"超级按钮_自定义", kCustomEffects},
};

constexpr const char* kGrid = "图标列表框_音效容器";
constexpr const char* kCustomButton = "超级按钮_自定义";
constexpr const char* kAddPadText = "+";
// The most an imported or copied clip may hold: an effect is a short sound, and the copy runs on the window
// thread. Larger files, and anything that is not a regular file, are not copied.
constexpr std::size_t kMaxClipBytes = 64u << 20;
constexpr const char* kPadPicture = "音效按钮.png";

kit::IconList& Grid() {
    return Main().Get<kit::IconList>(kGrid);
}

bool CustomSelected() {
    return Main().Get<kit::SuperButton>(kCustomButton).Selected();
}

std::string CategoryFolder(const std::string& category) {
    return "\\Sound\\" + category;
}

// A clip is a regular file; links and folders named like clips are no pads.
bool IsRegularFile(const std::string& gbkPath) {
    std::error_code ec;
    return std::filesystem::is_regular_file(
        std::filesystem::symlink_status(files::ToNativePath(gbkPath), ec));
}

void ShowCategory(const Category& chosen) {
    G().gEffectCategory = chosen.folder;
    FillEffectPads();
    for (const Category& category : kCategories) {
        Main().Get<kit::SuperButton>(category.button).SetSelected(&category == &chosen);
    }
}

const Category& CategoryOf(const char* folder) {
    for (const Category& category : kCategories) {
        if (std::string_view(category.folder) == folder) {
            return category;
        }
    }
    return kCategories[0];
}

// Every pad click and the stop button take the next number; a pad click that let messages run goes on only
// while its number is still the latest, so the latest click wins and a stop in between is kept.
int NextPadAction() {
    return ++G().gEffectPadActions;
}

}  // namespace

void AttachEffectBoardHandlers(kit::Window& window) {
    auto click = [&window](const char* name, void (*handler)()) {
        window.Get<kit::SuperButton>(name).On(kit::Event::Click,
                                              [handler](const kit::EventArgs&) { handler(); });
    };
    click("超级按钮_音效", OnEffectsTabClick);
    click("超级按钮_热门", OnHotEffectsButtonClick);
    click("超级按钮_气氛", OnMoodEffectsButtonClick);
    click("超级按钮_萝莉", OnCuteEffectsButtonClick);
    click("超级按钮_少女", OnGirlEffectsButtonClick);
    click("超级按钮_渣男", OnScumbagEffectsButtonClick);
    click("超级按钮_自定义", OnCustomEffectsButtonClick);
    click("超级按钮_停止", OnStopEffectButtonClick);
    kit::IconList& grid = window.Get<kit::IconList>(kGrid);
    grid.On(kit::Event::ItemClick, [](const kit::EventArgs& args) { OnEffectPadClick(args.index); });
    grid.On(kit::Event::ItemRightClick,
            [](const kit::EventArgs& args) { OnEffectPadRightClick(args.index, args.column); });
    grid.On(kit::Event::ItemHover, [](const kit::EventArgs& args) { OnEffectPadHover(args.index); });
    window.GetMenu("添加音效操作").OnItem("添加到自定义", OnAddToCustomMenuClick);
    window.GetMenu("删除操作").OnItem("删除此音效", OnDeleteEffectMenuClick);
    window.GetMenu("删除操作").OnItem("删除本列表所有音效", OnDeleteAllEffectsMenuClick);
}

void OnEffectsTabClick() {
    Main().Get<kit::SuperButton>("超级按钮_音效").SetSelected(true);
    Main().Get<kit::SuperButton>("超级按钮_音乐").SetSelected(false);
    LayoutEffectsArea();
}

void LayoutEffectsArea() {
    kit::GroupBox& area = Main().Get<kit::GroupBox>("分组框_底部");
    const int width = area.Width();
    const int height = area.Height();
    // The row of categories ends where the output-device list begins (it lies in the same band at the top
    // of the area), so neither covers the other and both take the mouse.
    const int deviceListLeft = Main().Get<kit::ComboBox>("组合框_播放通道").Left();
    const int rowWidth = deviceListLeft > 0 && deviceListLeft < width ? deviceListLeft : width;
    const double step = rowWidth / 6.0;
    double left = 0;
    for (const Category& category : kCategories) {
        kit::SuperButton& button = Main().Get<kit::SuperButton>(category.button);
        button.SetLeft(static_cast<int>(left));
        button.SetWidth(static_cast<int>(step));
        button.SetTop(0);
        left = static_cast<int>(left) + step;
    }
    for (const Category& category : kCategories) {
        Main().Get<kit::SuperButton>(category.button).SetVisible(true);
    }
    const int buttonHeight = Main().Get<kit::SuperButton>("超级按钮_热门").Height();
    Grid().Move(0, buttonHeight + 10, width, height - buttonHeight - 20);
    Main().Get<kit::MultiColumnList>("超级列表框_搜索结果").SetVisible(false);
    Grid().SetVisible(true);
    for (const Category& category : kCategories) {
        if (Main().Get<kit::SuperButton>(category.button).Selected()) {
            return;
        }
    }
    OnHotEffectsButtonClick();
}

void OnHotEffectsButtonClick() {
    ShowCategory(kCategories[0]);
}
void OnMoodEffectsButtonClick() {
    ShowCategory(kCategories[1]);
}
void OnCuteEffectsButtonClick() {
    ShowCategory(kCategories[2]);
}
void OnGirlEffectsButtonClick() {
    ShowCategory(kCategories[3]);
}
void OnScumbagEffectsButtonClick() {
    ShowCategory(kCategories[4]);
}
void OnCustomEffectsButtonClick() {
    if (!files::FolderExists(kCustomEffectsFolder)) {
        files::CreateFolder(kCustomEffectsFolder);
    }
    G().gEffectPadFiles.clear();
    Grid().DeleteAllItems();
    ShowCategory(kCategories[5]);
}

void FillEffectPads() {
    kit::IconList& grid = Grid();
    grid.DeleteAllItems();
    if (grid.ElementTemplateCount() == 0) {
        grid.AddElementTemplate(kit::IconList::ElementKind::Picture, 0, 0, 100, 25);
        grid.SetElementTemplateCentred(
            grid.AddElementTemplate(kit::IconList::ElementKind::Text, 0, 0, 100, 25), true);
    }
    grid.SetItemSize(100, 25);
    grid.SetItemSpacing(15, 10);
    const std::string picture = ReadSkinPicture(kPadPicture);
    grid.DeleteAllItems();
    grid.Redraw();
    G().gEffectPadFiles.clear();

    auto addPad = [&](const std::string& text) {
        const int item = grid.AddItem();
        grid.SetElementPicture(item, 1, picture);
        grid.SetElementText(item, 2, text);
    };
    const std::string folder = CategoryFolder(G().gEffectCategory);
    for (const std::string& name : files::ListFiles(folder + "\\*.mp3")) {
        const std::string path = folder + "\\" + name;
        if (name == "." || name == ".." || !IsRegularFile(path)) {
            continue;
        }
        addPad(StripExtension(name));
        G().gEffectPadFiles.push_back(path);
    }
    if (G().gEffectCategory == kCustomEffects) {
        addPad(kAddPadText);
    }
    grid.Redraw();
}

std::string FileNameOf(const std::string& path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t n = codepage::GbkCharLength(path, i);
        if (n == 1 && (path[i] == '\\' || path[i] == '/')) {
            start = i + 1;
        }
        i += n;
    }
    return path.substr(start);
}

std::string StripExtension(std::string_view name) {
    // "." is never the second byte of a GBK character, so the last one found is a real dot.
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

float EffectVolume(int sliderPosition) {
    return static_cast<float>((100 - sliderPosition) + 10) * 0.01f;
}

void OnEffectPadClick(int pad) {
    // Only a song that is stopped (or none) lets the device be set up again: a paused or buffering song
    // would end with it.
    if (G().gAudioEngine->IsActive(G().gMusicStream) == 0) {
        ApplyOutputDevice();
    }
    G().gLastPadCount = Grid().ItemCount();
    if (G().gEffectCategory == kCustomEffects && pad == Grid().ItemCount()) {
        ImportCustomEffects();
        return;
    }
    if (pad < 1 || pad > static_cast<int>(G().gEffectPadFiles.size())) {
        return;
    }
    const std::string clip = G().gEffectPadFiles[pad - 1];
    const int action = NextPadAction();
    G().gAudioEngine->Stop(G().gEffectStream);
    G().gAudioEngine->FreeStream(G().gEffectStream);
    kit::DoEvents();
    if (action != G().gEffectPadActions) {
        return;  // a later click or the stop button ran meanwhile
    }
    G().gEffectStream = G().gAudioEngine->CreateStream(clip);
    G().gAudioEngine->Play(G().gEffectStream, true);
    G().gAudioEngine->SetVolume(G().gEffectStream,
                                EffectVolume(Main().Get<kit::Slider>("滑块条_音量").Position()));
    kit::DoEvents();
}

void ImportCustomEffects() {
    if (!CustomSelected()) {
        return;
    }
    const std::string chosen =
        OpenFilesDialog(&Main().Window(), "请选择文件", "音频文件|*.mp3", kit::DesktopFolder());
    if (chosen.empty()) {
        return;
    }
    const std::vector<std::string> paths = gbk::Split(chosen, ";");
    kit::DoEvents();
    for (const std::string& path : paths) {
        // The name comes from outside: it stays one name inside the folder. The copy goes through a
        // temporary file, and a file imported onto itself stays as it is.
        files::CopyFile(path,
                        std::string(kCustomEffectsFolder) + "\\" + files::SafeFileName(FileNameOf(path)),
                        kMaxClipBytes);
    }
    kit::DoEvents();
    // The board shows the user's clips, so their button is the selected one (a category click may have run
    // while messages ran).
    ShowCategory(CategoryOf(kCustomEffects));
}

void OnEffectPadHover(int pad) {
    Main().Window().SetMousePointer(pad > 0 ? kit::Pointer::Hand : kit::Pointer::Arrow);
    if (!CustomSelected()) {
        return;
    }
    if (pad == Grid().ItemCount()) {
        const kit::Point mouse = kit::MousePosition();
        kit::PopupTooltip("单击添加你准备好的音效到列表", {mouse.x, mouse.y + 20});
    } else {
        kit::CloseTooltip();
    }
}

void OnEffectPadRightClick(int pad, int element) {
    if (Grid().ItemCount() <= 1) {
        return;
    }
    if (pad < 1 || pad > static_cast<int>(G().gEffectPadFiles.size())) {
        return;
    }
    G().gMenuPadFile = G().gEffectPadFiles[pad - 1];
    G().gMenuPadName = Grid().ElementText(pad, element);
    G().gMenuPadFileToDelete = G().gEffectPadFiles[pad - 1];
    const char* menu = CustomSelected() ? "删除操作" : "添加音效操作";
    Main().Window().GetMenu(menu).Popup(kit::MousePosition());
}

void OnAddToCustomMenuClick() {
    if (!files::FolderExists(kCustomEffectsFolder)) {
        files::CreateFolder(kCustomEffectsFolder);
    }
    files::CopyFile(G().gMenuPadFile,
                    std::string(kCustomEffectsFolder) + "\\" + files::SafeFileName(G().gMenuPadName + ".mp3"),
                    kMaxClipBytes);
}

void OnDeleteEffectMenuClick() {
    if (Grid().ItemCount() <= 1 || !CustomSelected()) {
        return;
    }
    files::DeleteFile(G().gMenuPadFileToDelete);
    FillEffectPads();
    if (Grid().ItemCount() == 0) {
        OnHotEffectsButtonClick();
    }
}

void OnDeleteAllEffectsMenuClick() {
    files::DeleteFolderTree(kCustomEffectsFolder);
    if (!files::FolderExists(kCustomEffectsFolder)) {
        files::CreateFolder(kCustomEffectsFolder);
    }
    FillEffectPads();
    if (Grid().ItemCount() == 0) {
        OnHotEffectsButtonClick();
    }
}

void OnStopEffectButtonClick() {
    NextPadAction();
    G().gAudioEngine->Stop(G().gEffectStream);
    G().gAudioEngine->FreeStream(G().gEffectStream);
}
