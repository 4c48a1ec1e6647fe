#include "player/main_window/song_list_menu.h"

#include <string>
#include <vector>

#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "platform/kit/window.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/online_search.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/skin_pictures.h"
#include "services/text/text_helpers.h"

namespace {

constexpr const char* kMenu = "列表歌曲操作";
constexpr const char* kSongList = "图标列表框_歌曲列表";
constexpr const char* kSeparator = " - ";
constexpr int kTextElement = 2;

kit::IconList& SongList() {
    return Main().Get<kit::IconList>(kSongList);
}

void SearchFor(const std::string& keyword) {
    Main().Get<kit::EditBox>("编辑框_搜索").SetCaption(keyword);
    OnSearchButtonClick();
}

}  // namespace

void AttachSongListMenuHandlers(kit::Window& window) {
    window.Get<kit::IconList>(kSongList).On(
        kit::Event::ItemRightClick, [](const kit::EventArgs& args) { OnSongListRightClick(args.index); });
    kit::Menu& menu = window.GetMenu(kMenu);
    menu.OnItem("删除", OnDeleteSongMenuClick);
    menu.OnItem("我喜欢", OnAddToFavouritesMenuClick);
    menu.OnItem("搜索1", OnSongListSearchSingerMenuClick);
    menu.OnItem("搜索2", OnSongListSearchSongNameMenuClick);
}

void OnSongListRightClick(int item) {
    // The menu acts on the list that is open, or on the default list when none is (as the playback does).
    OpenList open = ExpandedList();
    if (!open.hashes) {
        open = {&G().gDefaultListHashes, &G().gDefaultListNames, kDefaultListFile};
    }
    kit::IconList& list = SongList();
    // A placeholder of an empty list (or a click beside the items) is no entry: no menu, nothing remembered.
    if (item < 1 || item > list.ItemCount() || item > static_cast<int>(open.hashes->size())) {
        return;
    }
    const std::string name = list.ElementText(item, kTextElement);
    G().gMenuSinger = TextBeforeSeparator(name, kSeparator);
    G().gMenuSongName = TextAfterSeparator(name, kSeparator);
    kit::Menu& menu = Main().Window().GetMenu(kMenu);
    menu.SetItemCaption("删除", "删除 - " + name);
    menu.SetItemCaption("搜索1", "搜索 - " + G().gMenuSinger);
    menu.SetItemCaption("搜索2", "搜索 - " + G().gMenuSongName);
    G().gCurrentSongIndex = item;
    G().gChosenDisplayName = name;
    G().gCurrentSongHash = (*open.hashes)[item - 1];
    G().gMenuSongIndex = item;
    menu.Popup(kit::MousePosition());
}

void OnDeleteSongMenuClick() {
    kit::IconList& list = SongList();
    const OpenList open = ExpandedList();
    const int index = G().gMenuSongIndex;
    if (open.hashes && index >= 1 && index <= static_cast<int>(open.hashes->size())) {
        open.hashes->erase(open.hashes->begin() + (index - 1));
        if (index <= static_cast<int>(open.names->size())) {
            open.names->erase(open.names->begin() + (index - 1));
        }
    }
    list.DeleteItem(index);
    // Sized by the items left: one row less while the list fits, still at its cap while it scrolls.
    FitSongListToItems();
    if (open.file) {
        SavePlaylistFile(open.file);
    }
}

void OnAddToFavouritesMenuClick() {
    if (G().gCurrentSongHash.empty()) {
        kit::MessageBox(
            "Quorvel提示你",
            "恭喜你碰到了万中无一的绝世BUG 本次添加失败\r\n我们已经收集了这个错误信息，不会影响到你的"
            "使用\r\n当然你也可以找我们的工程师聊一聊");
        return;
    }
    if (G().gChosenDisplayName.empty()) {
        G().gChosenDisplayName = "Quorvel";
    }
    // The list in memory is the truth, also when its file is missing: a favourite is never added twice.
    for (const std::string& hash : G().gFavouriteHashes) {
        if (hash == G().gCurrentSongHash) {
            return;
        }
    }
    // The name stays one line of the list file.
    std::string name = G().gChosenDisplayName;
    for (char& c : name) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    G().gFavouriteHashes.push_back(G().gCurrentSongHash);
    G().gFavouriteNames.push_back(name);
    SavePlaylistFile(kFavouritesFile);
    Main().Get<kit::SuperButton>("超级按钮_喜欢").SetPicture(ReadSkinPicture("喜欢红.png"));
}

void OnSongListSearchSingerMenuClick() {
    SearchFor(G().gMenuSinger);
}

void OnSongListSearchSongNameMenuClick() {
    SearchFor(G().gMenuSongName);
}
