#pragma once
// The Qt widgets behind the kit's own control kinds. No Q_OBJECT: signals are connected with lambdas.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/kit/internal/control_impl.h"
#include "platform/kit/internal/window_impl.h"

namespace kit::detail {

// Draws the items of a list as they are, without the frame Qt puts around the item that has the keyboard's
// focus (a clicked cell or row stays as it looks).
class PlainItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// True when a group box has a dark colour of its own (what lies on it is drawn light).
bool PanelIsDark(const ControlImpl& panel);

// The tree's look: no background of its own (its panel shows through), root texts from their left edge.
QString TreeStyleSheet(int textLeft);

// Turns the common mouse and key events of any widget into kit events.
class EventRelay : public QObject {
  public:
    EventRelay(ControlImpl* impl, QObject* parent) : QObject(parent), impl_(impl) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ControlImpl* impl_;
};

// Qt delivers the second press of a fast double-click as a double-click event only, and an item view then
// reports no click for it. Where the control gives the double-click no meaning of its own, that press would
// be lost, so this filter on the view's viewport raises the item click for it. A control with a double-click
// handler keeps one click and one double-click, as the user means it.
class SecondPressClick : public QObject {
  public:
    using Click = std::function<void(QTreeWidgetItem* item, int column)>;
    SecondPressClick(QTreeWidget* view, ControlImpl* impl, Click click);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTreeWidget* view_;
    ControlImpl* impl_;
    Click click_;
    QPersistentModelIndex pressed_;  // the item under the last left press
};

// The top-level widget of a kit window: paints the skin's background and handles close, move and drags.
class FormWidget : public QWidget {
  public:
    explicit FormWidget(WindowImpl* window);
    // Gives the window system's window and its pixel buffer back (a destroyed kit window never shows again).
    void ReleaseNativeWindow() { destroy(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    WindowImpl* window_;
};

// A label of the kit. Its lines wrap at spaces and between Chinese characters but never inside a run of
// letters, digits and signs, so an address ("https://host/path"), a path or a time ("01:05/03:27") stays
// on one line, where plain line breaking would cut it after a "/" or a "-".
// The kit's text has lines as tall as its glyphs, so lines one under the other would touch: the label
// leaves a gap of a third of a line between them, as much of it as its height has room for (a form's label
// keeps the height the form gives it). Its text stands at the top, or in the middle when aligned so.
class LabelWidget : public QLabel {
  public:
    using QLabel::QLabel;
    // The lines as the label shows them at its present width.
    std::vector<QString> ShownLines() const;
    // The gap the label leaves between two of its lines at its present size, in pixels.
    int ShownLineGap() const;
    // The gap between lines where the label's height has room for it.
    int FullLineGap() const;
    bool hasHeightForWidth() const override { return true; }
    // The least height that shows every line (lines closer together than their full gap where needed), or,
    // for a label that asks for its gaps (one laid out by a layout, as in a message box), the height that
    // shows them with their full gaps.
    int heightForWidth(int width) const override;
    void SetAsksForLineGaps(bool on) { asksForLineGaps_ = on; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<QString> LinesFor(int textWidth) const;
    int LineGapFor(const std::vector<QString>& lines, int height) const;
    QRect TextArea() const;
    bool asksForLineGaps_ = false;
};

// A drop-down list whose closed box shows a name too long for it shortened with "…" rather than cut off in
// the middle of a letter.
class ComboWidget : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // The chosen name as the closed box shows it, and the width it has for it.
    QString ShownText() const;
    int TextWidth() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class SuperButtonWidget : public QAbstractButton {
  public:
    SuperButtonWidget(ControlImpl* impl, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ControlImpl* impl_;
};

// A plain kit control drawn by the kit itself. A drag started from a press on it follows the mouse here
// until the button is released (where the platform cannot move windows itself).
class ControlWidget : public QWidget {
  public:
    ControlWidget(ControlImpl* impl, QWidget* parent) : QWidget(parent), impl_(impl) {}

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    ControlImpl* impl_;
};

// Draws only its caption; takes the mouse for the control (a drag handle over other controls).
class TransparentWidget : public ControlWidget {
  public:
    using ControlWidget::ControlWidget;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class GroupWidget : public ControlWidget {
  public:
    using ControlWidget::ControlWidget;
    const ControlImpl* Impl() const { return impl_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class PictureWidget : public ControlWidget {
  public:
    using ControlWidget::ControlWidget;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The colour picker: field, brightness strip, preview and its two buttons (layout in controls.h).
class ColourWidget : public ControlWidget {
  public:
    ColourWidget(ControlImpl* impl, QWidget* parent);
    // Takes hue, saturation and brightness from the preview colour (after the colour was set from outside).
    void SyncFromPreview();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void PickAt(const QPoint& pos);
    void UpdatePreview();
    int hue_ = 0;
    int saturation_ = 0;
    int value_ = 0;
    enum class Drag { None, Field, Strip } drag_ = Drag::None;
};

class IconListWidget : public QAbstractScrollArea {
  public:
    IconListWidget(ControlImpl* impl, QWidget* parent);
    // Sets the scroll range and bars from the items; a hidden list waits for its show unless evenHidden.
    void Relayout(bool evenHidden = false);
    // Item under a point of the viewport (from 1), 0 when none (also in the spacing between items).
    int ItemAt(const QPoint& pos) const;
    // The topmost element of an item under a point of the viewport (from 1), 0 when none.
    int ElementAt(int item, const QPoint& pos) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // The room a centred caption leaves at each side of its element.
    static constexpr int kCaptionInset = 3;
    // A text element's text in its element (viewport coordinates).
    void DrawElementText(QPainter& painter, const QRect& element, bool centred, const QString& text) const;
    QSize CellSize() const;
    QRect ItemRect(int index) const;  // from 1, in viewport coordinates
    int Columns() const;
    ControlImpl* impl_;
};

}  // namespace kit::detail
