#pragma once
// The user's two play lists (the default list and the favourites): their files, the list tree of the left
// panel with its two tab buttons, and the song list laid under the open list's node.
//
// The play-list file format, the one of the whole program: GBK bytes without a byte-order mark; the header
// line "音乐播放器列表文件"; then per entry CR LF, the hash, "|", the display name; no line break after the
// last entry (an empty list is the 18-byte header alone). The file is always written whole. Lines and fields
// are found by the one GBK character walk (codepage::GbkCharLength), and the text ends at its first zero
// byte. Every line written reads back as one entry:
//  - in the hash and the name a zero byte is left out, a CR LF becomes two spaces, and a half character at
//    the end (a lead byte without its second byte) is not written, as it would take the bar or the line end
//    along;
//  - a bar of the hash's own is left out, as the hash ends at the line's first bar;
//  - a final "|" of a line ends its name, so a name that itself ends in "|", or is empty, gets one "|" more.
// A file that is not read whole (wrong header, too large, a zero byte) is copied aside before a save can
// replace it, unless a copy with its bytes stands beside it already (a start that ended without a save);
// one that cannot be copied is left as it is for the rest of the run.
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class Window;
}

// The two list files (program paths).
inline constexpr const char* kDefaultListFile = "\\configuration file\\To configure\\播放器默认列表.ini";
inline constexpr const char* kFavouritesFile = "\\configuration file\\To configure\\我喜欢列表.ini";
inline constexpr const char* kPlaylistHeader = "音乐播放器列表文件";
// The names of the two lists as the tree shows them.
inline constexpr const char* kDefaultListName = "默认列表";
inline constexpr const char* kFavouritesName = "我喜欢";

// Binds the tree, the song list and the two tab buttons of the main window to the handlers below.
void AttachPlaylistHandlers(kit::Window& window);

// One of the two lists in memory, with its file.
struct OpenList {
    std::vector<std::string>* hashes = nullptr;
    std::vector<std::string>* names = nullptr;
    const char* file = nullptr;
};
// The list whose node is expanded: node 1 the default list, else node 3 the favourites; none when neither.
OpenList ExpandedList();

// Reads both list files into memory; result 1.
int LoadPlaylistFiles();
// Writes the list that belongs to the path (the default list or the favourites) whole; any other path
// writes nothing. Result 1 in every case.
int SavePlaylistFile(std::string_view path);

// The entries of one list file's text: hashes and names, parallel. False when the text is not a list file
// (its first line is not the header); an empty text is an empty list.
bool ParsePlaylistText(std::string_view text, std::vector<std::string>& hashes,
                       std::vector<std::string>& names);
// The text of a list file for the entries.
std::string PlaylistText(const std::vector<std::string>& hashes, const std::vector<std::string>& names);

void ShowPlaylistPanel();
void OnDownloadListTabClick();
void BuildListTree();
void AddListTreeNode(std::string_view text);
void OnListTreeNodeClick(int node);
void FillSongList(std::string_view listName);
void ShowEmptyListPlaceholders();
void ClampSongListHeight();
// After an entry joined or left the shown list: the song list makes room for every item it now holds (one
// row more, up to its cap, beyond which it scrolls) and the next heading of the tree moves below it. The
// transparent look keeps its list without a scroll bar.
void FitSongListToItems();
void AddSearchResultToDefaultList();
void ScrollSongListToCurrent();
void OnSongListClick(int item);
void OnListTreeScrolled();

// Appends an entry to the default list in memory; CR and LF in the name become spaces, so the entry stays
// one line of its file.
void AppendToDefaultList(const std::string& hash, const std::string& name);
// The not-yet-available notice of the announced features.
void ShowNotAvailableNotice();
