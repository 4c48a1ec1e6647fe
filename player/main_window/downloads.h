#pragma once
// Song downloads into the songs folder: the playing song (the download button) and a search result (the
// download column of the result list). A song counts as downloaded when songs folder + display name +
// ".mp3" exists; an existing song's file is shown in the desktop's file manager instead.
#include <string>
#include <string_view>

namespace kit {
class Window;
}

// The songs folder (a program path, with its final separator).
inline constexpr const char* kSongsFolder = "\\Sound\\音乐\\歌曲\\";

// Binds the download button (the result list's cell click reaches OnSearchResultListCellClick through the
// search's own binding of the list).
void AttachDownloadHandlers(kit::Window& window);

// Column 6 of a result row: shows the file of a downloaded song, or downloads it. Other columns: nothing.
void OnSearchResultListCellClick(int row, int column);
// The playing (or paused) song: shows its file, or downloads it; a message when no song is open.
void OnDownloadButtonClick();

// The extension of a download by its play address: ".mp3", ".wmv" or ".wma" by the last of the texts "mp3",
// "wmv", "wma", "Wma" that the address holds (case-sensitive), or none.
std::string DownloadExtension(std::string_view playUrl);
// Fetches the song's bytes and writes them to the program path through a temporary file. Only a complete
// answer of status 2xx with a body (as long as its Content-Length, when one came) is written; true then.
bool DownloadSongFile(const std::string& playUrl, const std::string& programPath);
