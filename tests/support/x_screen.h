#pragma once
// A test process's own virtual X screen for Qt, and reading the text drawn on it: the X server starts before
// the first window (Qt is pointed at it) and ends with the process; a screenshot is kept beside the build for
// a look by eye. Ink is what text leaves on a light ground: pixels much darker than it.
#include <stdlib.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/x_server.h"

namespace testsupport {

// False when Xvfb does not come up; the caller skips where it is not installed and fails where it is. The
// server picks a free display number, so parallel test processes never share one.
inline bool UseOwnXScreen() {
    if (!XServer::Installed()) {
        return false;
    }
    static XServer server;
    if (!server.Running()) {
        return false;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// The whole screen once the windows have painted what they were told, saved as <folder>/<name>.png.
inline QImage GrabScreen(const std::string& folder, const std::string& name) {
    for (int i = 0; i < 6; ++i) {
        QTest::qWait(50);
    }
    QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    std::filesystem::create_directories(folder);
    shot.save(QString::fromStdString(folder + "/" + name + ".png"));
    return shot;
}

inline bool Ink(QRgb pixel) {
    return qGray(pixel) < 110;
}

// The rows (or columns) of an area of the screen that hold ink, as offsets from its top (or left).
inline std::vector<int> InkLines(const QImage& screen, const QRect& area, bool rows) {
    std::vector<int> lines;
    const int count = rows ? area.height() : area.width();
    const int across = rows ? area.width() : area.height();
    for (int line = 0; line < count; ++line) {
        for (int at = 0; at < across; ++at) {
            const QPoint pixel = rows ? QPoint(area.left() + at, area.top() + line)
                                      : QPoint(area.left() + line, area.top() + at);
            if (Ink(screen.pixel(pixel))) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}
inline std::vector<int> InkRows(const QImage& screen, const QRect& area) {
    return InkLines(screen, area, true);
}
inline std::vector<int> InkColumns(const QImage& screen, const QRect& area) {
    return InkLines(screen, area, false);
}

// The runs of consecutive offsets, as (first, last) pairs.
inline std::vector<std::pair<int, int>> Runs(const std::vector<int>& offsets) {
    std::vector<std::pair<int, int>> runs;
    for (int offset : offsets) {
        if (!runs.empty() && runs.back().second + 1 == offset) {
            runs.back().second = offset;
        } else {
            runs.push_back({offset, offset});
        }
    }
    return runs;
}

// True when the text in an area ends with "…": its last ten columns of ink are three dots side by side on
// one line, low in the text, not the strokes of a character cut in two.
inline bool EndsWithDots(const QImage& screen, const QRect& area) {
    const std::vector<int> columns = InkColumns(screen, area);
    if (columns.empty()) {
        return false;
    }
    const int right = area.left() + columns.back();
    const QRect tail(right - 9, area.top(), 10, area.height());
    const std::vector<int> rows = InkRows(screen, tail);
    const std::vector<int> dotColumns = InkColumns(screen, tail);
    const std::vector<int> textRows = InkRows(screen, area);
    return !rows.empty() && rows.back() - rows.front() <= 2 && Runs(dotColumns).size() == 3 &&
           rows.front() > textRows.front() + (textRows.back() - textRows.front()) / 2;
}

}  // namespace testsupport
