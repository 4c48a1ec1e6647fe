#pragma once
// The music-service client: from a song hash to what the player plays and shows.
//  - FetchSongPlayUrl: the play address of a song (the song-info request);
//  - LoadLyrics: the lyrics of the current entry, written into its lyrics file in the lyrics folder;
//  - ShowArtistPicture: the artist picture of the current entry in the main window's picture box.
// Everything runs on the window thread. The player connects its state and controls through MusicHost once,
// before the first call. Texts are GBK.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the client reads from and writes to the player.
struct MusicHost {
    // The current entry's 1-based index in its list; the display name and the song hash of the song that
    // plays ("" before a song starts). Lyrics and picture follow the playing song, also after another entry
    // became the current one.
    std::function<int()> currentIndex;
    std::function<std::string()> currentName;
    std::function<std::string()> playingHash;
    // The hashes of the list the list tree shows open, or null when none is open.
    std::function<const std::vector<std::string>*()> openListHashes;
    // The lyrics timer's period (0 stops it).
    std::function<void(int)> setLyricsTimerPeriod;
    // The picture box of the artist picture gets these bytes (empty: no picture) and is redrawn.
    std::function<void(std::string)> setArtistPicture;
    // The desktop-lyrics window: whether it is created, and the text it shows at once.
    std::function<bool()> desktopLyricsCreated;
    std::function<void(const std::string&)> setDesktopLyricsText;
    // The configuration file (a program path).
    std::string configFile;

    // The state the lyrics timer reads: the lyrics folder, the lyrics file's text and lines, and the ten
    // fields of the last song-data answer (1: picture address, 6: lyrics).
    std::function<std::string&()> lyricsFolder;
    std::function<std::string&()> lyricsFileText;
    std::function<std::vector<std::string>&()> lyricsFileLines;
    std::function<std::vector<std::string>&()> songDataFields;
};

void SetMusicHost(MusicHost host);

// The play address of a song: an http or https address, or "" when the service names none (or names one
// of another kind).
std::string FetchSongPlayUrl(std::string_view hash);

// Sets the lyrics timer to 1000 ms, fetches the current entry's lyrics and writes them over its lyrics file
// (lyrics folder + display name + ".lrc"), then reads the file's lines. A read of the service that fails
// leaves the file and the lines as they were; a display name that cannot be one file name reads and writes
// nothing.
void LoadLyrics();

// The artist picture of the current entry: the picture the service names, the shipped logo when it names
// none, unchanged when it names its own default picture.
void ShowArtistPicture();

// The song-data answer for entry gCurrentSongIndex of a list's hashes; "" (and no request) when the index
// lies outside the list.
std::string FetchSongData(const std::vector<std::string>& hashes);

// The one rule for every file a display name names (its lyrics file, its downloaded song and the test for
// one): true when the name can be one file name in its folder. Refused are the empty name, "." and "..", a
// "/" or a "\" of its own (the second byte of a GBK character such as 乗 is none), a control byte, a lead
// byte without a valid second byte, and a name that with its extension (at most four bytes) and the
// temporary file of its write is too long for a file name on disk.
bool IsOneFileName(std::string_view name);

// The addresses of the three endpoints (the hosts are defaults, or SONARO_SERVICE_BASE).
std::string SongDataUrl(std::string_view hash);
std::string SongInfoUrl(std::string_view hash);
std::string DefaultArtistPictureUrl();

// The shipped fallback picture and the lyrics folder below the cache folder.
inline constexpr const char* kFallbackArtistPicture =
    "\\configuration file\\Program skin\\ico\\Sonaro\\LOGO.png";
inline constexpr const char* kLyricsCacheFolder = "\\Sound\\音乐\\tmp";

// Bounds of the client's reads.
inline constexpr std::size_t kMaxSongDataBytes = 2 * 1024 * 1024;
inline constexpr std::size_t kMaxArtistPictureBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxLyricsFileBytes = 2 * 1024 * 1024;
inline constexpr int kServiceTimeoutMs = 10000;   // connect and idle
inline constexpr int kServiceDeadlineMs = 20000;  // the whole read
