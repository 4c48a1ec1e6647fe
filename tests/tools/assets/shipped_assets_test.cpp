// The shipped pictures and clips under assets/: every file the programs load is there, decodes, has the size
// of the control that shows it, and the pictures that the player tells apart by their bytes differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "tests/tools/assets/asset_probe.h"

namespace {

// A program path as the programs write it (GBK, "\"-separated, from the program folder), on disk (UTF-8)
// under the folder given.
std::string OnDisk(const std::string& root, const std::string& gbkPath) {
    std::string utf8 = codepage::GbkToUtf8(gbkPath);  // converted first: a GBK trail byte may be 0x5C
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return root + utf8;
}

std::string Shipped(const std::string& gbkPath) {
    return OnDisk(SONARO_SOURCE_DIR "/assets", gbkPath);
}

std::string Shown(const std::string& gbkPath) {
    return codepage::GbkToUtf8(gbkPath);
}

std::string ReadShipped(const std::string& gbkPath) {
    return assetprobe::ReadFile(Shipped(gbkPath));
}

#define SKIN "\\configuration file\\Program skin\\ico\\Sonaro\\"

struct Picture {
    const char* path;
    const char* format;  // as the decoder names it
    int width;           // 0: no control fixes the size
    int height;
};

// Every picture that the player and the updater load, at the size of the control that shows it.
const Picture kPictures[] = {
    // Transport buttons and the buttons of the current song, light and dark.
    {SKIN "播放白.png", "png", 40, 40},
    {SKIN "播放黑.png", "png", 40, 40},
    {SKIN "暂停白.png", "png", 40, 40},
    {SKIN "暂停黑.png", "png", 40, 40},
    {SKIN "上一曲白.png", "png", 35, 35},
    {SKIN "上一曲黑.png", "png", 35, 35},
    {SKIN "下一曲白.png", "png", 35, 35},
    {SKIN "下一曲黑.png", "png", 35, 35},
    {SKIN "下载白.png", "png", 33, 33},
    {SKIN "下载黑.png", "png", 33, 33},  // also the download-list tab's icon, drawn at 23 x 23 by the tab
    {SKIN "已下载白.png", "png", 33, 33},
    {SKIN "已下载黑.png", "png", 33, 33},
    {SKIN "喜欢白.png", "png", 33, 33},
    {SKIN "喜欢黑.png", "png", 33, 33},
    {SKIN "喜欢红.png", "png", 33, 33},
    {SKIN "词显白.png", "png", 33, 33},
    {SKIN "词显黑.png", "png", 33, 33},
    {SKIN "词禁白.png", "png", 33, 33},
    {SKIN "词禁黑.png", "png", 33, 33},
    {SKIN "音量白.png", "png", 33, 33},
    {SKIN "音量黑.png", "png", 33, 33},
    // Play modes: the mode button and the five buttons of its pop-up.
    {SKIN "单曲播放白.png", "png", 33, 33},
    {SKIN "单曲播放黑.png", "png", 33, 33},
    {SKIN "单曲循环白.png", "png", 33, 33},
    {SKIN "单曲循环黑.png", "png", 33, 33},
    {SKIN "顺序播放白.png", "png", 33, 33},
    {SKIN "顺序播放黑.png", "png", 33, 33},
    {SKIN "列表循环白.png", "png", 33, 33},
    {SKIN "列表循环黑.png", "png", 33, 33},
    {SKIN "随机播放白.png", "png", 33, 33},
    {SKIN "随机播放黑.png", "png", 33, 33},
    // Search button and the tab buttons' icons.
    {SKIN "搜索.png", "png", 38, 32},
    {SKIN "音乐黑.png", "png", 23, 23},
    {SKIN "音效黑.png", "png", 23, 23},
    {SKIN "列表黑.png", "png", 23, 23},
    {SKIN "歌词黑.png", "png", 23, 23},
    {SKIN "音乐按下.png", "png", 23, 23},
    {SKIN "音乐2.png", "png", 23, 23},
    // Compared with the play and desktop-lyrics buttons' pictures for their tooltips.
    {SKIN "播放(1).png", "png", 40, 40},
    {SKIN "暂停(1).png", "png", 40, 40},
    {SKIN "词显.png", "png", 33, 33},
    {SKIN "词禁.png", "png", 33, 33},
    // Artist picture, result rows, empty-list placeholders, effect pads.
    {SKIN "LOGO.png", "png", 78, 78},
    {SKIN "b1.png", "png", 32, 32},
    {SKIN "b2.png", "png", 32, 32},
    {SKIN "b3.png", "png", 32, 32},
    {SKIN "添加音乐.png", "png", 32, 32},
    {SKIN "文件夹打开.png", "png", 32, 32},
    {SKIN "恢复.png", "png", 32, 32},
    {SKIN "音效按钮.png", "png", 100, 25},
    // Start-up picture, notification-area icon, frame icons, updater background.
    {SKIN "启动图片\\logo\\256.png", "png", 256, 256},
    {SKIN "启动图片\\logo\\256.ico", "ico", 0, 0},
    {SKIN "启动图片\\logo\\小白.ico", "ico", 0, 0},
    {SKIN "启动图片\\logo\\小蓝.ico", "ico", 0, 0},
    {SKIN "启动图片\\升级图\\助手升级底图.png", "png", 502, 412},
};

const char kSplashFolder[] = SKIN "启动图片\\广告图\\";
const int kSplashWidth = 520;
const int kSplashHeight = 232;

enum class Bytes { Differ, Equal };

struct Comparison {
    const char* a;
    const char* b;
    Bytes expected;
    const char* why;
};

// Pictures that the player compares byte for byte.
const Comparison kComparisons[] = {
    // Play button tooltip: "播放" when its picture is "播放(1).png", "暂停" when it is "暂停(1).png".
    {SKIN "播放(1).png", SKIN "暂停(1).png", Bytes::Differ, "play and pause tooltips"},
    {SKIN "播放白.png", SKIN "暂停(1).png", Bytes::Differ, "the play picture must not read as pause"},
    {SKIN "播放黑.png", SKIN "暂停(1).png", Bytes::Differ, "the play picture must not read as pause"},
    {SKIN "暂停白.png", SKIN "播放(1).png", Bytes::Differ, "the pause picture must not read as play"},
    {SKIN "暂停黑.png", SKIN "播放(1).png", Bytes::Differ, "the pause picture must not read as play"},
    {SKIN "播放白.png", SKIN "播放(1).png", Bytes::Equal, "the play button shows its tooltip"},
    {SKIN "暂停白.png", SKIN "暂停(1).png", Bytes::Equal, "the pause button shows its tooltip"},
    // Desktop-lyrics button tooltip: "关闭桌面歌词" for "词禁.png", "打开桌面歌词" for "词显.png".
    {SKIN "词禁.png", SKIN "词显.png", Bytes::Differ, "lyrics on and off tooltips"},
    {SKIN "词禁白.png", SKIN "词显.png", Bytes::Differ, "lyrics on must not read as off"},
    {SKIN "词禁黑.png", SKIN "词显.png", Bytes::Differ, "lyrics on must not read as off"},
    {SKIN "词显白.png", SKIN "词禁.png", Bytes::Differ, "lyrics off must not read as on"},
    {SKIN "词显黑.png", SKIN "词禁.png", Bytes::Differ, "lyrics off must not read as on"},
    {SKIN "词禁白.png", SKIN "词禁.png", Bytes::Equal, "the lyrics button shows its tooltip"},
    {SKIN "词显白.png", SKIN "词显.png", Bytes::Equal, "the lyrics button shows its tooltip"},
    // A change of look turns a light like picture dark and back, and keeps the red one.
    {SKIN "喜欢白.png", SKIN "喜欢黑.png", Bytes::Differ, "like picture of each look"},
    {SKIN "喜欢白.png", SKIN "喜欢红.png", Bytes::Differ, "the red heart survives a change of look"},
    {SKIN "喜欢黑.png", SKIN "喜欢红.png", Bytes::Differ, "the red heart survives a change of look"},
    // The music tab keeps its start-up icon: only the pressed picture is replaced.
    {SKIN "音乐按下.png", SKIN "音乐黑.png", Bytes::Differ,
     "the music tab's start-up icon is not the pressed one"},
};

struct Category {
    const char* folder;
    int minimumClips;
};

// The effect categories that ship with clips, each a folder of pads.
const Category kCategories[] = {
    {"\\Sound\\热门音效", 5}, {"\\Sound\\气氛音效", 5}, {"\\Sound\\萝莉音效", 5},
    {"\\Sound\\少女音效", 5}, {"\\Sound\\渣男音效", 5},
};

// Clips that other parts of the player play by their path.
const char* const kNamedClips[] = {
    "\\Sound\\萝莉音效\\我喜欢你.mp3",  // greeting at start
    "\\Sound\\萝莉音效\\告别拜拜.mp3",  // farewell at exit
};

// What the first MPEG audio frame of a clip says (after an ID3v2 tag, when there is one).
struct FrameInfo {
    bool found = false;
    int sampleRate = 0;
    double seconds = 0;  // from the encoder's frame count, 0 when the clip carries none
};

FrameInfo ReadFirstFrame(const std::string& bytes) {
    FrameInfo info;
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    std::size_t at = 0;
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0) {
        at =
            10 + ((byte(6) & 0x7F) << 21 | (byte(7) & 0x7F) << 14 | (byte(8) & 0x7F) << 7 | (byte(9) & 0x7F));
    }
    if (at + 4 > bytes.size()) {
        return info;
    }
    // MPEG-1 Layer III: eleven sync bits, version 11, layer 01.
    if (byte(at) != 0xFF || (byte(at + 1) & 0xFE) != 0xFA) {
        return info;
    }
    const int rates[] = {44100, 48000, 32000, 0};
    info.found = true;
    info.sampleRate = rates[(byte(at + 2) >> 2) & 0x03];
    const bool mono = ((byte(at + 3) >> 6) & 0x03) == 3;
    // The encoder's "Xing"/"Info" record follows the side information of the first frame.
    const std::size_t tag = at + 4 + (mono ? 17 : 32);
    if (tag + 12 <= bytes.size() && info.sampleRate > 0) {
        const std::string id = bytes.substr(tag, 4);
        if ((id == "Xing" || id == "Info") && (byte(tag + 7) & 0x01)) {
            const std::uint32_t frames =
                byte(tag + 8) << 24 | byte(tag + 9) << 16 | byte(tag + 10) << 8 | byte(tag + 11);
            info.seconds = frames * 1152.0 / info.sampleRate;
        }
    }
    return info;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ShippedPictures, EveryNamedPictureDecodesAtTheSizeOfItsControl) {
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(Shown(picture.path));
        const std::string bytes = ReadShipped(picture.path);
        ASSERT_FALSE(bytes.empty()) << "missing or empty";
        const assetprobe::DecodedImage image = assetprobe::DecodeImage(bytes);
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_EQ(image.format, picture.format);
        EXPECT_TRUE(image.hasAlpha || picture.width >= 256) << "buttons and icons lie over the skin";
        if (picture.width > 0) {
            EXPECT_EQ(image.width, picture.width);
            EXPECT_EQ(image.height, picture.height);
        }
    }
}

TEST(ShippedPictures, IconFilesHoldSmallAndLargeSizes) {
    // The desktop scales the notification-area and frame icons: they carry several sizes.
    struct Icon {
        const char* path;
        int largest;
        int smallest;
    };
    const Icon icons[] = {
        {SKIN "启动图片\\logo\\256.ico", 256, 16},
        {SKIN "启动图片\\logo\\小白.ico", 48, 16},
        {SKIN "启动图片\\logo\\小蓝.ico", 48, 16},
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(Shown(icon.path));
        const std::vector<assetprobe::DecodedImage> images =
            assetprobe::DecodeAllImages(ReadShipped(icon.path), "ico");
        ASSERT_GE(images.size(), 2u);
        int largest = 0;
        int smallest = 1 << 20;
        for (const assetprobe::DecodedImage& image : images) {
            ASSERT_TRUE(image.ok) << image.error;
            EXPECT_EQ(image.width, image.height);
            EXPECT_TRUE(image.hasAlpha);
            largest = std::max(largest, image.width);
            smallest = std::min(smallest, image.width);
        }
        EXPECT_EQ(largest, icon.largest);
        EXPECT_EQ(smallest, icon.smallest);
    }
}

TEST(ShippedPictures, EverySplashCandidateIsAPictureOfTheSplashBox) {
    // The splash picks any file of its folder, whatever its name: each one must be a picture.
    const std::string folder = Shipped(kSplashFolder);
    ASSERT_TRUE(assetprobe::IsDirectory(folder));
    int candidates = 0;
    for (const assetprobe::FolderEntry& entry : assetprobe::ListFolder(folder)) {
        SCOPED_TRACE(entry.path);
        ASSERT_TRUE(entry.isFile) << "only files are candidates";
        const assetprobe::DecodedImage image = assetprobe::DecodeImage(assetprobe::ReadFile(entry.path));
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_EQ(image.width, kSplashWidth);
        EXPECT_EQ(image.height, kSplashHeight);
        ++candidates;
    }
    EXPECT_GE(candidates, 2) << "a random pick needs more than one picture";
}

TEST(ShippedPictures, PicturesComparedByTheirBytesDifferOrMatchAsThePlayerNeeds) {
    for (const Comparison& comparison : kComparisons) {
        SCOPED_TRACE(Shown(comparison.a) + " / " + Shown(comparison.b) + ": " + comparison.why);
        const std::string a = ReadShipped(comparison.a);
        const std::string b = ReadShipped(comparison.b);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        if (comparison.expected == Bytes::Equal) {
            EXPECT_TRUE(a == b);
        } else {
            EXPECT_FALSE(a == b);
        }
    }
}

TEST(ShippedPictures, LightAndDarkPicturesOfAPairLookDifferent) {
    // The looks swap the paired pictures by file; two files with the same pixels would leave a look without
    // effect.
    const char* const bases[] = {"播放",     "暂停",     "上一曲",   "下一曲",   "下载",
                                 "已下载",   "喜欢",     "词显",     "词禁",     "音量",
                                 "单曲播放", "单曲循环", "顺序播放", "列表循环", "随机播放"};
    for (const char* base : bases) {
        const std::string light = std::string(SKIN) + base + "白.png";
        const std::string dark = std::string(SKIN) + base + "黑.png";
        SCOPED_TRACE(Shown(light));
        const std::string lightBytes = ReadShipped(light);
        const std::string darkBytes = ReadShipped(dark);
        ASSERT_TRUE(assetprobe::DecodeImage(lightBytes).ok);
        ASSERT_TRUE(assetprobe::DecodeImage(darkBytes).ok);
        EXPECT_FALSE(assetprobe::SamePixels(lightBytes, darkBytes));
    }
}

TEST(ShippedClips, EveryCategoryHoldsShortMp3Clips) {
    for (const Category& category : kCategories) {
        SCOPED_TRACE(Shown(category.folder));
        const std::string folder = Shipped(category.folder);
        ASSERT_TRUE(assetprobe::IsDirectory(folder));
        int clips = 0;
        for (const assetprobe::FolderEntry& entry : assetprobe::ListFolder(folder)) {
            SCOPED_TRACE(entry.path);
            ASSERT_TRUE(entry.isFile && EndsWith(entry.path, ".mp3")) << "a pad folder holds clips only";
            const FrameInfo frame = ReadFirstFrame(assetprobe::ReadFile(entry.path));
            ASSERT_TRUE(frame.found) << "no MPEG-1 Layer III frame at the start";
            EXPECT_EQ(frame.sampleRate, 44100);
            // A pad is a short clip: about one to four seconds.
            EXPECT_GE(frame.seconds, 0.9);
            EXPECT_LE(frame.seconds, 4.2);
            ++clips;
        }
        EXPECT_GE(clips, category.minimumClips);
    }
}

TEST(ShippedClips, GreetingAndFarewellAreWhereThePlayerPlaysThem) {
    for (const char* clip : kNamedClips) {
        SCOPED_TRACE(Shown(clip));
        const FrameInfo frame = ReadFirstFrame(ReadShipped(clip));
        ASSERT_TRUE(frame.found);
        EXPECT_GT(frame.seconds, 0.5);
    }
    // The exit stops the farewell after 2000 ms: the whole clip fits in that time.
    const FrameInfo farewell = ReadFirstFrame(ReadShipped(kNamedClips[1]));
    EXPECT_LE(farewell.seconds, 2.0);
}

TEST(ShippedClips, TheProgramFolderHoldsEveryCategoryFolder) {
    // The category folders come with the program; the user's own one ships empty and is made by the build.
    EXPECT_TRUE(assetprobe::IsDirectory(OnDisk(SONARO_PROGRAM_DIR, "\\Sound\\自定义音效")));
    for (const Category& category : kCategories) {
        EXPECT_TRUE(assetprobe::IsDirectory(OnDisk(SONARO_PROGRAM_DIR, category.folder)))
            << Shown(category.folder);
    }
}

}  // namespace
