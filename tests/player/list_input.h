#pragma once
// Real mouse and key input on the list controls of a kit window, as a user gives it: Qt's own events sent to
// the widget under the place of a tree node, a song-list item or a result cell, so what Qt makes of a click
// (a click before a double-click, a press beside the items) reaches the handlers as it would on screen.
#include <gtest/gtest.h>

// Mouse input goes through the window system's path: a double-click is then a press, a release and a
// second press that Qt turns into a double-click, as on a desktop, and each event reaches the widget under
// the pointer.
#define QTEST_QPA_MOUSE_HANDLING
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <string_view>

#include "platform/kit/controls.h"
#include "platform/kit/internal/control_impl.h"

namespace playertest {

inline QTreeWidget* TreeWidgetOf(const kit::Control& control) {
    return qobject_cast<QTreeWidget*>(control.Impl().widget.data());
}

// The widget that takes the mouse for a list control (the viewport of its scroll area).
inline QWidget* ViewportOf(const kit::Control& control) {
    auto* area = qobject_cast<QAbstractScrollArea*>(control.Impl().widget.data());
    return area ? area->viewport() : nullptr;
}

// The centre of a tree node's row in its viewport; false when the node is not shown.
inline bool NodeCentre(const kit::TreeList& tree, int node, QPoint& at) {
    QTreeWidget* widget = TreeWidgetOf(tree);
    if (!widget) {
        return false;
    }
    for (QTreeWidgetItemIterator it(widget); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == node) {
            const QRect rect = widget->visualItemRect(*it);
            if (!rect.isValid()) {
                return false;
            }
            at = rect.center();
            return true;
        }
    }
    return false;
}

inline void ClickNode(const kit::TreeList& tree, int node) {
    QPoint at;
    ASSERT_TRUE(NodeCentre(tree, node, at)) << "node " << node << " is not shown";
    QTest::mouseClick(ViewportOf(tree), Qt::LeftButton, Qt::NoModifier, at);
}

// The centre of a song-list item in its viewport (items are one column, itemHeight high, scrolled).
inline QPoint ItemCentre(const kit::IconList& list, int item) {
    auto* area = qobject_cast<QAbstractScrollArea*>(list.Impl().widget.data());
    const int height = list.ItemSize().height > 0 ? list.ItemSize().height : 32;
    const int offset = area ? area->verticalScrollBar()->value() : 0;
    return {40, (item - 1) * height + height / 2 - offset};
}

inline void ClickItem(const kit::IconList& list, int item) {
    QTest::mouseClick(ViewportOf(list), Qt::LeftButton, Qt::NoModifier, ItemCentre(list, item));
}

inline void DoubleClickItem(const kit::IconList& list, int item) {
    QTest::mouseDClick(ViewportOf(list), Qt::LeftButton, Qt::NoModifier, ItemCentre(list, item));
}

// The centre of a cell of a multi-column list in its viewport; false when the row is not there.
inline bool CellCentre(const kit::MultiColumnList& list, int row, int column, QPoint& at) {
    QTreeWidget* widget = TreeWidgetOf(list);
    if (!widget || row < 1 || row > widget->topLevelItemCount()) {
        return false;
    }
    QTreeWidgetItem* item = widget->topLevelItem(row - 1);
    // The list shows its scroll bars once its pending layout runs; a point taken before that can end up
    // under a scroll bar that then appears over the last rows.
    QApplication::processEvents();
    widget->scrollToItem(item);
    QApplication::processEvents();
    const QRect rect = widget->visualRect(widget->indexFromItem(item, column - 1));
    if (!rect.isValid()) {
        return false;
    }
    at = rect.center();
    return true;
}

inline void ClickCell(const kit::MultiColumnList& list, int row, int column) {
    QPoint at;
    ASSERT_TRUE(CellCentre(list, row, column, at)) << "row " << row << " column " << column;
    QTest::mouseClick(ViewportOf(list), Qt::LeftButton, Qt::NoModifier, at);
}

inline void DoubleClickCell(const kit::MultiColumnList& list, int row, int column) {
    QPoint at;
    ASSERT_TRUE(CellCentre(list, row, column, at)) << "row " << row << " column " << column;
    QTest::mouseDClick(ViewportOf(list), Qt::LeftButton, Qt::NoModifier, at);
}

// A right click: the window system's press and release, from which Qt makes the context-menu request.
inline void RightClickCell(const kit::MultiColumnList& list, int row, int column) {
    QPoint at;
    ASSERT_TRUE(CellCentre(list, row, column, at)) << "row " << row << " column " << column;
    QTest::mouseClick(ViewportOf(list), Qt::RightButton, Qt::NoModifier, at);
}

// Moves the pointer over a cell (the list tracks the mouse).
inline void HoverCell(const kit::MultiColumnList& list, int row, int column) {
    QPoint at;
    ASSERT_TRUE(CellCentre(list, row, column, at)) << "row " << row << " column " << column;
    QTest::mouseMove(ViewportOf(list), at);
    QMouseEvent move(QEvent::MouseMove, at, ViewportOf(list)->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(ViewportOf(list), &move);
}

inline void ClickButton(const kit::Control& button) {
    QWidget* widget = button.Impl().widget.data();
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Types text into an edit box (replacing what it holds) as keys, UTF-8.
inline void TypeInto(const kit::EditBox& edit, std::u8string_view utf8) {
    auto* line = qobject_cast<QLineEdit*>(edit.Impl().widget.data());
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    // One key per character, each carrying its text, as an input method hands over Chinese characters.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QTest::sendKeyEvent(QTest::Press, line, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, line, Qt::Key_unknown, character, Qt::NoModifier);
        i += length - 1;
    }
}

inline void PressKey(const kit::EditBox& edit, Qt::Key key) {
    QTest::keyClick(edit.Impl().widget.data(), key);
}

}  // namespace playertest
