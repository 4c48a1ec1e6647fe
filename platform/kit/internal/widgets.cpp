#include "platform/kit/internal/widgets.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStylePainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/kit/internal/qt_text.h"

namespace kit::detail {

namespace {

// Key codes as the kit's handlers know them: Enter 13, Escape 27, Backspace 8, Tab 9; letters, digits and
// the space bar are their upper-case character codes, as Qt's are; other keys keep Qt's code.
int KitKeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        default:
            return qtKey;
    }
}

EventArgs MouseArgs(const QMouseEvent* event) {
    EventArgs args;
    const QPoint global = event->globalPosition().toPoint();
    args.x = global.x();
    args.y = global.y();
    return args;
}

// True when the control gives a double-click on an item a meaning of its own.
bool HasDoubleClickHandler(const ControlImpl* impl) {
    return impl->owner && impl->owner->HasHandler(Event::ItemDoubleClick);
}

// Draws pixmap into rect, scaled to fit and centred.
void DrawFitted(QPainter& painter, const QRect& rect, const QPixmap& pixmap) {
    if (pixmap.isNull() || rect.isEmpty()) {
        return;
    }
    const QSize size = pixmap.size().scaled(rect.size(), Qt::KeepAspectRatio);
    const QRect target(rect.left() + (rect.width() - size.width()) / 2,
                       rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, pixmap);
}

}  // namespace

void PlainItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
}

QString TreeStyleSheet(int textLeft) {
    // Type selectors: the tree's scroll bars keep their own whole look.
    return QStringLiteral(
               "QTreeView { background: transparent; }"
               "QTreeView::item { border: none; padding-left: %1px; }")
        .arg(std::max(0, textLeft));
}

bool EventRelay::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            RaiseOn(impl_, Event::MouseEnter);
            break;
        case QEvent::Leave:
            RaiseOn(impl_, Event::MouseLeave);
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (impl_->window) {
                    impl_->window->lastPress = mouse->globalPosition().toPoint();
                }
                RaiseOn(impl_, Event::LeftButtonDown, MouseArgs(mouse));
            } else if (mouse->button() == Qt::RightButton) {
                RaiseOn(impl_, Event::RightClick, MouseArgs(mouse));
            }
            break;
        }
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                RaiseOn(impl_, Event::DoubleClick, MouseArgs(mouse));
            }
            break;
        }
        case QEvent::KeyPress: {
            EventArgs args;
            args.key = KitKeyCode(static_cast<QKeyEvent*>(event)->key());
            RaiseOn(impl_, Event::KeyDown, args);
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------

SecondPressClick::SecondPressClick(QTreeWidget* view, ControlImpl* impl, Click click)
    : QObject(view), view_(view), impl_(impl), click_(std::move(click)) {
    view->viewport()->installEventFilter(this);
}

bool SecondPressClick::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            const QModelIndex index = view_->indexAt(at);
            // The view itself treats a double-click on another item than the first press as a new press,
            // which gives its own click on release.
            const bool second = type == QEvent::MouseButtonDblClick && index.isValid() && index == pressed_ &&
                                !HasDoubleClickHandler(impl_);
            pressed_ = index;
            if (second) {
                if (QTreeWidgetItem* item = view_->itemAt(at)) {
                    click_(item, index.column());
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------

FormWidget::FormWidget(WindowImpl* window)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), window_(window) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
}

void FormWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ControlImpl* skin = window_->skin ? &window_->skin->Impl() : nullptr;
    const int look = skin ? skin->look : 7;
    const QRect area = rect();
    if (look == 5) {
        // The transparent look: only a faint veil, so the window stays visible and can be grabbed.
        painter.fillRect(area, QColor(0, 0, 0, 40));
    } else if (look == 3 && skin && !skin->backgroundPixmap.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(area, skin->backgroundPixmap);
    } else {
        QColor colour = skin ? ColourFromArgb(skin->backgroundColour) : QColor(0x00, 0xA4, 0xF7);
        colour.setAlpha(255);
        painter.fillRect(area, colour);
    }
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void FormWidget::closeEvent(QCloseEvent* event) {
    if (window_->Close()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void FormWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (window_->onMoved) {
        window_->onMoved();
    }
}

void FormWidget::mousePressEvent(QMouseEvent* event) {
    // The caption strip of the frame moves the window, as a caption does.
    if (event->button() == Qt::LeftButton && event->position().y() < 32) {
        window_->lastPress = event->globalPosition().toPoint();
        if (window_->owner) {
            window_->owner->StartDrag();
        }
        return;
    }
    QWidget::mousePressEvent(event);
}

void FormWidget::mouseMoveEvent(QMouseEvent* event) {
    window_->DragMove(event->globalPosition().toPoint());
}

void FormWidget::mouseReleaseEvent(QMouseEvent*) {
    window_->DragEnd();
}

// ---------------------------------------------------------------------------------------------------------

SuperButtonWidget::SuperButtonWidget(ControlImpl* impl, QWidget* parent)
    : QAbstractButton(parent), impl_(impl) {
    // No pointer of its own: the window's pointer shows over the button, as the hover handlers set it.
    setAttribute(Qt::WA_Hover);
}

namespace {

// The colour a selected tab button shows on a light panel, and its bar along the bottom edge.
const QColor kAccent(0, 120, 215);
constexpr int kAccentBar = 3;

// The panel a button lies on, when it lies on one of the kit's group boxes.
const ControlImpl* PanelOf(const QWidget* button) {
    auto* group = dynamic_cast<const GroupWidget*>(button->parentWidget());
    return group != nullptr ? group->Impl() : nullptr;
}

}  // namespace

void SuperButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect();
    const ControlImpl* panel = PanelOf(this);
    // On a light panel the button draws dark: a selected button in the accent colour with a bar under it;
    // on the window's frame or a dark panel it lights up.
    const bool lightPanel = panel != nullptr && !PanelIsDark(*panel);
    const bool selected = impl_->selected || isDown();
    if (lightPanel) {
        if (selected) {
            QColor tint = kAccent;
            tint.setAlpha(45);
            painter.fillRect(area, tint);
            painter.fillRect(QRect(area.left(), area.bottom() - kAccentBar + 1, area.width(), kAccentBar),
                             kAccent);
        } else if (underMouse()) {
            QColor tint = kAccent;
            tint.setAlpha(22);
            painter.fillRect(area, tint);
        }
    } else if (selected) {
        painter.fillRect(area, QColor(255, 255, 255, 90));
    } else if (underMouse()) {
        painter.fillRect(area, QColor(255, 255, 255, 45));
    }
    const QString caption = ToQtDisplay(impl_->caption);
    // The caption colour set by the program; else dark on a light panel, white elsewhere.
    const QColor textColour = impl_->textColour != 0 ? ColourFromArgb(impl_->textColour)
                              : lightPanel           ? QColor(40, 40, 40)
                                                     : QColor(Qt::white);
    if (!impl_->pixmap.isNull()) {
        // A picture fills a button without a caption; with a caption (or the icon switch on) it stands at
        // the icon size beside the caption, never under it.
        if (impl_->iconSwitch || !caption.isEmpty()) {
            const int side = std::max(8, area.height() - 8);
            const QSize icon = impl_->iconSize.isValid() && !impl_->iconSize.isEmpty() ? impl_->iconSize
                               : impl_->iconSwitch                                     ? QSize(16, 16)
                                                                                       : QSize(side, side);
            QRect iconRect;
            if (caption.isEmpty()) {
                iconRect = QRect(area.center().x() - icon.width() / 2 + 1,
                                 area.center().y() - icon.height() / 2 + 1, icon.width(), icon.height());
            } else {
                iconRect = QRect(4, (area.height() - icon.height()) / 2, icon.width(), icon.height());
            }
            DrawFitted(painter, iconRect, impl_->pixmap);
            if (!caption.isEmpty()) {
                painter.setPen(textColour);
                painter.drawText(area.adjusted(iconRect.right() + 4, 0, 0, 0),
                                 Qt::AlignVCenter | Qt::AlignLeft, caption);
            }
            return;
        }
        DrawFitted(painter, area, impl_->pixmap);
    }
    if (!caption.isEmpty()) {
        painter.setPen(textColour);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
}

// ---------------------------------------------------------------------------------------------------------

namespace {

// A sign after which line breaking would cut a run of letters, digits and signs.
bool BreaksAfter(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('?');
}
bool InRun(QChar c) {
    return c.unicode() > 0x20 && c.unicode() < 0x7F;
}

// Where one paragraph wraps at a width: the text of each line. The breaks are found on a copy with a word
// joiner after each such sign; the lines hold the paragraph's own characters, so no joiner is ever drawn
// (it would bring in a second face with taller lines).
std::vector<QString> WrapParagraph(const QString& paragraph, const QFont& font, int width) {
    QString joined;
    std::vector<qsizetype> source;  // for each character of joined, its place in paragraph (-1: a joiner)
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        joined += paragraph[i];
        source.push_back(i);
        if (BreaksAfter(paragraph[i]) && i > 0 && i + 1 < paragraph.size() && InRun(paragraph[i - 1]) &&
            InRun(paragraph[i + 1])) {
            joined += QChar(0x2060);
            source.push_back(-1);
        }
    }
    QTextLayout layout(joined, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString text;
        for (int k = line.textStart(); k < line.textStart() + line.textLength(); ++k) {
            if (source[static_cast<std::size_t>(k)] >= 0) {
                text += joined[k];
            }
        }
        lines.push_back(text);
    }
    layout.endLayout();
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

// The height of one shown line: that of its own characters' faces, or the font's for an empty line.
qreal LineHeight(const QString& line, const QFont& font) {
    if (line.isEmpty()) {
        return QFontMetricsF(font).height();
    }
    QTextLayout layout(line, font);
    layout.beginLayout();
    QTextLine shown = layout.createLine();
    shown.setLineWidth(1e6);
    layout.endLayout();
    return shown.height();
}

}  // namespace

QRect LabelWidget::TextArea() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

std::vector<QString> LabelWidget::LinesFor(int textWidth) const {
    std::vector<QString> lines;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        if (!wordWrap()) {
            lines.push_back(paragraph);
            continue;
        }
        for (QString& line : WrapParagraph(paragraph, font(), textWidth)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<QString> LabelWidget::ShownLines() const {
    return LinesFor(TextArea().width());
}

namespace {
qreal LinesHeight(const std::vector<QString>& lines, const QFont& font) {
    qreal total = 0;
    for (const QString& line : lines) {
        total += LineHeight(line, font);
    }
    return total;
}
}  // namespace

int LabelWidget::FullLineGap() const {
    return static_cast<int>(std::lround(QFontMetricsF(font()).height() / 3));
}

int LabelWidget::LineGapFor(const std::vector<QString>& lines, int height) const {
    if (lines.size() < 2) {
        return 0;
    }
    const qreal room = height - LinesHeight(lines, font());
    const int gaps = static_cast<int>(lines.size()) - 1;
    return std::clamp(static_cast<int>(std::floor(room / gaps)), 0, FullLineGap());
}

int LabelWidget::ShownLineGap() const {
    return LineGapFor(ShownLines(), TextArea().height());
}

int LabelWidget::heightForWidth(int width) const {
    const int frame = height() - TextArea().height();
    const std::vector<QString> lines = LinesFor(width - (this->width() - TextArea().width()));
    const int gaps = asksForLineGaps_ ? FullLineGap() * (static_cast<int>(lines.size()) - 1) : 0;
    return static_cast<int>(std::ceil(LinesHeight(lines, font()))) + gaps + frame;
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect area = TextArea();
    painter.setClipRect(area);
    const std::vector<QString> lines = ShownLines();
    const int gap = LineGapFor(lines, area.height());
    qreal y = area.top();
    if (alignment() & Qt::AlignVCenter) {
        const qreal used = LinesHeight(lines, font()) + gap * (static_cast<qreal>(lines.size()) - 1);
        y += std::max<qreal>(0, std::floor((area.height() - used) / 2));
    }
    for (const QString& line : lines) {
        QTextLayout layout(line, font());
        layout.beginLayout();
        QTextLine shown = layout.createLine();
        if (shown.isValid()) {
            shown.setLineWidth(1e6);
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(area.left(), y));
        y += (shown.isValid() ? shown.height() : QFontMetricsF(font()).height()) + gap;
        if (y >= area.bottom() + 1) {
            break;
        }
    }
}

int ComboWidget::TextWidth() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the name one pixel in from each side of its field.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
           2;
}

QString ComboWidget::ShownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextWidth());
}

void ComboWidget::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// ---------------------------------------------------------------------------------------------------------

void ControlWidget::mouseMoveEvent(QMouseEvent* event) {
    if (impl_->window) {
        impl_->window->DragMove(event->globalPosition().toPoint());
    }
}

void ControlWidget::mouseReleaseEvent(QMouseEvent*) {
    if (impl_->window) {
        impl_->window->DragEnd();
    }
}

void TransparentWidget::paintEvent(QPaintEvent*) {
    if (impl_->caption.empty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(impl_->textColour != 0 ? ColourFromArgb(impl_->textColour) : QColor(Qt::white));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQtDisplay(impl_->caption));
}

// ---------------------------------------------------------------------------------------------------------

bool PanelIsDark(const ControlImpl& panel) {
    return panel.panelColour != 0 && ColourFromArgb(panel.panelColour).lightness() < 128;
}

void GroupWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Transparency 255 is an opaque panel (the kit's light one unless the panel has a colour of its own),
    // 0 shows the window's background through it.
    QColor fill = impl_->panelColour != 0 ? ColourFromArgb(impl_->panelColour) : QColor(250, 250, 252);
    fill.setAlpha(fill.alpha() * std::clamp(impl_->transparency, 0, 255) / 255);
    painter.fillRect(rect(), fill);
    if (!impl_->caption.empty()) {
        painter.setPen(PanelIsDark(*impl_) ? QColor(Qt::white) : QColor(40, 40, 40));
        painter.drawText(rect().adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignTop, ToQt(impl_->caption));
    }
}

// ---------------------------------------------------------------------------------------------------------

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawFitted(painter, rect(), impl_->pixmap);
}

// ---------------------------------------------------------------------------------------------------------

namespace {
const QRect kColourField(8, 8, 360, 256);
const QRect kBrightnessStrip(376, 8, 24, 256);
const QRect kPreview(412, 8, 100, 72);

// Hue across, saturation down, at full brightness: the same for every picker, so it is made once.
const QImage& ColourFieldImage() {
    static const QImage field = [] {
        QImage image(kColourField.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const int saturation = std::clamp(255 - y, 0, 255);
            for (int x = 0; x < image.width(); ++x) {
                line[x] = QColor::fromHsv(std::min(x, 359), saturation, 255).rgb();
            }
        }
        return image;
    }();
    return field;
}
}  // namespace

ColourWidget::ColourWidget(ControlImpl* impl, QWidget* parent) : ControlWidget(impl, parent) {
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setGeometry(412, 226, 48, 30);
    cancel->setGeometry(464, 226, 48, 30);
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        impl_->colour = impl_->previewColour;
        update();
        RaiseOn(impl_, Event::Changed);
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] {
        impl_->previewColour = impl_->colour;
        SyncFromPreview();
    });
    // No pointer of its own: the window's pointer shows over the picker, as the hover handlers set it.
    SyncFromPreview();
}

void ColourWidget::SyncFromPreview() {
    const QColor colour = ColourFromArgb(impl_->previewColour);
    int hue = 0;
    int saturation = 0;
    int value = 0;
    colour.getHsv(&hue, &saturation, &value);
    // A grey has no hue: keep the one the field showed.
    if (hue >= 0) {
        hue_ = hue;
    }
    saturation_ = saturation;
    value_ = value;
    update();
}

void ColourWidget::UpdatePreview() {
    impl_->previewColour = QColor::fromHsv(hue_, saturation_, value_).rgba() | 0xFF000000u;
    update();
}

void ColourWidget::PickAt(const QPoint& pos) {
    if (drag_ == Drag::Field) {
        hue_ = std::clamp(pos.x() - kColourField.left(), 0, 359);
        saturation_ = std::clamp(255 - (pos.y() - kColourField.top()), 0, 255);
        // A colour from the field is at full brightness; the strip darkens it.
        value_ = 255;
    } else if (drag_ == Drag::Strip) {
        value_ = std::clamp(255 - (pos.y() - kBrightnessStrip.top()), 0, 255);
    } else {
        return;
    }
    UpdatePreview();
}

void ColourWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint pos = event->position().toPoint();
    drag_ = kColourField.contains(pos)       ? Drag::Field
            : kBrightnessStrip.contains(pos) ? Drag::Strip
                                             : Drag::None;
    PickAt(pos);
}

void ColourWidget::mouseMoveEvent(QMouseEvent* event) {
    PickAt(event->position().toPoint());
}

void ColourWidget::mouseReleaseEvent(QMouseEvent*) {
    drag_ = Drag::None;
}

void ColourWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 250, 252));
    painter.drawImage(kColourField.topLeft(), ColourFieldImage());
    QLinearGradient strip(kBrightnessStrip.topLeft(), kBrightnessStrip.bottomLeft());
    strip.setColorAt(0, QColor::fromHsv(hue_, saturation_, 255));
    strip.setColorAt(1, Qt::black);
    painter.fillRect(kBrightnessStrip, strip);
    painter.setPen(Qt::darkGray);
    painter.drawRect(kColourField.adjusted(0, 0, -1, -1));
    painter.drawRect(kBrightnessStrip.adjusted(0, 0, -1, -1));
    // Where the picked colour lies in the field and on the strip.
    const QPoint mark(kColourField.left() + hue_, kColourField.top() + 255 - saturation_);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(mark, 5, 5);
    const int stripY = kBrightnessStrip.top() + 255 - value_;
    painter.drawLine(kBrightnessStrip.left() - 2, stripY, kBrightnessStrip.right() + 2, stripY);
    // The preview above the picker's current colour.
    painter.fillRect(kPreview.adjusted(0, 0, 0, -kPreview.height() / 2),
                     ColourFromArgb(impl_->previewColour));
    painter.fillRect(kPreview.adjusted(0, kPreview.height() / 2, 0, 0), ColourFromArgb(impl_->colour));
    painter.setPen(Qt::darkGray);
    painter.drawRect(kPreview.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(QRect(kPreview.left(), kPreview.bottom() + 6, kPreview.width(), 20), Qt::AlignCenter,
                     QColor(impl_->previewColour).name().toUpper());
}

// ---------------------------------------------------------------------------------------------------------

IconListWidget::IconListWidget(ControlImpl* impl, QWidget* parent)
    : QAbstractScrollArea(parent), impl_(impl) {
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // No background of its own: the panel it lies on shows through. The scroll bar keeps its whole look.
    viewport()->setAutoFillBackground(false);
}

QSize IconListWidget::CellSize() const {
    const int width = impl_->itemSize.width() > 0 ? impl_->itemSize.width() : viewport()->width();
    const int height = impl_->itemSize.height() > 0 ? impl_->itemSize.height() : 32;
    return {std::max(1, width + impl_->itemSpacing.width()),
            std::max(1, height + impl_->itemSpacing.height())};
}

QRect IconListWidget::ItemRect(int index) const {
    const QSize cell = CellSize();
    const int i = index - 1;
    const int columns = Columns();
    const int offset = verticalScrollBar()->value();
    return QRect((i % columns) * cell.width(), (i / columns) * cell.height() - offset,
                 cell.width() - impl_->itemSpacing.width(), cell.height() - impl_->itemSpacing.height());
}

int IconListWidget::Columns() const {
    return std::max(1, viewport()->width() / CellSize().width());
}

void IconListWidget::Relayout(bool evenHidden) {
    // A hidden list is laid out when it shows: filling a long list while hidden then costs no layout
    // request per item.
    if (!isVisible() && !evenHidden) {
        return;
    }
    const int count = static_cast<int>(impl_->items.size());
    const int rows = (count + Columns() - 1) / Columns();
    const int content = rows * CellSize().height();
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(CellSize().height());
    Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
    if (impl_->scrollMode == 1) {
        policy = Qt::ScrollBarAlwaysOff;
    } else if (impl_->scrollMode == 2) {
        policy = Qt::ScrollBarAlwaysOn;
    }
    // Setting a policy lays the scroll area out again: only a change does, so long lists fill quickly.
    if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
    }
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    viewport()->update();
}

int IconListWidget::ItemAt(const QPoint& pos) const {
    const QSize cell = CellSize();
    const int column = pos.x() / cell.width();
    const int row = (pos.y() + verticalScrollBar()->value()) / cell.height();
    if (pos.x() < 0 || pos.y() < 0 || column >= Columns()) {
        return 0;
    }
    const int index = row * Columns() + column + 1;
    if (index > static_cast<int>(impl_->items.size()) || !ItemRect(index).contains(pos)) {
        return 0;
    }
    return index;
}

int IconListWidget::ElementAt(int item, const QPoint& pos) const {
    if (item < 1 || item > static_cast<int>(impl_->items.size())) {
        return 0;
    }
    const QPoint inside = pos - ItemRect(item).topLeft();
    for (int e = static_cast<int>(impl_->templates.size()); e >= 1; --e) {
        if (impl_->templates[e - 1].rect.contains(inside)) {
            return e;
        }
    }
    return 0;
}

void IconListWidget::DrawElementText(QPainter& painter, const QRect& element, bool centred,
                                     const QString& text) const {
    // What the view shows of the element: an item may reach under the scroll bar.
    QRect room = element.intersected(QRect(
        element.left(), element.top(), std::max(0, viewport()->width() - element.left()), element.height()));
    // A centred caption lies on a pad or a button: it keeps off the edges.
    if (centred) {
        room.adjust(kCaptionInset, 0, -kCaptionInset, 0);
    }
    if (room.width() <= 0) {
        return;
    }
    const QFontMetrics metrics = painter.fontMetrics();
    if (metrics.horizontalAdvance(text) <= room.width()) {
        painter.drawText(room, Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft), text);
        return;
    }
    // Too long: its start and as much as fits, then "…", never half a character.
    painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text, Qt::ElideRight, room.width()));
}

void IconListWidget::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    for (int i = 0; i < static_cast<int>(impl_->items.size()); ++i) {
        const QRect itemRect = ItemRect(i + 1);
        if (!itemRect.intersects(viewport()->rect())) {
            continue;
        }
        if (i + 1 == impl_->itemSelection) {
            painter.fillRect(itemRect, QColor(0, 120, 215, 60));
        }
        const auto& elements = impl_->items[i];
        for (std::size_t e = 0; e < impl_->templates.size() && e < elements.size(); ++e) {
            const QRect rect = impl_->templates[e].rect.translated(itemRect.topLeft());
            if (!elements[e].pixmap.isNull()) {
                DrawFitted(painter, rect, elements[e].pixmap);
            }
            if (!elements[e].text.empty()) {
                painter.setPen(QColor(30, 30, 30));
                DrawElementText(painter, rect, impl_->templates[e].centred, ToQt(elements[e].text));
            }
        }
    }
}

void IconListWidget::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    Relayout();
}

void IconListWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

void IconListWidget::mousePressEvent(QMouseEvent* event) {
    const int item = ItemAt(event->position().toPoint());
    EventArgs args = MouseArgs(event);
    args.index = item;
    // A click between or beside the items reaches the handler too, with item 0: the handlers decide what
    // a click on no item means.
    if (event->button() == Qt::LeftButton) {
        if (item != 0) {
            impl_->itemSelection = item;
            viewport()->update();
        }
        RaiseOn(impl_, Event::ItemClick, args);
    } else if (event->button() == Qt::RightButton) {
        args.column = item != 0 ? ElementAt(item, event->position().toPoint()) : 0;
        RaiseOn(impl_, Event::ItemRightClick, args);
    }
}

void IconListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const int item = ItemAt(event->position().toPoint());
    // Where a double-click on an item means nothing of its own, its second press is a click as the first (a
    // pad hit twice quickly sounds twice); otherwise it is the double-click.
    if (event->button() != Qt::LeftButton || item == 0 || !HasDoubleClickHandler(impl_)) {
        mousePressEvent(event);
    }
    if (item != 0 && event->button() == Qt::LeftButton) {
        EventArgs args = MouseArgs(event);
        args.index = item;
        RaiseOn(impl_, Event::ItemDoubleClick, args);
    }
}

void IconListWidget::mouseMoveEvent(QMouseEvent* event) {
    // Over no item the hover reports 0, so a handler can give the pointer back.
    EventArgs args = MouseArgs(event);
    args.index = ItemAt(event->position().toPoint());
    RaiseOn(impl_, Event::ItemHover, args);
}

void IconListWidget::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    EventArgs args;
    const QPoint global = QCursor::pos();
    args.x = global.x();
    args.y = global.y();
    RaiseOn(impl_, Event::ItemHover, args);
}

void IconListWidget::scrollContentsBy(int, int) {
    viewport()->update();
    RaiseOn(impl_, Event::Scrolled);
}

}  // namespace kit::detail
