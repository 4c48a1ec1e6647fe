#pragma once
// The music search of the main window: the keyword box and its buttons, the request to the music service,
// the answer cut into songs, the result list (singer, spacer, song name, and the play, add and download
// pictures) closed by a count row whose prompt leads the search-again steps, and the list's menu.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class Window;
}

// Binds the search controls, the result list and its menu "搜索操作" of the main window to the handlers
// below.
void AttachSearchHandlers(kit::Window& window);

// One song taken from an answer (GBK).
struct SearchEntry {
    std::string singer;
    std::string songName;
    std::string hash;
};

// The longest page a search asks for: no answer gives more entries than that.
inline constexpr std::size_t kMaxPageEntries = 800;
// No real singer or song name is longer: an entry with a longer one is no song.
inline constexpr std::size_t kMaxNameBytes = 1024;

// The songs of a GBK answer in order, no more than maxEntries (the page size the request asked for): cut at
// every "SongName", the piece before the first ignored; singer, song name and hash taken between their
// markers, each by one linear search. A piece without a hash (or with a hash that could not be one: holding
// "|", CR or LF), a hash taken already from this answer, and a singer or song name longer than kMaxNameBytes
// give no song.
std::vector<SearchEntry> SearchAnswerEntries(std::string_view answer,
                                             std::size_t maxEntries = kMaxPageEntries);
// The number of entries a page-size text asks for, at most kMaxPageEntries (0 for no number).
std::size_t PageEntries(std::string_view pageSize);

// The address of a search for a GBK keyword and a page size (a decimal text).
std::string SearchAddress(std::string_view keyword, std::string_view pageSize);
// The answer of the music service for a keyword and a page size, as GBK text ("" when nothing came).
std::string FetchSearchAnswer(std::string_view keyword, std::string_view pageSize);

void OnSearchButtonClick();
void OnSearchBoxKeyDown(int key);
void StrongSearch();
void OnMusicTabClick();
void ShowSearchArea();
// Both take at most maxEntries entries of the answer: the page size its request asked for.
void ParseSearchResults(std::string_view answer, std::size_t maxEntries = kMaxPageEntries);
void AppendSearchResults(std::string_view answer, std::size_t maxEntries = kMaxPageEntries);
void OnSearchResultListDoubleClick(int row);
void OnSearchResultListIconClick(int row, int column);
void OnSearchResultListHover(int row, int column);
void OnSearchResultListRightClick(int row);
void OnSearchSingerMenuClick();
void OnSearchSongNameMenuClick();

// True when the row is the count row that closes the results (a marked row, not merely the last one): it
// is no song, so nothing adds, plays or downloads it.
bool IsSearchTrailerRow(int row);

// The prompts of the count row, step by step.
inline constexpr const char* kFirstPrompt = "没找到你想要的，可以双击这里强力搜索";
inline constexpr const char* kStrongPrompt = "还是没找到歌曲？年轻人要节制啊！我再为你搜索一次吧？";
// The prompt that names the maker's web site.
std::string SitePrompt();
