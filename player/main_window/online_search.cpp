#include "player/main_window/online_search.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/codepage/gbk_text.h"
#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "platform/kit/tooltip.h"
#include "platform/net/calls.h"
#include "player/globals.h"
#include "player/main_window/downloads.h"
#include "player/main_window/lyrics_panel.h"
#include "player/main_window/main_window.h"
#include "player/main_window/play_lists.h"
#include "player/main_window/playback.h"
#include "player/main_window/skin_pictures.h"
#include "player/main_window/user_action.h"
#include "services/defaults/defaults.h"
#include "services/text/code_page_helpers.h"
#include "services/text/text_helpers.h"
#include "services/web/win_inet_request.h"

namespace {

constexpr const char* kResults = "超级列表框_搜索结果";
constexpr const char* kSearchBox = "编辑框_搜索";
constexpr const char* kMusicTab = "超级按钮_音乐";
constexpr const char* kEffectsTab = "超级按钮_音效";
constexpr const char* kMenu = "搜索操作";
constexpr const char* kSingerItem = "搜索歌手";
constexpr const char* kSongNameItem = "搜索歌名";

constexpr int kSingerColumn = 1;
constexpr int kSongColumn = 3;
constexpr int kPlayColumn = 4;
constexpr int kAddColumn = 5;
constexpr int kDownloadColumn = 6;

const char* const kCategoryButtons[] = {"超级按钮_热门", "超级按钮_气氛", "超级按钮_萝莉",
                                        "超级按钮_少女", "超级按钮_渣男", "超级按钮_自定义"};

const char* const kJokeMessage =
    "检测到你有病，我们已经向精神病院举报了你，并且黑掉了你的电脑\r\n你有一分钟的时间进行撤离 "
    "1分钟后，我们将对你的电脑实施爆破\r\n祝你平安！ 再见！";
const char* const kLastPrompt = "你玩上瘾了？你还不满足？你当我能黑进国家安全局去搜？ ";

kit::MultiColumnList& Results() {
    return Main().Get<kit::MultiColumnList>(kResults);
}

std::string Keyword() {
    return Main().Get<kit::EditBox>(kSearchBox).Caption();
}

// The connectivity probe of the web layer, as the start-up and a song start call it.
bool SearchProbe() {
    return IsInternetConnected();
}

// A text that could be a hash of the service: no separator of the list files can hide in it.
bool UsableHash(const std::string& hash) {
    return !hash.empty() && hash.find_first_of("|\r\n") == std::string::npos;
}

// The play, add and download pictures of a result row, read from the skin once per filling of the list.
// Every row of a filling shows the same bytes: the group and the cells share them instead of holding (and
// decoding) a copy per row.
using RowPictures = std::array<kit::SharedBytes, 3>;

RowPictures ReadRowPictures() {
    RowPictures pictures;
    const char* const names[] = {"b1.png", "b2.png", "b3.png"};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictures[i] = std::make_shared<const std::string>(ReadSkinPicture(names[i]));
    }
    return pictures;
}

void AddResultRow(const SearchEntry& entry, const RowPictures& rowPictures, kit::PictureGroup& pictures) {
    kit::MultiColumnList& list = Results();
    const int row = list.AddRow();
    list.SetCellText(row, kSingerColumn, entry.singer);
    list.SetCellText(row, kSongColumn, entry.songName);
    for (int i = 0; i < 3; ++i) {
        const int index = pictures.Add(rowPictures[static_cast<std::size_t>(i)]);
        list.SetCellPicture(row, kPlayColumn + i, pictures.SharedPicture(index));
    }
    G().gSearchResultHashes.push_back(entry.hash);
}

// The UTF-8 answer as GBK text, up to its first zero byte. It is converted a slice at a time, each slice
// ending before the first byte of a character (so the text is the same as from one conversion), and no
// wide copy of a large answer is ever held.
std::string AnswerText(std::string_view utf8) {
    constexpr std::size_t kSlice = 64 * 1024;
    utf8 = utf8.substr(0, utf8.find('\0'));
    auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80; };
    std::string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        std::size_t cut = std::min(kSlice, utf8.size());
        while (cut > 0 && cut < utf8.size() && continues(cut)) {
            --cut;
        }
        if (cut == 0) {
            cut = std::min(kSlice, utf8.size());  // no first byte at all: nothing to keep together
        }
        text += Utf8BytesToGbkText(utf8.substr(0, cut));
        utf8.remove_prefix(cut);
    }
    return text;
}

// Singer, song name and hash of one piece of the answer; false when a name is longer than any real one.
bool TakeEntryFields(std::string_view piece, SearchEntry& entry) {
    entry.singer = ExtractBetweenRegex(piece, "FileName\":\"", " - ");
    if (entry.singer.size() > kMaxNameBytes) {
        return false;
    }
    entry.songName = ExtractBetweenRegex(piece, entry.singer + " - ", "\",");
    if (entry.songName.size() > kMaxNameBytes) {
        return false;
    }
    entry.hash = ExtractBetweenRegex(piece, "HQFileHash\":\"", "\",");
    return true;
}

// The count row closes the list after a search with a keyword.
void AddTrailerRow(const std::string& prompt) {
    kit::MultiColumnList& list = Results();
    const int row = list.AddRow();
    list.SetCellText(row, kSingerColumn, "搜索到：" + std::to_string(row - 1) + "首歌曲");
    list.SetCellText(row, kSongColumn, prompt);
    G().gSearchResultHashes.push_back(defaults::kSearchTrailerHash);
    G().gSearchHasTrailer = true;
}

// One appending step of the search-again chain: the keyword as the box holds it now, a page size, and the
// prompt the new count row carries.
void AppendingSearch(const char* pageSize, const std::string& nextPrompt) {
    const UserAction action;
    AppendSearchResults(FetchSearchAnswer(Keyword(), pageSize), PageEntries(pageSize));
    if (!Keyword().empty()) {
        AddTrailerRow(nextPrompt);
    }
}

struct CascadeStep {
    std::string prompt;
    const char* pageSize;  // nullptr: the message only
    std::string nextPrompt;
};

std::vector<CascadeStep> CascadeSteps() {
    return {
        {kFirstPrompt, "50", kStrongPrompt},
        {kStrongPrompt, "100", "如果你确定你不是为了想看我还能说什么，我可以再为你搜索一次"},
        {"如果你确定你不是为了想看我还能说什么，我可以再为你搜索一次", "200",
         "你他妈在逗我？你是要找我唱的歌？如果是，我还没发布过专辑呢，不要搜了"},
        {"你他妈在逗我？你是要找我唱的歌？如果是，我还没发布过专辑呢，不要搜了", "300",
         "O(∩_∩)O~ 到这份上了，我也不多说什么，我还好，你呢？继续搜？"},
        {"O(∩_∩)O~ 到这份上了，我也不多说什么，我还好，你呢？继续搜？", "400",
         "我是真的搜不到你要的歌曲了 /(ㄒoㄒ)/~~ 你去别处找找吧..."},
        {"我是真的搜不到你要的歌曲了 /(ㄒoㄒ)/~~ 你去别处找找吧...", "500",
         "妈呀 有个人，他一直戳我一直戳我 我觉得它可能有病啊，我好怕"},
        {"妈呀 有个人，他一直戳我一直戳我 我觉得它可能有病啊，我好怕", "700", SitePrompt()},
        {SitePrompt(), "800", kLastPrompt},
        {kLastPrompt, nullptr, ""},
    };
}

void RunCascadeStep(int row) {
    const std::string prompt = Results().CellText(row, kSongColumn);
    for (const CascadeStep& step : CascadeSteps()) {
        if (step.prompt != prompt) {
            continue;
        }
        if (step.pageSize == nullptr) {
            kit::MessageBox("", kJokeMessage, {}, 60000);
        } else if (step.prompt == kFirstPrompt) {
            StrongSearch();
        } else {
            AppendingSearch(step.pageSize, step.nextPrompt);
        }
        return;
    }
}

std::string DisplayNameOfRow(int row) {
    return Results().CellText(row, kSingerColumn) + " - " + Results().CellText(row, kSongColumn);
}

bool RowExists(int row) {
    return row >= 1 && row <= Results().RowCount();
}

int FindDefaultHash(const std::string& hash) {
    const auto& hashes = G().gDefaultListHashes;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] == hash) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

bool DefaultListShown() {
    return Main().Get<kit::SuperButton>("超级按钮_播放列表").Selected() &&
           Main().Get<kit::TreeList>("树形列表框_菜单").Expanded(1);
}

}  // namespace

bool IsSearchTrailerRow(int row) {
    return G().gSearchHasTrailer && row >= 1 && row == Results().RowCount();
}

std::string SitePrompt() {
    return std::string("能戳我这么多次，我觉得你可能是爱上我了 我在") + defaults::kMakerSiteHost + "等你 ";
}

void AttachSearchHandlers(kit::Window& window) {
    window.Get<kit::SuperButton>("超级按钮_搜索").On(kit::Event::Click, [](const kit::EventArgs&) {
        OnSearchButtonClick();
    });
    window.Get<kit::EditBox>(kSearchBox).On(kit::Event::KeyDown, [](const kit::EventArgs& args) {
        OnSearchBoxKeyDown(args.key);
    });
    window.Get<kit::Button>("按钮EX1").On(kit::Event::Click, [](const kit::EventArgs&) { StrongSearch(); });
    window.Get<kit::SuperButton>(kMusicTab).On(kit::Event::Click,
                                               [](const kit::EventArgs&) { OnMusicTabClick(); });
    kit::MultiColumnList& list = window.Get<kit::MultiColumnList>(kResults);
    list.On(kit::Event::ItemDoubleClick, [](const kit::EventArgs& args) {
        // A double-click on the play picture begins with a click, which has played the row (or run the
        // search-again step) already; the double-click would do it a second time.
        if (args.column == kPlayColumn) {
            return;
        }
        OnSearchResultListDoubleClick(args.index);
    });
    // A cell click raises the list's two click events: the download column's, then the play and add
    // pictures'.
    list.On(kit::Event::ItemClick, [](const kit::EventArgs& args) {
        OnSearchResultListCellClick(args.index, args.column);
        OnSearchResultListIconClick(args.index, args.column);
    });
    list.On(kit::Event::ItemRightClick,
            [](const kit::EventArgs& args) { OnSearchResultListRightClick(args.index); });
    list.On(kit::Event::ItemHover,
            [](const kit::EventArgs& args) { OnSearchResultListHover(args.index, args.column); });
    window.GetMenu(kMenu).OnItem(kSingerItem, OnSearchSingerMenuClick);
    window.GetMenu(kMenu).OnItem(kSongNameItem, OnSearchSongNameMenuClick);
}

// --- The request and the answer --------------------------------------------------------------------------

std::string SearchAddress(std::string_view keyword, std::string_view pageSize) {
    return defaults::ServiceUrl(defaults::kSearchHost,
                                "/song_search_v2?&keyword=" + UrlEncodeKeywordUtf8(keyword) +
                                    "&pagesize=" + std::string(pageSize) + "&platform=WebFilter");
}

std::string FetchSearchAnswer(std::string_view keyword, std::string_view pageSize) {
    return AnswerText(net::HttpReadFile(SearchAddress(keyword, pageSize)));
}

std::size_t PageEntries(std::string_view pageSize) {
    std::size_t entries = 0;
    for (const char c : pageSize) {
        if (c < '0' || c > '9') {
            break;
        }
        entries = std::min(kMaxPageEntries, entries * 10 + static_cast<std::size_t>(c - '0'));
    }
    return entries;
}

std::vector<SearchEntry> SearchAnswerEntries(std::string_view answer, std::size_t maxEntries) {
    constexpr std::string_view kCut = "SongName";
    std::vector<SearchEntry> entries;
    std::unordered_set<std::string> taken;
    // The pieces are walked one after the other, and the walk ends with the last song the page may hold.
    int found = gbk::Find(answer, kCut);
    while (found > 0 && entries.size() < maxEntries) {
        const std::size_t begin = static_cast<std::size_t>(found) - 1 + kCut.size();
        const int next = gbk::Find(answer, kCut, static_cast<int>(begin) + 1);
        const std::size_t end = next > 0 ? static_cast<std::size_t>(next) - 1 : answer.size();
        found = next;
        std::string_view piece = answer.substr(begin, end - begin);
        piece = piece.substr(0, piece.find('\0'));
        SearchEntry entry;
        if (!TakeEntryFields(piece, entry) || !UsableHash(entry.hash) || !taken.insert(entry.hash).second) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void ParseSearchResults(std::string_view answer, std::size_t maxEntries) {
    Results().DeleteAllRows();
    G().gSearchResultHashes.clear();
    G().gSearchHasTrailer = false;
    G().gFreshResultImages.Create(16, 16);
    const RowPictures rowPictures = ReadRowPictures();
    for (const SearchEntry& entry : SearchAnswerEntries(answer, maxEntries)) {
        AddResultRow(entry, rowPictures, G().gFreshResultImages);
    }
}

void AppendSearchResults(std::string_view answer, std::size_t maxEntries) {
    kit::MultiColumnList& list = Results();
    // Only a real count row goes; after a search without a keyword the last row is a song and stays.
    if (G().gSearchHasTrailer) {
        const int last = list.RowCount();
        list.DeleteRow(last);
        if (last >= 1 && static_cast<int>(G().gSearchResultHashes.size()) >= last) {
            G().gSearchResultHashes.erase(G().gSearchResultHashes.begin() + (last - 1));
        }
        G().gSearchHasTrailer = false;
    }
    std::unordered_set<std::string> shown(G().gSearchResultHashes.begin(), G().gSearchResultHashes.end());
    const RowPictures rowPictures = ReadRowPictures();
    for (const SearchEntry& entry : SearchAnswerEntries(answer, maxEntries)) {
        if (shown.count(entry.hash) != 0) {
            continue;
        }
        shown.insert(entry.hash);
        AddResultRow(entry, rowPictures, G().gResultImages);
    }
}

// --- Searches --------------------------------------------------------------------------------------------

void OnSearchButtonClick() {
    // The probe and the answer share the one wait of a search.
    const UserAction action;
    Main().Get<kit::SuperButton>(kEffectsTab).SetSelected(false);
    Main().Get<kit::SuperButton>(kMusicTab).SetSelected(true);
    if (!SearchProbe()) {
        kit::MessageBox("", "网络未连接，无法进行搜索");
    } else {
        ShowSearchArea();
        Results().SetVisible(false);
        G().gSearchPageSize = "10";
        ParseSearchResults(FetchSearchAnswer(Keyword(), "10"), PageEntries("10"));
        if (!Keyword().empty()) {
            AddTrailerRow(kFirstPrompt);
        }
    }
    Results().SetVisible(true);
}

void OnSearchBoxKeyDown(int key) {
    if (key == 13) {
        OnSearchButtonClick();
    }
}

void StrongSearch() {
    G().gSearchPageSize = "50";
    AppendingSearch("50", kStrongPrompt);
}

void OnMusicTabClick() {
    Main().Get<kit::SuperButton>(kEffectsTab).SetSelected(false);
    kit::SuperButton& tab = Main().Get<kit::SuperButton>(kMusicTab);
    tab.SetSelected(true);
    ShowSearchArea();
    if (Results().RowCount() == 0) {
        Main().Get<kit::EditBox>(kSearchBox).SetCaption(defaults::kDefaultSearchKeyword);
        OnSearchButtonClick();
    }
    if (ReadSkinPicture("音乐按下.png") == tab.Picture()) {
        tab.SetPicture(ReadSkinPicture("音乐2.png"));
    }
}

void ShowSearchArea() {
    for (const char* button : kCategoryButtons) {
        Main().Get<kit::SuperButton>(button).SetVisible(false);
    }
    kit::GroupBox& area = Main().Get<kit::GroupBox>("分组框_底部");
    Results().Move(0, 0, area.Width(), area.Height());
    const int lyricsWidth = Main().Get<kit::GroupBox>("分组框_歌词").Width();
    for (int i = 1; i <= 10; ++i) {
        kit::EditBox& box = Main().Get<kit::EditBox>("编辑框EX" + std::to_string(i));
        box.SetWidth(lyricsWidth);
        box.SetLeft(0);
    }
    Results().SetVisible(true);
    Main().Get<kit::IconList>("图标列表框_音效容器").SetVisible(false);
}

// --- The result list -------------------------------------------------------------------------------------

void OnSearchResultListDoubleClick(int row) {
    if (!RowExists(row)) {
        return;
    }
    if (IsSearchTrailerRow(row)) {
        RunCascadeStep(row);
        return;
    }
    ShowPlaylistPanel();
    OnListTreeNodeClick(1);
    Main().Get<kit::Timer>("时钟_歌词").SetPeriod(0);
    Main().Get<kit::Timer>("时钟_播放进度").SetPeriod(0);
    ResetLyricState();
    G().gCurrentSongName.clear();
    G().gChosenResultRow = row;
    Results().SelectRow(row);
    G().gChosenDisplayName = DisplayNameOfRow(row);
    AddSearchResultToDefaultList();
    ScrollSongListToCurrent();
}

void OnSearchResultListIconClick(int row, int column) {
    if (!RowExists(row)) {
        return;
    }
    G().gChosenDisplayName = DisplayNameOfRow(row);
    if (column == kPlayColumn) {
        OnSearchResultListDoubleClick(row);
        return;
    }
    // The count row is no song: it is never added (nor downloaded).
    if (column != kAddColumn || IsSearchTrailerRow(row) ||
        row > static_cast<int>(G().gSearchResultHashes.size())) {
        return;
    }
    const std::string hash = G().gSearchResultHashes[row - 1];
    // The add picture works on the default list: while the favourites are the open list, the default list
    // is opened first, so a known song plays from the default list and a new one is shown in it.
    kit::TreeList& tree = Main().Get<kit::TreeList>("树形列表框_菜单");
    if (Main().Get<kit::SuperButton>("超级按钮_播放列表").Selected() && tree.Expanded(3) &&
        !tree.Expanded(1)) {
        OnListTreeNodeClick(1);
    }
    if (G().gDefaultListHashes.empty()) {
        // The shown default list then holds its placeholders: it is closed and opened again around the
        // addition, so it shows the new entry.
        const bool shown = DefaultListShown();
        if (shown) {
            OnListTreeNodeClick(1);
        }
        AppendToDefaultList(hash, G().gChosenDisplayName);
        SavePlaylistFile(kDefaultListFile);
        if (shown) {
            OnListTreeNodeClick(1);
        }
        return;
    }
    if (const int found = FindDefaultHash(hash); found != 0) {
        PlaySongListItem(found);
        return;
    }
    AppendToDefaultList(hash, G().gChosenDisplayName);
    kit::IconList& songs = Main().Get<kit::IconList>("图标列表框_歌曲列表");
    const int item = songs.AddItem();
    songs.SetElementText(item, 2, G().gDefaultListNames.back());
    FitSongListToItems();
    SavePlaylistFile(kDefaultListFile);
}

void OnSearchResultListHover(int row, int column) {
    const char* tip = nullptr;
    if (row > 0) {
        if (column == kPlayColumn) {
            tip = "播放";
        } else if (column == kAddColumn) {
            tip = "添加到列表";
        } else if (column == kDownloadColumn) {
            tip = "下载";
        }
    }
    if (tip == nullptr) {
        Main().Window().SetMousePointer(kit::Pointer::Arrow);
        kit::CloseTooltip();
        return;
    }
    Main().Window().SetMousePointer(kit::Pointer::Hand);
    const kit::Point mouse = kit::MousePosition();
    kit::PopupTooltip(tip, {mouse.x, mouse.y + 20});
    kit::DoEvents();
    Main().Get<kit::IconList>("图标列表框_歌曲列表").Redraw();
}

void OnSearchResultListRightClick(int row) {
    if (!RowExists(row)) {
        return;
    }
    G().gMenuSinger = Results().CellText(row, kSingerColumn);
    G().gMenuSongName = Results().CellText(row, kSongColumn);
    kit::Menu& menu = Main().Window().GetMenu(kMenu);
    menu.SetItemCaption(kSingerItem, "搜索 - " + G().gMenuSinger);
    menu.SetItemCaption(kSongNameItem, "搜索 - " + G().gMenuSongName);
    menu.Popup(kit::MousePosition());
}

void OnSearchSingerMenuClick() {
    Main().Get<kit::EditBox>(kSearchBox).SetCaption(G().gMenuSinger);
    OnSearchButtonClick();
}

void OnSearchSongNameMenuClick() {
    Main().Get<kit::EditBox>(kSearchBox).SetCaption(G().gMenuSongName);
    OnSearchButtonClick();
}
