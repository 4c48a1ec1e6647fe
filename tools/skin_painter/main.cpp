// sonaro_skin_painter OUTPUT_FOLDER
// Draws every picture of the skin into OUTPUT_FOLDER, laid out as the program folder ("configuration
// file/Program skin/ico/Sonaro/..."). Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <cstdio>

#include "tools/skin_painter/skin_catalogue.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: sonaro_skin_painter OUTPUT_FOLDER\n");
        return 2;
    }
    // Captions must come out in the Chinese font, never as empty boxes of a fallback.
    const QFontInfo font(QFont(QStringLiteral("WenQuanYi Zen Hei")));
    if (!font.family().startsWith(QStringLiteral("WenQuanYi Zen Hei"))) {
        std::fprintf(stderr, "the font WenQuanYi Zen Hei is missing (package fonts-wqy-zenhei)\n");
        return 1;
    }
    const QDir output(args[1]);
    QHash<QString, QByteArray> written;
    qint64 total = 0;
    for (const skin::SkinFile& file : skin::SkinCatalogue()) {
        const QByteArray bytes = file.copyOf.isEmpty() ? file.draw() : written.value(file.copyOf);
        const QString target = output.filePath(file.path);
        QDir().mkpath(QFileInfo(target).path());
        QFile out(target);
        if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            return 1;
        }
        written.insert(file.path, bytes);
        total += bytes.size();
        std::printf("%7lld  %s\n", static_cast<long long>(bytes.size()), qPrintable(file.path));
    }
    std::printf("%lld files, %lld bytes\n", static_cast<long long>(written.size()),
                static_cast<long long>(total));
    return 0;
}
