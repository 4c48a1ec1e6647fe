#include "player/main_window/play_lists.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_text.h"
#include "platform/files/files.h"
#include "platform/kit/message_box.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/playback.h"
#include "player/main_window/skin_pictures.h"
#include "services/defaults/defaults.h"

namespace {

constexpr const char* kTree = "树形列表框_菜单";
constexpr const char* kSongList = "图标列表框_歌曲列表";
constexpr const char* kPlayListTab = "超级按钮_播放列表";
constexpr const char* kDownloadTab = "超级按钮_下载列表";
constexpr const char* kFullLyricsTab = "超级按钮_完整歌词";
constexpr const char* kLeftPanel = "分组框_列表和歌词";
constexpr const char* kLyricsPanel = "分组框_歌词";

// The song list's items: a picture element and the text element that holds the display name.
constexpr int kPictureElement = 1;
constexpr int kTextElement = 2;
constexpr int kItemHeight = 32;
constexpr int kMaxSongListHeight = 349;
constexpr int kRootRowHeight = 30;
// The frame style of the transparent look.
constexpr int kTransparentLook = 5;

// A list file larger than this is no list of this program; it is left alone like one with a wrong header.
constexpr std::uintmax_t kMaxListFileBytes = 64u * 1024 * 1024;
// The largest list file that the start-up copies aside: a copy holds the window like a read, and a file
// larger still is left alone as it is.
constexpr std::size_t kMaxAsideBytes = 4 * kMaxListFileBytes;

const char* const kPlaceholderTexts[3] = {"添加本地歌曲", "添加本地歌曲文件夹", "恢复最后一次正确目录"};
const char* const kPlaceholderPictures[3] = {"添加音乐.png", "文件夹打开.png", "恢复.png"};

kit::TreeList& Tree() {
    return Main().Get<kit::TreeList>(kTree);
}

kit::IconList& SongList() {
    return Main().Get<kit::IconList>(kSongList);
}

bool TabSelected(const char* tab) {
    return Main().Get<kit::SuperButton>(tab).Selected();
}

// A list file is read only when it is a regular file of a sane size.
enum class ListFile { kMissing, kTooLarge, kUnreadable, kRead };

ListFile ReadListFile(const char* path, std::string& bytes) {
    struct stat st {};
    if (::stat(files::ToNativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return ListFile::kMissing;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxListFileBytes) {
        return ListFile::kTooLarge;
    }
    return files::ReadRegularFile(path, kMaxListFileBytes, bytes) ? ListFile::kRead : ListFile::kUnreadable;
}

constexpr int kMaxAsideCopies = 100;

// The name of the n-th copy set aside: "<file>.bak", "<file>.bak2", ...
std::string AsideName(const char* path, int n) {
    return std::string(path) + ".bak" + (n == 1 ? "" : std::to_string(n));
}

// A copy that stands beside the file with its bytes. A link to the file itself is none: the next save
// replaces what it shows.
bool IsCopyOf(const char* path, const std::string& aside) {
    std::error_code ec;
    const bool sameFile =
        std::filesystem::equivalent(files::ToNativePath(path), files::ToNativePath(aside), ec);
    return !ec && !sameFile && files::SameBytes(path, aside, kMaxAsideBytes);
}

// A list file that is not read, or not read whole (wrong header, too large, a zero byte), would be replaced
// by the next save of its list: it is copied aside first, under the first free name of "<file>.bak",
// "<file>.bak2", ... so no earlier copy is overwritten. A start that ends without a save finds the same
// file again: a copy with its bytes under any of those names keeps it already, and no other is made.
// Copies killed half-way left their temporary files beside those names; they go before a copy starts.
// False when no copy stands or was made (every name taken, no room, the file unreadable or larger than
// kMaxAsideBytes).
bool KeepAside(const char* path) {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        files::RemoveStaleTempFiles(AsideName(path, n));
    }
    std::string freeName;
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        const std::string aside = AsideName(path, n);
        // A name that cannot be looked at (a loop of links, no search permission) counts as taken.
        std::error_code ec;
        if (!std::filesystem::exists(files::ToNativePath(aside), ec) && !ec) {
            if (freeName.empty()) {
                freeName = aside;
            }
        } else if (IsCopyOf(path, aside)) {
            return true;
        }
    }
    return !freeName.empty() && files::CopyFile(path, freeName, kMaxAsideBytes);
}

// A file that could not be set aside is left as it is: no save of this run writes over it.
void KeepAsideOrLeaveAlone(const char* path) {
    if (!KeepAside(path)) {
        G().gListFilesLeftAlone.emplace_back(path);
    }
}

void LoadOneList(const char* path, std::vector<std::string>& hashes, std::vector<std::string>& names) {
    std::string bytes;
    switch (ReadListFile(path, bytes)) {
        case ListFile::kMissing:
            return;
        case ListFile::kTooLarge:
            KeepAsideOrLeaveAlone(path);
            return;
        case ListFile::kUnreadable:
            // The entries are in the file, only out of reach (another account's, no read permission): the
            // list starts empty and the file stays as it is.
            G().gListFilesLeftAlone.emplace_back(path);
            return;
        case ListFile::kRead:
            break;
    }
    std::vector<std::string> readHashes;
    std::vector<std::string> readNames;
    const bool isList = ParsePlaylistText(gbk::CutAtZero(bytes), readHashes, readNames);
    // The text ends at its first zero byte, and the entries after it are read no more. The program never
    // writes one, so it is damage (a crash can leave blocks of zeros): the whole file is set aside before
    // the next save replaces it by the entries read.
    if (!isList || bytes.find('\0') != std::string::npos) {
        KeepAsideOrLeaveAlone(path);
    }
    if (!isList) {
        return;
    }
    hashes.insert(hashes.end(), std::make_move_iterator(readHashes.begin()),
                  std::make_move_iterator(readHashes.end()));
    names.insert(names.end(), std::make_move_iterator(readNames.begin()),
                 std::make_move_iterator(readNames.end()));
}

void SetSongListHeightForItems() {
    kit::IconList& list = SongList();
    list.SetHeight(list.ItemCount() * kItemHeight + kItemHeight);
    ClampSongListHeight();
    Tree().SetChildRowHeight(list.Height());
}

// Both tab buttons: empty and hide the song list, clear the tree, select the tab, show the tree, build it.
void SwitchListTab(const char* ownTab, const char* otherTab) {
    kit::IconList& list = SongList();
    kit::TreeList& tree = Tree();
    list.DeleteAllItems();
    list.SetVisible(false);
    tree.RemoveAllNodes();
    tree.SetChildRowHeight(list.Height());
    Main().Get<kit::SuperButton>(ownTab).SetSelected(true);
    Main().Get<kit::SuperButton>(otherTab).SetSelected(false);
    Main().Get<kit::SuperButton>(kFullLyricsTab).SetSelected(false);
    tree.SetVisible(true);
    Main().Get<kit::GroupBox>(kLyricsPanel).SetVisible(false);
    BuildListTree();
}

// Where the text's last character begins, by the walk the list reader uses; npos for an empty text.
std::size_t LastCharacter(std::string_view text) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += codepage::GbkCharLength(text, i)) {
        last = i;
    }
    return last;
}

// A field as its line of the list file holds it, so the reader gives back every entry and each field as
// written. Each step walks what the step before left:
//  - the reader ends the whole text at its first zero byte, and every entry after it with it: a zero byte is
//    left out;
//  - the hash ends at the line's first bar: a bar of the hash's own (not the second byte 0x7C of a
//    double-byte character) would hand the rest of the hash to the name, so it is left out;
//  - a CR LF that the reader would take as a line end becomes two spaces, as in a name added from the
//    search results (a CR or LF alone ends no line and stays);
//  - a lead byte cut off from its second byte at the end would take the bar or the line's CR after it along:
//    that half character is not written.
std::string ListLineField(std::string_view field, bool hash) {
    std::string text;
    text.reserve(field.size());
    for (const char c : field) {
        if (c != '\0') {
            text += c;
        }
    }
    if (hash) {
        std::string kept;
        kept.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = codepage::GbkCharLength(text, i);
            if (length != 1 || text[i] != '|') {
                kept.append(text, i, length);
            }
            i += length;
        }
        text = std::move(kept);
    }
    std::string line;
    line.reserve(text.size());
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        last = line.size();
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            line += "  ";
            i += 2;
            continue;
        }
        const std::size_t length = codepage::GbkCharLength(text, i);
        line.append(text, i, length);
        i += length;
    }
    if (last != std::string_view::npos && last + 1 == line.size() &&
        codepage::IsGbkLeadByte(static_cast<unsigned char>(line[last]))) {
        line.pop_back();
    }
    return line;
}

// The reader takes a final bar as the end of the line's last field: a name that ends in a bar (not the
// second byte 0x7C of a double-byte character) or is empty gets one more, so it comes back whole.
std::string ListLineName(std::string_view name) {
    std::string line = ListLineField(name, false);
    const std::size_t last = LastCharacter(line);
    if (line.empty() || (last + 1 == line.size() && line[last] == '|')) {
        line += '|';
    }
    return line;
}

int FindHash(const std::vector<std::string>& hashes, const std::string& hash) {
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] == hash) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace

void AttachPlaylistHandlers(kit::Window& window) {
    window.Get<kit::SuperButton>(kPlayListTab).On(kit::Event::Click, [](const kit::EventArgs&) {
        ShowPlaylistPanel();
    });
    window.Get<kit::SuperButton>(kDownloadTab).On(kit::Event::Click, [](const kit::EventArgs&) {
        OnDownloadListTabClick();
    });
    kit::TreeList& tree = window.Get<kit::TreeList>(kTree);
    // Only the roots (odd nodes) open and close lists; their empty children lie under the song list.
    tree.On(kit::Event::ItemClick, [](const kit::EventArgs& args) {
        if (args.index % 2 == 1) {
            OnListTreeNodeClick(args.index);
        }
    });
    tree.On(kit::Event::Scrolled, [](const kit::EventArgs&) { OnListTreeScrolled(); });
    kit::IconList& songs = window.Get<kit::IconList>(kSongList);
    songs.On(kit::Event::ItemClick, [](const kit::EventArgs& args) { OnSongListClick(args.index); });
    songs.On(kit::Event::ItemDoubleClick, [](const kit::EventArgs& args) {
        if (args.index >= 1) {
            PlaySongListItem(args.index);
        }
    });
}

// --- Files -----------------------------------------------------------------------------------------------

bool ParsePlaylistText(std::string_view text, std::vector<std::string>& hashes,
                       std::vector<std::string>& names) {
    hashes.clear();
    names.clear();
    if (text.empty()) {
        return true;
    }
    // One walk over the text by GBK characters: lines end at CR LF, fields at "|" (a second byte 0x7C of a
    // double-byte character is no separator).
    std::size_t lineStart = 0;
    std::size_t firstBar = std::string_view::npos;
    std::size_t lastBar = std::string_view::npos;
    bool header = true;
    auto endLine = [&](std::size_t lineEnd) {
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (header) {
            header = false;
            return line == kPlaylistHeader;
        }
        // Fewer than two fields (no "|", or nothing after the only one) is no entry. The name is every field
        // after the hash joined again by "|" (a hash never holds one); a final "|" ends the last field.
        if (firstBar == std::string_view::npos || firstBar + 1 == lineEnd) {
            return true;
        }
        std::size_t nameEnd = lineEnd;
        if (lastBar + 1 == lineEnd) {
            nameEnd = lastBar;
        }
        hashes.emplace_back(text.substr(lineStart, firstBar - lineStart));
        names.emplace_back(text.substr(firstBar + 1, nameEnd - firstBar - 1));
        return true;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            if (!endLine(i)) {
                return false;
            }
            i += 2;
            lineStart = i;
            firstBar = lastBar = std::string_view::npos;
            continue;
        }
        if (text[i] == '|') {
            if (firstBar == std::string_view::npos) {
                firstBar = i;
            }
            lastBar = i;
        }
        i += codepage::GbkCharLength(text, i);
    }
    // Nothing follows a final line break.
    if (lineStart < text.size() && !endLine(text.size())) {
        return false;
    }
    return true;
}

std::string PlaylistText(const std::vector<std::string>& hashes, const std::vector<std::string>& names) {
    std::size_t size = std::string_view(kPlaylistHeader).size();
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        size += 3 + hashes[i].size() + (i < names.size() ? names[i].size() : 0);
    }
    std::string text;
    text.reserve(size);
    text += kPlaylistHeader;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        text += "\r\n";
        text += ListLineField(hashes[i], true);
        text += '|';
        text += ListLineName(i < names.size() ? names[i] : std::string_view());
    }
    return text;
}

OpenList ExpandedList() {
    kit::TreeList& tree = Tree();
    if (tree.Expanded(1)) {
        return {&G().gDefaultListHashes, &G().gDefaultListNames, kDefaultListFile};
    }
    if (tree.Expanded(3)) {
        return {&G().gFavouriteHashes, &G().gFavouriteNames, kFavouritesFile};
    }
    return {};
}

int LoadPlaylistFiles() {
    LoadOneList(kDefaultListFile, G().gDefaultListHashes, G().gDefaultListNames);
    LoadOneList(kFavouritesFile, G().gFavouriteHashes, G().gFavouriteNames);
    return 1;
}

int SavePlaylistFile(std::string_view path) {
    for (const std::string& leftAlone : G().gListFilesLeftAlone) {
        if (path == leftAlone) {
            return 1;
        }
    }
    if (path == kFavouritesFile) {
        files::WriteFile(path, PlaylistText(G().gFavouriteHashes, G().gFavouriteNames));
    } else if (path == kDefaultListFile) {
        files::WriteFile(path, PlaylistText(G().gDefaultListHashes, G().gDefaultListNames));
    }
    return 1;
}

void AppendToDefaultList(const std::string& hash, const std::string& name) {
    std::string oneLine = name;
    for (char& c : oneLine) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    G().gDefaultListHashes.push_back(hash);
    G().gDefaultListNames.push_back(std::move(oneLine));
}

// --- The tree and the song list --------------------------------------------------------------------------

void ShowNotAvailableNotice() {
    kit::MessageBox("", "          内测版暂时不开放此功能...", {"确定"}, 5000);
}

void ShowPlaylistPanel() {
    SwitchListTab(kPlayListTab, kDownloadTab);
}

void OnDownloadListTabClick() {
    SwitchListTab(kDownloadTab, kPlayListTab);
}

void BuildListTree() {
    kit::TreeList& tree = Tree();
    kit::IconList& list = SongList();
    list.SetParentControl(tree);
    kit::GroupBox& panel = Main().Get<kit::GroupBox>(kLeftPanel);
    tree.SetWidth(panel.Width());
    tree.SetHeight(panel.Height());
    list.SetWidth(tree.Width() - 10);
    list.SetLeft(0);
    list.SetItemSize(list.Width(), kItemHeight);
    // The name takes the rest of the row, so a long one shows as far as the row goes before its "…".
    int left = 0, top = 0, width = 0, height = 0;
    list.ElementTemplateRect(kTextElement, left, top, width, height);
    if (list.ElementTemplateCount() >= kTextElement) {
        list.SetElementTemplateRect(kTextElement, left, top, std::max(0, list.Width() - left), height);
    }
    kit::TreeList::RowTemplate root;
    root.height = kRootRowHeight;
    root.textLeft = 20;
    root.textWidth = 260;
    root.fontName = "宋体";
    root.fontSize = 12;
    root.fontStyle = 1;
    root.colour = 255;
    tree.SetRootTemplate(root);
    if (TabSelected(kPlayListTab)) {
        AddListTreeNode(kDefaultListName);
        AddListTreeNode(kFavouritesName);
        AddListTreeNode("本地音乐");
    } else if (TabSelected(kDownloadTab)) {
        AddListTreeNode("下载中");
        AddListTreeNode("已下载");
    }
}

void AddListTreeNode(std::string_view text) {
    kit::TreeList& tree = Tree();
    const int root = tree.AddNode(0, text);
    tree.AddNode(root, "");
    tree.Redraw();
    tree.SetChildRowHeight(0);
}

void OnListTreeNodeClick(int node) {
    kit::TreeList& tree = Tree();
    kit::IconList& list = SongList();
    if (node == G().gOpenTreeNode) {
        list.SetVisible(false);
    }
    if (TabSelected(kPlayListTab)) {
        if (node == 1) {
            FillSongList(kDefaultListName);
            ShowEmptyListPlaceholders();
        } else if (node == 3) {
            FillSongList(kFavouritesName);
            ShowEmptyListPlaceholders();
        } else if (node == 5) {
            ShowNotAvailableNotice();
            return;
        }
        SetSongListHeightForItems();
    } else if (TabSelected(kDownloadTab)) {
        if (node == 1 || node == 3) {
            ShowNotAvailableNotice();
            return;
        }
    }
    const int open = G().gOpenTreeNode;
    if (open != 0 && open != node) {
        tree.Collapse(open);
        list.SetVisible(false);
    }
    if (tree.Expanded(node)) {
        tree.Collapse(node);
        list.SetVisible(false);
    } else {
        tree.Expand(node);
        list.SetTop(tree.NodeTop(node) + kRootRowHeight);
        list.SetVisible(true);
        G().gOpenTreeNode = node;
    }
    list.Redraw();
    list.SetFocus();
}

void FillSongList(std::string_view listName) {
    kit::IconList& list = SongList();
    list.DeleteAllItems();
    const std::vector<std::string>* names = nullptr;
    if (listName == kDefaultListName) {
        names = &G().gDefaultListNames;
    } else if (listName == kFavouritesName) {
        names = &G().gFavouriteNames;
    } else {
        return;
    }
    for (const std::string& name : *names) {
        const int item = list.AddItem();
        list.SetElementText(item, kTextElement, name);
    }
}

void ShowEmptyListPlaceholders() {
    kit::IconList& list = SongList();
    if (list.ItemCount() > 0) {
        return;
    }
    kit::PictureGroup& pictures = G().gPlaceholderImages;
    pictures.Create(32, 32);
    list.SetItemSize(list.Width(), kItemHeight);
    for (int i = 0; i < 3; ++i) {
        const int picture = pictures.Add(ReadSkinPicture(kPlaceholderPictures[i]));
        const int item = list.AddItem();
        list.SetElementPicture(item, kPictureElement, pictures.Picture(picture));
        list.SetElementText(item, kTextElement, kPlaceholderTexts[i]);
    }
}

void ClampSongListHeight() {
    kit::IconList& list = SongList();
    if (list.Height() < kMaxSongListHeight) {
        list.SetScrollBarMode(3);
    } else {
        list.SetHeight(kMaxSongListHeight);
        list.SetScrollBarMode(2);
    }
}

void FitSongListToItems() {
    kit::IconList& list = SongList();
    list.SetHeight(std::min(list.ItemCount() * kItemHeight + kItemHeight, kMaxSongListHeight));
    if (Main().Window().Skin().Look() == kTransparentLook) {
        list.SetScrollBarMode(1);
    } else {
        ClampSongListHeight();
    }
    Tree().SetChildRowHeight(list.Height());
}

void AddSearchResultToDefaultList() {
    kit::IconList& list = SongList();
    const int row = G().gChosenResultRow;
    const std::vector<std::string>& results = G().gSearchResultHashes;
    if (row < 1 || row > static_cast<int>(results.size())) {
        return;
    }
    const std::string hash = results[row - 1];
    // The count row of the result list is no song: nothing of it enters a list.
    if (hash.empty() || hash == defaults::kSearchTrailerHash) {
        return;
    }
    const std::string name = G().gChosenDisplayName;
    if (G().gDefaultListHashes.empty()) {
        OnListTreeNodeClick(1);
        AppendToDefaultList(hash, name);
        SavePlaylistFile(kDefaultListFile);
        OnListTreeNodeClick(1);
        PlaySongListItem(1);
        return;
    }
    if (const int found = FindHash(G().gDefaultListHashes, hash); found != 0) {
        FitSongListToItems();
        PlaySongListItem(found);
        return;
    }
    list.SetVisible(true);
    AppendToDefaultList(hash, name);
    const int item = list.AddItem();
    list.SetElementText(item, kTextElement, G().gDefaultListNames.back());
    // Sized by the items it holds now, the new one included.
    FitSongListToItems();
    SavePlaylistFile(kDefaultListFile);
    PlaySongListItem(list.ItemCount());
}

void ScrollSongListToCurrent() {
    kit::IconList& list = SongList();
    if (list.Visible()) {
        list.ScrollTo((G().gCurrentSongIndex - 1) * kItemHeight);
    }
}

void OnSongListClick(int item) {
    kit::IconList& list = SongList();
    if (list.ItemCount() == 3 && list.ElementText(1, kTextElement) == kPlaceholderTexts[0] && item >= 1 &&
        item <= 3) {
        ShowNotAvailableNotice();
    }
}

void OnListTreeScrolled() {
    kit::TreeList& tree = Tree();
    SongList().SetTop(tree.NodeTop(G().gOpenTreeNode) - tree.VerticalScroll() + kRootRowHeight);
}
