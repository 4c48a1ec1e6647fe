/*
 * Lists every skin file as a path under one folder, plus either a function that draws and encodes
 * it or the path of an earlier file whose bytes it repeats. Picture wraps an image-producing
 * function so that its result is PNG-encoded, Glyph renders a path at a size and style through
 * Picture, and CopyOf leaves the draw function empty and sets copyOf. Nothing is drawn while the
 * list is built; each draw runs only when a caller invokes it. Copies must follow their originals
 * because the writing program looks them up among bytes it has already written.
 */
#include "tools/skin_painter/skin_catalogue.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "tools/skin_painter/artwork.h"
#include "tools/skin_painter/glyph_render.h"
#include "tools/skin_painter/glyphs.h"
#include "tools/skin_painter/ico_file.h"

namespace skin {
namespace {

// Ends with a slash so names append directly; every entry's path, and every copy's original,
// carries this prefix.
const QString kSkinFolder = QStringLiteral("configuration file/Program skin/ico/Sonaro/");

// Converts to ARGB32 before encoding so every picture is written from one pixel format; a failed
// write returns empty bytes, which the writing program treats as an error.
QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setCompression(100);
    writer.write(image.convertToFormat(QImage::Format_ARGB32));
    return bytes;
}

// Makes one image per side in the given order, which becomes the icon's directory order; sides of
// 256 are stored as PNG inside the icon.
QByteArray Ico(MarkLook look, const QList<int>& sides) {
    QList<QImage> images;
    for (int side : sides) {
        images.append(ProgramMark(side, look));
    }
    return EncodeIcoFile(images);
}

// The draw function is captured by value and runs only when the returned entry's draw is called.
SkinFile Picture(const QString& name, std::function<QImage()> draw) {
    return {kSkinFolder + name, [draw] { return Png(draw()); }, {}};
}

SkinFile Glyph(const QString& name, QSize size, std::function<QPainterPath()> glyph, GlyphStyle style) {
    return Picture(name, [=] { return RenderGlyph(glyph(), size, style); });
}

// The original must appear earlier in the list than this entry.
SkinFile CopyOf(const QString& name, const QString& original) {
    return {kSkinFolder + name, {}, kSkinFolder + original};
}

// The buttons' sizes in the main window's form.
const QSize kPlayButton(40, 40);
const QSize kSkipButton(35, 35);
const QSize kSmallButton(33, 33);
const QSize kSearchButton(38, 32);
const QSize kTabIcon(23, 23);
const QSize kRowIcon(32, 32);
const QSize kPad(100, 25);
const QSize kSplash(520, 232);
const QSize kUpdater(502, 412);

// Holds one glyph and one button size, drawn once in the light style and once in the dark style.
struct PairedPicture {
    QString base;
    QSize size;
    std::function<QPainterPath()> glyph;
};

}  // namespace

QList<SkinFile> SkinCatalogue() {
    const QList<PairedPicture> pairs = {
        {QStringLiteral("播放"), kPlayButton, PlayGlyph},
        {QStringLiteral("暂停"), kPlayButton, PauseGlyph},
        {QStringLiteral("上一曲"), kSkipButton, PreviousGlyph},
        {QStringLiteral("下一曲"), kSkipButton, NextGlyph},
        {QStringLiteral("下载"), kSmallButton, DownloadGlyph},
        {QStringLiteral("已下载"), kSmallButton, DownloadedGlyph},
        {QStringLiteral("喜欢"), kSmallButton, HeartOutlineGlyph},
        {QStringLiteral("词显"), kSmallButton, LyricsShowGlyph},
        {QStringLiteral("词禁"), kSmallButton, LyricsHideGlyph},
        {QStringLiteral("音量"), kSmallButton, VolumeGlyph},
        {QStringLiteral("单曲播放"), kSmallButton, SinglePlayGlyph},
        {QStringLiteral("单曲循环"), kSmallButton, RepeatOneGlyph},
        {QStringLiteral("顺序播放"), kSmallButton, SequentialGlyph},
        {QStringLiteral("列表循环"), kSmallButton, ListLoopGlyph},
        {QStringLiteral("随机播放"), kSmallButton, ShuffleGlyph},
    };
    QList<SkinFile> files;
    // Each of the 15 pairs yields two files: the base plus 白.png in LightStyle and the base plus
    // 黑.png in DarkStyle, so this loop adds 30 entries.
    for (const PairedPicture& pair : pairs) {
        files.append(Glyph(pair.base + QStringLiteral("白.png"), pair.size, pair.glyph, LightStyle()));
        files.append(Glyph(pair.base + QStringLiteral("黑.png"), pair.size, pair.glyph, DarkStyle()));
    }

    const QColor red(0xE8, 0x38, 0x4F);
    const QColor blue(0x1E, 0x88, 0xE5);
    files.append(Glyph(QStringLiteral("喜欢红.png"), kSmallButton, HeartShape, ColourStyle(red)));
    files.append(Glyph(QStringLiteral("搜索.png"), kSearchButton, SearchGlyph, LightStyle()));
    // Tab icons; the download-list tab shares "下载黑.png" with the download button.
    files.append(Glyph(QStringLiteral("音乐黑.png"), kTabIcon, MusicNoteGlyph, DarkStyle()));
    files.append(Glyph(QStringLiteral("音效黑.png"), kTabIcon, EffectsGlyph, DarkStyle()));
    files.append(Glyph(QStringLiteral("列表黑.png"), kTabIcon, ListGlyph, DarkStyle()));
    files.append(Glyph(QStringLiteral("歌词黑.png"), kTabIcon, LyricsSheetGlyph, DarkStyle()));
    files.append(Glyph(QStringLiteral("音乐按下.png"), kTabIcon, PressedMusicGlyph, DarkStyle()));
    files.append(Glyph(QStringLiteral("音乐2.png"), kTabIcon, MusicNoteGlyph, ColourStyle(blue)));

    // The hover tooltips of the play and desktop-lyrics buttons compare the button's picture with these
    // files byte for byte; as copies of the light pictures they name the state the button shows.
    files.append(CopyOf(QStringLiteral("播放(1).png"), QStringLiteral("播放白.png")));
    files.append(CopyOf(QStringLiteral("暂停(1).png"), QStringLiteral("暂停白.png")));
    files.append(CopyOf(QStringLiteral("词显.png"), QStringLiteral("词显白.png")));
    files.append(CopyOf(QStringLiteral("词禁.png"), QStringLiteral("词禁白.png")));

    files.append(Picture(QStringLiteral("LOGO.png"), [] { return Avatar(78); }));
    // The three round badges share the 32-pixel row-icon side and differ only in colour and inner
    // glyph.
    files.append(Picture(QStringLiteral("b1.png"), [] {
        return RoundBadge(kRowIcon.width(), QColor(0x2D, 0x8C, 0xF0), SmallPlayGlyph());
    }));
    files.append(Picture(QStringLiteral("b2.png"),
                         [] { return RoundBadge(kRowIcon.width(), QColor(0x19, 0xBE, 0x6B), PlusGlyph()); }));
    files.append(Picture(QStringLiteral("b3.png"), [] {
        return RoundBadge(kRowIcon.width(), QColor(0xFF, 0x99, 0x00), ArrowDownGlyph());
    }));
    files.append(Picture(QStringLiteral("添加音乐.png"), [] { return AddMusicIcon(kRowIcon.width()); }));
    files.append(Picture(QStringLiteral("文件夹打开.png"), [] { return OpenFolderIcon(kRowIcon.width()); }));
    files.append(Picture(QStringLiteral("恢复.png"), [] { return RestoreIcon(kRowIcon.width()); }));
    files.append(Picture(QStringLiteral("音效按钮.png"), [] { return PadBackground(kPad); }));

    // The 256-pixel mark is written both as a standalone PNG and, below, inside 256.ico.
    files.append(
        Picture(QStringLiteral("启动图片/logo/256.png"), [] { return ProgramMark(256, MarkLook::Blue); }));
    // Built directly rather than through Picture because the draw returns icon bytes, not an image
    // to PNG-encode. Its directory entries run 256, 48, 32, 16, so the payloads start at byte 70.
    files.append({kSkinFolder + QStringLiteral("启动图片/logo/256.ico"),
                  [] {
                      return Ico(MarkLook::Blue, {256, 48, 32, 16});
                  },
                  {}});
    // All three sides are under 256, so every image is stored as a bitmap with its mask.
    files.append({kSkinFolder + QStringLiteral("启动图片/logo/小白.ico"),
                  [] {
                      return Ico(MarkLook::White, {48, 32, 16});
                  },
                  {}});
    files.append({kSkinFolder + QStringLiteral("启动图片/logo/小蓝.ico"),
                  [] {
                      return Ico(MarkLook::Blue, {48, 32, 16});
                  },
                  {}});
    files.append(Picture(QStringLiteral("启动图片/广告图/欢迎.png"), [] { return SplashWelcome(kSplash); }));
    files.append(Picture(QStringLiteral("启动图片/广告图/音效.png"), [] { return SplashEffects(kSplash); }));
    files.append(Picture(QStringLiteral("启动图片/广告图/歌词.png"), [] { return SplashLyrics(kSplash); }));
    // The updater reads this same file, with backslash separators, as its window background.
    files.append(Picture(QStringLiteral("启动图片/升级图/助手升级底图.png"),
                         [] { return UpdaterBackground(kUpdater); }));
    return files;
}

}  // namespace skin
