#include "player/main_window/downloads.h"

#include <strings.h>

#include <cstdlib>
#include <vector>

#include "platform/codepage/gbk_text.h"
#include "platform/files/files.h"
#include "platform/kit/message_box.h"
#include "platform/kit/runtime.h"
#include "platform/kit/window.h"
#include "player/globals.h"
#include "player/main_window/main_window.h"
#include "player/main_window/online_search.h"
#include "player/main_window/skin_pictures.h"
#include "player/main_window/user_action.h"
#include "services/defaults/defaults.h"
#include "services/music/music_client.h"
#include "services/web/win_inet_request.h"

namespace {

constexpr const char* kResultList = "超级列表框_搜索结果";
constexpr const char* kDownloadButton = "超级按钮_下载";
constexpr int kDownloadColumn = 6;
constexpr const char* kAlreadyDownloaded = "当前歌曲已经下载过了，即将为你打开文件所在位置";
constexpr const char* kServiceFailed =
    "Quorvel服务器连接失败，这通常是服务器出现故障了，随后我们将建立你与软件工程师的QQ对话，建议你立即反馈给"
    "工程"
    "师，否则可能你下次打开依然不能下载";
constexpr const char* kNameIsNoFile = "这首歌曲的名字不能用作文件名，无法下载";

kit::MultiColumnList& Results() {
    return Main().Get<kit::MultiColumnList>(kResultList);
}

std::string SongFile(const std::string& name, std::string_view extension) {
    return std::string(kSongsFolder) + name + std::string(extension);
}

bool SongIsDownloaded(const std::string& name) {
    return files::FileExists(SongFile(name, ".mp3"));
}

// The file manager opens on the songs folder with the file selected; no shell sees the name.
void ShowSongFile(const std::string& name) {
    kit::ShowFileInFolder(files::FullPath(SongFile(name, ".mp3")));
}

void OpenSupportChat() {
    kit::OpenLink(std::string("tencent://Message/?Menu=YES&Uin=") + defaults::kSupportAccount +
                  "&websiteName=" + defaults::kMessengerWebHost);
}

void MarkRowDownloaded(int row) {
    std::string picture = ReadSkinPicture("已下载黑.png");
    G().gResultImages.Add(picture);
    Results().SetCellPicture(row, kDownloadColumn, std::move(picture));
}

std::string RowDisplayName(int row) {
    return Results().CellText(row, 1) + " - " + Results().CellText(row, 3);
}

std::string RowHash(int row) {
    const std::vector<std::string>& hashes = G().gSearchResultHashes;
    return row >= 1 && row <= static_cast<int>(hashes.size()) ? hashes[row - 1] : std::string();
}

// A name that cannot be one file of the songs folder is never tested, asked for or written: the user is told.
bool DownloadableName(const std::string& name) {
    if (IsOneFileName(name)) {
        return true;
    }
    kit::MessageBox("Quorvel提示您", kNameIsNoFile);
    return false;
}

// The play address is the one wait of a download click; the download itself keeps the window live.
std::string DownloadPlayUrl(const std::string& hash) {
    const UserAction action;
    return FetchSongPlayUrl(hash);
}

// Asks to confirm the name (the dialog only confirms: the file always goes into the songs folder under the
// display name), then downloads. True when the file was written.
bool ConfirmAndDownload(const std::string& playUrl, const std::string& name) {
    kit::FileDialogOptions options;
    options.filter = "MP3|*.mp3|WMV|*.wmv";
    options.fileName = name;
    options.folder = files::FullPath(kSongsFolder);
    if (kit::SaveFileDialog(options).empty() || G().gShuttingDown) {
        return false;
    }
    return DownloadSongFile(playUrl, SongFile(name, DownloadExtension(playUrl)));
}

}  // namespace

// The result list's cell click comes through the search's binding of the list (one handler per event).
void AttachDownloadHandlers(kit::Window& window) {
    window.Get<kit::SuperButton>(kDownloadButton).On(kit::Event::Click, [](const kit::EventArgs&) {
        OnDownloadButtonClick();
    });
}

void OnSearchResultListCellClick(int row, int column) {
    // The count row is no song: it is never downloaded.
    if (column != kDownloadColumn || row < 1 || row > Results().RowCount() || IsSearchTrailerRow(row)) {
        return;
    }
    const std::string name = RowDisplayName(row);
    if (!DownloadableName(name)) {
        return;
    }
    if (SongIsDownloaded(name)) {
        MarkRowDownloaded(row);
        kit::MessageBox("Quorvel提示您", kAlreadyDownloaded);
        ShowSongFile(name);
        return;
    }
    const std::string hash = RowHash(row);
    const std::string playUrl = hash.empty() ? std::string() : DownloadPlayUrl(hash);
    G().gDownloadUrl = playUrl;
    if (G().gShuttingDown) {
        return;
    }
    if (playUrl.empty()) {
        kit::MessageBox("Quorvel提示你 :", kServiceFailed);
        OpenSupportChat();
        return;
    }
    if (!ConfirmAndDownload(playUrl, name)) {
        return;
    }
    // A search may have replaced the rows while the download ran: only the row that still holds the song
    // gets the mark.
    if (row <= Results().RowCount() && RowHash(row) == hash && RowDisplayName(row) == name) {
        MarkRowDownloaded(row);
    }
}

void OnDownloadButtonClick() {
    if (G().gAudioEngine->IsActive(G().gMusicStream) == 0) {
        kit::MessageBox("", "当前没有正在播放的歌曲");
        return;
    }
    const std::string name = G().gCurrentSongName;
    // The playing song's own hash: a right click on another entry changes the current entry, not the song.
    const std::string hash = G().gPlayingSongHash;
    if (!DownloadableName(name)) {
        return;
    }
    if (SongIsDownloaded(name)) {
        kit::MessageBox("Quorvel提示您", kAlreadyDownloaded);
        ShowSongFile(name);
        return;
    }
    const std::string playUrl = DownloadPlayUrl(hash);
    G().gDownloadUrl = playUrl;
    if (G().gShuttingDown) {
        return;
    }
    if (playUrl.empty()) {
        kit::MessageBox("Quorvel提示你 :", kServiceFailed);
        OpenSupportChat();
        // The failure mark goes on the result rows of this very song, if the results hold it.
        const std::vector<std::string> hashes = G().gSearchResultHashes;
        for (int row = 1; row <= static_cast<int>(hashes.size()) && row <= Results().RowCount(); ++row) {
            if (!hash.empty() && hashes[row - 1] == hash) {
                Results().SetCellText(row, kDownloadColumn, "下载失败");
            }
        }
        return;
    }
    if (!ConfirmAndDownload(playUrl, name)) {
        return;
    }
    // Another song may have started while the download ran: its button keeps its own picture.
    if (G().gCurrentSongName == name) {
        const std::string file = PickLightDark("已下载", Main().Window().Skin().Look());
        if (!file.empty()) {
            Main().Get<kit::SuperButton>(kDownloadButton).SetPicture(ReadSkinPicture(file));
        }
    }
}
