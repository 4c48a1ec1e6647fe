/*
 * Wraps Qt widgets as the kit's controls. Each Control owns a ControlImpl that holds its state and
 * a guarded pointer to its widget, which may be null: getters then fall back on stored fields
 * (geometry, caption, colours) or neutral values, and setters store the value so it can still be
 * read back. Public indexes of items, rows, columns, elements and nodes start at 1 and are turned
 * into Qt's 0-based ones; an index out of range makes a getter return an empty or zero value and a
 * setter do nothing. List controls keep data beside the widget (icon-list templates and items, a
 * picture per list cell, a number per tree node) that each method keeps in step with the widget's
 * rows. Events reach a control through RaiseOn, which calls the handler stored by On.
 */
#include "platform/kit/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>

#include "platform/kit/internal/control_impl.h"
#include "platform/kit/internal/event_source.h"
#include "platform/kit/internal/qt_text.h"
#include "platform/kit/internal/widgets.h"
#include "platform/kit/internal/window_impl.h"

namespace kit {

using detail::ControlImpl;
using detail::FromQt;
using detail::PixmapFromBytes;
using detail::ToQt;
using detail::ToQtDisplay;

namespace {

// The empty text that getters returning a reference hand back for a missing cell or element; it
// lives at namespace scope so the reference stays valid after the call.
const std::string kNoText;

// The impl's widget as Qt class W, or null when there is no widget or it is of another class;
// qobject_cast also accepts subclasses of W.
template <class W>
W* As(const ControlImpl& impl) {
    return qobject_cast<W*>(impl.widget.data());
}

// Checks a 1-based index: with size 3, the numbers 1 to 3 pass and 0 and 4 fail. Testing index >=
// 1 first keeps a negative index from turning into a huge unsigned number in the cast.
bool InRange(int index, std::size_t size) {
    return index >= 1 && static_cast<std::size_t>(index) <= size;
}

}  // namespace

namespace detail {
// Nothing happens without an impl or an owner Control to raise on.
void RaiseOn(ControlImpl* impl, Event event, const EventArgs& args) {
    if (!impl || !impl->owner) {
        return;
    }
    WindowImpl* window = impl->window;
    // The EventSource for the widget lives for the whole of this call, handler included.
    EventSource source(impl->widget);
    // A control outside any window gets its event directly, with no dispatch count.
    if (!window) {
        impl->owner->Raise(event, args);
        return;
    }
    if (!window->owner) {
        return;  // the window was deleted; its widgets wait for the event under way to end
    }
    // The window's dispatching count is raised for the time of the handler, so while an event is
    // under way the window can see that it is; nested events add to the count and each one takes
    // its own step back off.
    ++window->dispatching;
    impl->owner->Raise(event, args);
    --window->dispatching;
}
}  // namespace detail

// Gives the readable name of each Kind; a value outside the enumeration (an integer cast to Kind)
// gets "?".
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::SkinControl:
            return "SkinControl";
        case Kind::Button:
            return "Button";
        case Kind::SuperButton:
            return "SuperButton";
        case Kind::Label:
            return "Label";
        case Kind::TransparentLabel:
            return "TransparentLabel";
        case Kind::EditBox:
            return "EditBox";
        case Kind::GroupBox:
            return "GroupBox";
        case Kind::Slider:
            return "Slider";
        case Kind::CheckBox:
            return "CheckBox";
        case Kind::RadioButton:
            return "RadioButton";
        case Kind::ComboBox:
            return "ComboBox";
        case Kind::PictureBox:
            return "PictureBox";
        case Kind::IconList:
            return "IconList";
        case Kind::MultiColumnList:
            return "MultiColumnList";
        case Kind::TreeList:
            return "TreeList";
        case Kind::ColourPicker:
            return "ColourPicker";
        case Kind::ProgressBar:
            return "ProgressBar";
        case Kind::Timer:
            return "Timer";
        case Kind::CommonDialog:
            return "CommonDialog";
    }
    return "?";
}

// --- Control ---------------------------------------------------------------------------------------------

Control::Control(std::unique_ptr<detail::ControlImpl> impl) : impl_(std::move(impl)) {
    // The back pointer that RaiseOn follows from the impl to the Control whose handlers it calls.
    impl_->owner = this;
}

Control::~Control() = default;

Kind Control::GetKind() const {
    return impl_->kind;
}
const std::string& Control::Name() const {
    return impl_->name;
}
const std::string& Control::Container() const {
    return impl_->container;
}
bool Control::Attached() const {
    return impl_->attached;
}

// Position and size come from the live widget when there is one, else from the geometry last given
// to Move.
int Control::Left() const {
    return impl_->widget ? impl_->widget->x() : impl_->geometry.x();
}
int Control::Top() const {
    return impl_->widget ? impl_->widget->y() : impl_->geometry.y();
}
int Control::Width() const {
    return impl_->widget ? impl_->widget->width() : impl_->geometry.width();
}
int Control::Height() const {
    return impl_->widget ? impl_->widget->height() : impl_->geometry.height();
}

// Negative sizes are stored as 0: Move(10, 20, -5, 30) keeps 10, 20, 0, 30. The geometry is stored
// even without a widget, so the getters above still report it.
void Control::Move(int left, int top, int width, int height) {
    impl_->geometry = QRect(left, top, std::max(0, width), std::max(0, height));
    if (impl_->widget) {
        impl_->widget->setGeometry(impl_->geometry);
        // An icon list arranges its items by its own width, so a new size must be followed by a
        // new layout.
        if (auto* list = dynamic_cast<detail::IconListWidget*>(impl_->widget.data())) {
            list->Relayout();
        }
    }
}
// Each single-side setter keeps the three other values as they are now and goes through Move, so
// the clamping to 0 holds here too.
void Control::SetLeft(int left) {
    Move(left, Top(), Width(), Height());
}
void Control::SetTop(int top) {
    Move(Left(), top, Width(), Height());
}
void Control::SetWidth(int width) {
    Move(Left(), Top(), width, Height());
}
void Control::SetHeight(int height) {
    Move(Left(), Top(), Width(), height);
}

bool Control::Visible() const {
    // isHidden reports the widget's own hidden flag, so a control counts as visible even while its
    // window is hidden; with no widget it counts as not visible.
    return impl_->widget ? !impl_->widget->isHidden() : false;
}
void Control::SetVisible(bool visible) {
    // A SkinControl's widget is never shown, hidden or raised through these calls.
    if (impl_->widget && impl_->kind != Kind::SkinControl) {
        impl_->widget->setVisible(visible);
    }
}

void Control::BringToFront() {
    if (impl_->widget && impl_->kind != Kind::SkinControl) {
        impl_->widget->raise();
    }
}

// Edit boxes and combo boxes are read from the widget, so the user's typing shows; every other
// kind returns the bytes last given to SetCaption, unchanged.
std::string Control::Caption() const {
    if (auto* edit = As<QLineEdit>(*impl_)) {
        return FromQt(edit->text());
    }
    if (auto* text = As<QPlainTextEdit>(*impl_)) {
        // Lines come back with "\r\n" between them, as they were given.
        return FromQt(text->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    }
    if (auto* combo = As<QComboBox>(*impl_)) {
        return FromQt(combo->currentText());
    }
    return impl_->caption;
}

void Control::SetCaption(std::string_view text) {
    // The bytes are stored first, so Caption of a label or button returns exactly what was given.
    impl_->caption = std::string(text);
    QWidget* widget = impl_->widget;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(ToQt(text));
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        // Multi-line edits and labels take the display form of the text (ToQtDisplay), while the
        // single-line edit and the buttons take ToQt.
        multi->setPlainText(ToQtDisplay(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(ToQtDisplay(text));
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        push->setText(ToQt(text));
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        check->setText(ToQt(text));
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        radio->setText(ToQt(text));
    } else if (widget) {
        // Any other widget is only repainted.
        widget->update();
    }
}

void Control::SetEnabled(bool enabled) {
    if (impl_->widget) {
        impl_->widget->setEnabled(enabled);
    }
}
bool Control::Enabled() const {
    // Without a widget a control counts as enabled.
    return impl_->widget ? impl_->widget->isEnabled() : true;
}

std::uint32_t Control::TextColour() const {
    return impl_->textColour;
}

void Control::SetTextColour(std::uint32_t argb) {
    // The colour is stored even without a widget; with one, the three palette roles that labels,
    // buttons and edit fields draw their text with all take it.
    impl_->textColour = argb;
    if (QWidget* widget = impl_->widget) {
        QPalette palette = widget->palette();
        const QColor colour = detail::ColourFromArgb(argb);
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::ButtonText, colour);
        palette.setColor(QPalette::Text, colour);
        widget->setPalette(palette);
        widget->update();
    }
}

// repaint draws at once, not at the next event-loop turn; an icon list is laid out first and its
// viewport, where the items are drawn, is repainted too.
void Control::Redraw() {
    if (impl_->widget) {
        if (auto* list = dynamic_cast<detail::IconListWidget*>(impl_->widget.data())) {
            list->Relayout();
            list->viewport()->repaint();
        }
        impl_->widget->repaint();
    }
}

void Control::SetFocus() {
    if (impl_->widget) {
        impl_->widget->setFocus(Qt::OtherFocusReason);
    }
}

// Moves the widget into the parent control's widget. Nothing happens when either has no widget or
// both are the same.
void Control::SetParentControl(Control& parent) {
    QWidget* widget = impl_->widget;
    QWidget* target = parent.impl_->widget;
    if (!widget || !target || widget == target) {
        return;
    }
    // setParent hides a widget, so its geometry and hidden state are taken before and put back
    // after; the coordinates are then read in the new parent's frame.
    const QRect geometry = widget->geometry();
    const bool hidden = widget->isHidden();
    widget->setParent(target);
    widget->setGeometry(geometry);
    widget->setVisible(!hidden);
    // Raised to the top of its new siblings, then the container name takes the parent's name.
    widget->raise();
    impl_->container = parent.Name();
}

// One handler per event: a new one replaces the old, and an empty handler removes it.
void Control::On(Event event, Handler handler) {
    if (handler) {
        impl_->handlers[event] = std::move(handler);
    } else {
        impl_->handlers.erase(event);
    }
}

// Called by RaiseOn; an event with no handler is ignored.
void Control::Raise(Event event, const EventArgs& args) {
    auto found = impl_->handlers.find(event);
    if (found == impl_->handlers.end()) {
        return;
    }
    // A copy: the handler may replace itself or destroy nothing else we hold.
    Handler handler = found->second;
    handler(args);
}

bool Control::HasHandler(Event event) const {
    return impl_->handlers.count(event) != 0;
}

// --- Picture controls ------------------------------------------------------------------------------------

void PictureControl::SetPicture(std::string bytes) {
    // The pixmap is decoded before the bytes are moved into the impl; decoding after the move
    // would see a moved-from string.
    impl_->pixmap = PixmapFromBytes(bytes);
    impl_->picture = std::move(bytes);
    if (impl_->widget) {
        impl_->widget->update();
    }
}
const std::string& PictureControl::Picture() const {
    return impl_->picture;
}
// Goes by the decoded pixmap, so bytes that do not decode count as no picture even though Picture
// still returns them.
bool PictureControl::HasPicture() const {
    return !impl_->pixmap.isNull();
}

// --- Super button ----------------------------------------------------------------------------------------

bool SuperButton::Selected() const {
    // The super button's state lives in the impl, and each setter only asks the widget to repaint.
    return impl_->selected;
}
void SuperButton::SetSelected(bool selected) {
    impl_->selected = selected;
    if (impl_->widget) {
        impl_->widget->update();
    }
}
bool SuperButton::IconSwitch() const {
    return impl_->iconSwitch;
}
void SuperButton::SetIconSwitch(bool on) {
    impl_->iconSwitch = on;
    if (impl_->widget) {
        impl_->widget->update();
    }
}
Size SuperButton::IconSize() const {
    return {impl_->iconSize.width(), impl_->iconSize.height()};
}
void SuperButton::SetIconSize(int width, int height) {
    impl_->iconSize = QSize(width, height);
    if (impl_->widget) {
        impl_->widget->update();
    }
}

// --- Button ----------------------------------------------------------------------------------------------

bool Button::Selected() const {
    return impl_->selected;
}
void Button::SetSelected(bool selected) {
    impl_->selected = selected;
    if (auto* button = As<QPushButton>(*impl_)) {
        // Checked is how Qt draws a button that stays pressed in; a click toggles it, so the handler's own
        // SetSelected has the last word.
        button->setCheckable(selected || button->isCheckable());
        button->setChecked(selected);
    }
}

// --- Edit box --------------------------------------------------------------------------------------------

bool EditBox::ReadOnly() const {
    // False when the widget is neither kind of text field.
    if (auto* text = As<QPlainTextEdit>(*impl_)) {
        return text->isReadOnly();
    }
    auto* edit = As<QLineEdit>(*impl_);
    return edit && edit->isReadOnly();
}
void EditBox::SetReadOnly(bool readOnly) {
    if (auto* edit = As<QLineEdit>(*impl_)) {
        edit->setReadOnly(readOnly);
    } else if (auto* text = As<QPlainTextEdit>(*impl_)) {
        text->setReadOnly(readOnly);
    }
}

int EditBox::Transparency() const {
    return impl_->transparency;
}
void EditBox::SetTransparency(int value) {
    // The value is clamped to 0..255 and used as the alpha of the palette's Base colour, which
    // fills the text area: 300 gives 255 (opaque), -1 gives 0 (clear).
    impl_->transparency = std::clamp(value, 0, 255);
    if (QWidget* widget = impl_->widget) {
        QPalette palette = widget->palette();
        QColor base = palette.color(QPalette::Base);
        base.setAlpha(impl_->transparency);
        palette.setColor(QPalette::Base, base);
        widget->setPalette(palette);
        widget->update();
    }
}

// A widget that is neither text field counts as framed.
bool EditBox::Framed() const {
    if (auto* text = As<QPlainTextEdit>(*impl_)) {
        return text->frameShape() != QFrame::NoFrame;
    }
    auto* edit = As<QLineEdit>(*impl_);
    return !edit || edit->hasFrame();
}
void EditBox::SetFramed(bool framed) {
    if (auto* edit = As<QLineEdit>(*impl_)) {
        edit->setFrame(framed);
    } else if (auto* text = As<QPlainTextEdit>(*impl_)) {
        text->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    }
}

// --- Group box -------------------------------------------------------------------------------------------

int GroupBox::Transparency() const {
    return impl_->transparency;
}
void GroupBox::SetTransparency(int value) {
    // Stored clamped to 0..255; the group box's widget draws with it on the repaint.
    impl_->transparency = std::clamp(value, 0, 255);
    if (impl_->widget) {
        impl_->widget->update();
    }
}
std::uint32_t GroupBox::BackgroundColour() const {
    return impl_->panelColour;
}
void GroupBox::SetBackgroundColour(std::uint32_t argb) {
    impl_->panelColour = argb;
    if (impl_->widget) {
        impl_->widget->update();
    }
}

// --- Slider ----------------------------------------------------------------------------------------------

int Slider::Position() const {
    auto* slider = As<QSlider>(*impl_);
    return slider ? slider->value() : 0;
}
void Slider::SetPosition(int position) {
    if (auto* slider = As<QSlider>(*impl_)) {
        // While the user drags the thumb of a slider that only reports on release, a program
        // update is dropped.
        if (slider->isSliderDown() && !slider->hasTracking()) {
            return;  // the user holds the thumb; the release decides
        }
        // settingPosition is true exactly while setValue runs, and setValue may emit the slider's
        // change signals in that time. The position is clamped to the slider's range: 150 on a
        // slider of 0..100 gives 100.
        impl_->settingPosition = true;
        slider->setValue(std::clamp(position, slider->minimum(), slider->maximum()));
        impl_->settingPosition = false;
    }
}
int Slider::Maximum() const {
    auto* slider = As<QSlider>(*impl_);
    return slider ? slider->maximum() : 0;
}
void Slider::SetMaximum(int maximum) {
    if (auto* slider = As<QSlider>(*impl_)) {
        // A smaller maximum can pull the current value down with it, so the same flag covers that
        // change.
        impl_->settingPosition = true;
        slider->setMaximum(std::max(0, maximum));
        impl_->settingPosition = false;
    }
}
int Slider::FilledValue() const {
    return impl_->filled;
}
void Slider::SetFilledValue(int value) {
    // Only stored; nothing is redrawn here.
    impl_->filled = value;
}
bool Slider::Vertical() const {
    auto* slider = As<QSlider>(*impl_);
    return slider && slider->orientation() == Qt::Vertical;
}
bool Slider::ChangesOnRelease() const {
    auto* slider = As<QSlider>(*impl_);
    return slider && !slider->hasTracking();
}
// Report-on-release is the inverse of Qt's tracking: on turns tracking off.
void Slider::SetChangesOnRelease(bool on) {
    if (auto* slider = As<QSlider>(*impl_)) {
        slider->setTracking(!on);
    }
}

// --- Check box, radio button -----------------------------------------------------------------------------

bool CheckBox::Checked() const {
    // Reads any QAbstractButton, so this serves both check boxes and radio buttons.
    auto* button = qobject_cast<QAbstractButton*>(impl_->widget.data());
    return button && button->isChecked();
}
void CheckBox::SetChecked(bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(impl_->widget.data())) {
        button->setChecked(checked);
    }
}

// --- Combo box -------------------------------------------------------------------------------------------

int ComboBox::AddItem(std::string_view text, std::int64_t value) {
    // Returns the new item's 1-based number, which is the new count; 0 without a combo widget. The
    // value is kept as the item's Qt data.
    auto* combo = As<QComboBox>(*impl_);
    if (!combo) {
        return 0;
    }
    combo->addItem(ToQt(text), QVariant::fromValue<qlonglong>(value));
    // A fresh item leaves the selection as it was: none until the program selects one.
    if (combo->count() == 1) {
        combo->setCurrentIndex(-1);
    }
    return combo->count();
}
int ComboBox::ItemCount() const {
    auto* combo = As<QComboBox>(*impl_);
    return combo ? combo->count() : 0;
}
std::string ComboBox::ItemText(int index) const {
    auto* combo = As<QComboBox>(*impl_);
    return combo && InRange(index, combo->count()) ? FromQt(combo->itemText(index - 1)) : std::string();
}
std::int64_t ComboBox::ItemValue(int index) const {
    auto* combo = As<QComboBox>(*impl_);
    return combo && InRange(index, combo->count()) ? combo->itemData(index - 1).toLongLong() : 0;
}
void ComboBox::Clear() {
    if (auto* combo = As<QComboBox>(*impl_)) {
        combo->clear();
    }
}
int ComboBox::Selection() const {
    auto* combo = As<QComboBox>(*impl_);
    // Qt's -1 for no selection becomes 0.
    return combo ? combo->currentIndex() + 1 : 0;
}
void ComboBox::SetSelection(int index) {
    if (auto* combo = As<QComboBox>(*impl_)) {
        // A number out of range clears the selection.
        combo->setCurrentIndex(InRange(index, combo->count()) ? index - 1 : -1);
    }
}

// --- Icon list -------------------------------------------------------------------------------------------

namespace {
detail::IconListWidget* IconWidget(const ControlImpl& impl) {
    return dynamic_cast<detail::IconListWidget*>(impl.widget.data());
}
void Relayout(const ControlImpl& impl) {
    if (auto* list = IconWidget(impl)) {
        list->Relayout();
    }
}
}  // namespace

// Every existing item grows by one element, so each item keeps one element per template; returns
// the new template's number.
int IconList::AddElementTemplate(ElementKind kind, int left, int top, int width, int height) {
    impl_->templates.push_back({kind, QRect(left, top, width, height)});
    for (auto& item : impl_->items) {
        item.resize(impl_->templates.size());
    }
    return static_cast<int>(impl_->templates.size());
}
int IconList::ElementTemplateCount() const {
    return static_cast<int>(impl_->templates.size());
}
void IconList::SetElementTemplateCentred(int element, bool centred) {
    if (InRange(element, impl_->templates.size())) {
        impl_->templates[element - 1].centred = centred;
        Relayout(*impl_);
    }
}
bool IconList::ElementTemplateCentred(int element) const {
    return InRange(element, impl_->templates.size()) && impl_->templates[element - 1].centred;
}
IconList::ElementKind IconList::ElementTemplateKind(int element) const {
    return InRange(element, impl_->templates.size()) ? impl_->templates[element - 1].kind : ElementKind::Text;
}
// An unknown element gives QRect(), whose position and size all read 0.
void IconList::ElementTemplateRect(int element, int& left, int& top, int& width, int& height) const {
    QRect rect = InRange(element, impl_->templates.size()) ? impl_->templates[element - 1].rect : QRect();
    left = rect.x();
    top = rect.y();
    width = rect.width();
    height = rect.height();
}
void IconList::SetElementTemplateRect(int element, int left, int top, int width, int height) {
    if (InRange(element, impl_->templates.size())) {
        impl_->templates[element - 1].rect = QRect(left, top, width, height);
        Relayout(*impl_);
    }
}
void IconList::SetItemSize(int width, int height) {
    impl_->itemSize = QSize(width, height);
    Relayout(*impl_);
}
Size IconList::ItemSize() const {
    return {impl_->itemSize.width(), impl_->itemSize.height()};
}
void IconList::SetItemSpacing(int across, int down) {
    // Spacing below 0 is stored as 0; the item size is stored as given.
    impl_->itemSpacing = QSize(std::max(0, across), std::max(0, down));
    Relayout(*impl_);
}
Size IconList::ItemSpacing() const {
    return {impl_->itemSpacing.width(), impl_->itemSpacing.height()};
}
int IconList::AddItem() {
    // A new item has one empty element per template.
    impl_->items.emplace_back(impl_->templates.size());
    Relayout(*impl_);
    return static_cast<int>(impl_->items.size());
}
void IconList::DeleteItem(int index) {
    if (!InRange(index, impl_->items.size())) {
        return;
    }
    // The selection follows the items: deleting item 2 of 5 moves a selection of 4 to 3, and
    // deleting the selected item leaves no selection (0).
    impl_->items.erase(impl_->items.begin() + (index - 1));
    if (impl_->itemSelection == index) {
        impl_->itemSelection = 0;
    } else if (impl_->itemSelection > index) {
        --impl_->itemSelection;
    }
    Relayout(*impl_);
}
void IconList::DeleteAllItems() {
    // Also drops the selection.
    impl_->items.clear();
    impl_->itemSelection = 0;
    Relayout(*impl_);
}
int IconList::ItemCount() const {
    return static_cast<int>(impl_->items.size());
}
void IconList::SetElementText(int item, int element, std::string_view text) {
    if (InRange(item, impl_->items.size()) && InRange(element, impl_->items[item - 1].size())) {
        impl_->items[item - 1][element - 1].text = std::string(text);
        // A text changes no place or size: a repaint is enough.
        if (auto* list = IconWidget(*impl_)) {
            list->viewport()->update();
        }
    }
}
std::string IconList::ElementText(int item, int element) const {
    if (InRange(item, impl_->items.size()) && InRange(element, impl_->items[item - 1].size())) {
        return impl_->items[item - 1][element - 1].text;
    }
    return {};
}
void IconList::SetElementPicture(int item, int element, std::string bytes) {
    if (InRange(item, impl_->items.size()) && InRange(element, impl_->items[item - 1].size())) {
        auto& cell = impl_->items[item - 1][element - 1];
        // Items that show one picture (the pads of the effect board) decode it once: an item takes the
        // pixels of the item before it when that holds the same bytes.
        const detail::IconElement* before = item >= 2 && InRange(element, impl_->items[item - 2].size())
                                                ? &impl_->items[item - 2][element - 1]
                                                : nullptr;
        // The bytes are compared before they are moved into the cell. Only the item just before is
        // looked at, so equal pictures that are not next to each other are each decoded.
        cell.pixmap = before && before->picture == bytes ? before->pixmap : PixmapFromBytes(bytes);
        cell.picture = std::move(bytes);
        Relayout(*impl_);
    }
}
// An unknown item or element gives the shared empty text.
const std::string& IconList::ElementPicture(int item, int element) const {
    if (InRange(item, impl_->items.size()) && InRange(element, impl_->items[item - 1].size())) {
        return impl_->items[item - 1][element - 1].picture;
    }
    return kNoText;
}
int IconList::Selection() const {
    return impl_->itemSelection;
}
void IconList::Select(int index) {
    // A number out of range selects nothing (0).
    impl_->itemSelection = InRange(index, impl_->items.size()) ? index : 0;
    Relayout(*impl_);
}
void IconList::ScrollTo(int offset) {
    if (auto* list = IconWidget(*impl_)) {
        // The layout is brought up to date first so the scroll bar's range fits the items;
        // setValue clamps to that range.
        list->Relayout(true);
        list->verticalScrollBar()->setValue(offset);
    }
}
int IconList::ScrollOffset() const {
    auto* list = IconWidget(*impl_);
    return list ? list->verticalScrollBar()->value() : 0;
}
void IconList::SetScrollBarMode(int mode) {
    // Stored and applied through a new layout.
    impl_->scrollMode = mode;
    Relayout(*impl_);
}
int IconList::ScrollBarMode() const {
    return impl_->scrollMode;
}

// --- Multi-column list -----------------------------------------------------------------------------------

namespace {
// Turns a 1-based row number into the tree's top-level item, or null when there is no such row or
// no tree widget.
QTreeWidgetItem* Row(const ControlImpl& impl, int row) {
    auto* tree = As<QTreeWidget>(impl);
    return tree && InRange(row, tree->topLevelItemCount()) ? tree->topLevelItem(row - 1) : nullptr;
}
}  // namespace

int MultiColumnList::InsertColumn(std::string_view title, int width, ColumnKind kind) {
    auto* tree = As<QTreeWidget>(*impl_);
    if (!tree) {
        return 0;
    }
    // The length of columnKinds is the column count every other method checks; each picture row
    // gets a slot for the new column. Returns the new column's number.
    impl_->columnKinds.push_back(kind);
    const int count = static_cast<int>(impl_->columnKinds.size());
    tree->setColumnCount(count);
    QTreeWidgetItem* header = tree->headerItem();
    header->setText(count - 1, ToQt(title));
    tree->setColumnWidth(count - 1, width);
    for (auto& row : impl_->cellPictures) {
        row.resize(count);
    }
    return count;
}
int MultiColumnList::ColumnCount() const {
    return static_cast<int>(impl_->columnKinds.size());
}
std::string MultiColumnList::ColumnTitle(int column) const {
    auto* tree = As<QTreeWidget>(*impl_);
    return tree && InRange(column, impl_->columnKinds.size()) ? FromQt(tree->headerItem()->text(column - 1))
                                                              : std::string();
}
int MultiColumnList::ColumnWidth(int column) const {
    auto* tree = As<QTreeWidget>(*impl_);
    return tree && InRange(column, impl_->columnKinds.size()) ? tree->columnWidth(column - 1) : 0;
}
MultiColumnList::ColumnKind MultiColumnList::GetColumnKind(int column) const {
    return InRange(column, impl_->columnKinds.size()) ? impl_->columnKinds[column - 1] : ColumnKind::Text;
}
int MultiColumnList::AddRow() {
    auto* tree = As<QTreeWidget>(*impl_);
    if (!tree) {
        return 0;
    }
    // The row of cell pictures is added with the tree row, so cellPictures has exactly one entry
    // per tree row, in the same order; every row change below keeps that.
    tree->addTopLevelItem(new QTreeWidgetItem());
    impl_->cellPictures.emplace_back(impl_->columnKinds.size());
    return tree->topLevelItemCount();
}
int MultiColumnList::InsertRow(int before) {
    auto* tree = As<QTreeWidget>(*impl_);
    if (!tree) {
        return 0;
    }
    const int count = tree->topLevelItemCount();
    // The row number is clamped, so 0 inserts at the front and anything past the end appends: with
    // 3 rows, 9 gives row 4. Returns the number the row got.
    const int at = std::clamp(before, 1, count + 1);
    tree->insertTopLevelItem(at - 1, new QTreeWidgetItem());
    impl_->cellPictures.insert(impl_->cellPictures.begin() + (at - 1),
                               std::vector<SharedBytes>(impl_->columnKinds.size()));
    return at;
}
void MultiColumnList::DeleteRow(int row) {
    if (QTreeWidgetItem* item = Row(*impl_, row)) {
        // Deleting a QTreeWidgetItem also takes it out of its tree.
        delete item;
        impl_->cellPictures.erase(impl_->cellPictures.begin() + (row - 1));
    }
}
void MultiColumnList::DeleteAllRows() {
    if (auto* tree = As<QTreeWidget>(*impl_)) {
        tree->clear();
    }
    // The picture rows are cleared even when there is no tree widget.
    impl_->cellPictures.clear();
}
int MultiColumnList::RowCount() const {
    auto* tree = As<QTreeWidget>(*impl_);
    return tree ? tree->topLevelItemCount() : 0;
}
void MultiColumnList::SetCellText(int row, int column, std::string_view text) {
    if (QTreeWidgetItem* item = Row(*impl_, row); item && InRange(column, impl_->columnKinds.size())) {
        item->setText(column - 1, ToQt(text));
    }
}
std::string MultiColumnList::CellText(int row, int column) const {
    if (QTreeWidgetItem* item = Row(*impl_, row); item && InRange(column, impl_->columnKinds.size())) {
        return FromQt(item->text(column - 1));
    }
    return {};
}
namespace {
// The icon of these bytes: decoded once while the same bytes keep coming, as they do for the rows of one
// filling of a list.
QIcon CellIcon(ControlImpl& impl, const SharedBytes& bytes) {
    constexpr std::size_t kRemembered = 8;
    for (const auto& [held, icon] : impl.cellIcons) {
        if (held == bytes) {
            return icon;
        }
    }
    // At most 8 icons are kept; a ninth new one pushes out the oldest, the first in the list.
    if (impl.cellIcons.size() >= kRemembered) {
        impl.cellIcons.erase(impl.cellIcons.begin());
    }
    impl.cellIcons.emplace_back(bytes, QIcon(PixmapFromBytes(*bytes)));
    return impl.cellIcons.back().second;
}
}  // namespace

void MultiColumnList::SetCellPicture(int row, int column, std::string bytes) {
    SetCellPicture(row, column, std::make_shared<const std::string>(std::move(bytes)));
}
void MultiColumnList::SetCellPicture(int row, int column, SharedBytes bytes) {
    if (QTreeWidgetItem* item = Row(*impl_, row); item && InRange(column, impl_->columnKinds.size())) {
        // Null bytes are stored as an empty text, so CellPicture can hand back the bytes by
        // reference.
        if (!bytes) {
            bytes = std::make_shared<const std::string>();
        }
        item->setIcon(column - 1, CellIcon(*impl_, bytes));
        impl_->cellPictures[row - 1][column - 1] = std::move(bytes);
    }
}
const std::string& MultiColumnList::CellPicture(int row, int column) const {
    if (Row(*impl_, row) && InRange(column, impl_->columnKinds.size())) {
        const SharedBytes& bytes = impl_->cellPictures[row - 1][column - 1];
        return bytes ? *bytes : kNoText;
    }
    return kNoText;
}
// Rows are only ever top-level items, so the current item's top-level index plus 1 is its row
// number; 0 when nothing is current.
int MultiColumnList::Selection() const {
    auto* tree = As<QTreeWidget>(*impl_);
    if (!tree || !tree->currentItem()) {
        return 0;
    }
    return tree->indexOfTopLevelItem(tree->currentItem()) + 1;
}
void MultiColumnList::SelectRow(int row) {
    if (auto* tree = As<QTreeWidget>(*impl_)) {
        // A row out of range gives null, which clears the current item.
        tree->setCurrentItem(Row(*impl_, row));
    }
}

// --- Tree list -------------------------------------------------------------------------------------------

namespace {
// Nodes are numbered in the order they were added: the tree's items in pre-order match that order because
// children are appended under existing nodes.
std::vector<QTreeWidgetItem*> Nodes(const ControlImpl& impl) {
    // Each node carries its number as UserRole data of column 0; the walk visits items in
    // pre-order and the stable sort by that number puts them back in the order they were added.
    // Every per-node method rebuilds this whole list.
    std::vector<QTreeWidgetItem*> nodes;
    auto* tree = As<QTreeWidget>(impl);
    if (!tree) {
        return nodes;
    }
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        nodes.push_back(*it);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->data(0, Qt::UserRole).toInt() < b->data(0, Qt::UserRole).toInt();
    });
    return nodes;
}
}  // namespace

namespace {
// Root rows take the root template, child rows the child-row height.
void ApplyRowLook(const ControlImpl& impl, QTreeWidgetItem* item) {
    // The colour is read as 0x00BBGGRR, its low byte red: 0x0000FF gives red, 0xFF0000 blue. Bit 0
    // of fontStyle turns bold on; an empty font name or a size of 0 or less leaves that part of
    // the font as it was.
    if (item->parent() == nullptr) {
        const TreeList::RowTemplate& look = impl.rootTemplate;
        item->setSizeHint(0, QSize(look.textLeft + look.textWidth, std::max(0, look.height)));
        QFont font = item->font(0);
        if (!look.fontName.empty()) {
            font.setFamily(ToQt(look.fontName));
        }
        if (look.fontSize > 0) {
            font.setPointSize(look.fontSize);
        }
        font.setBold((look.fontStyle & 1) != 0);
        item->setFont(0, font);
        const std::uint32_t c = look.colour;
        item->setForeground(0, QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                      static_cast<int>((c >> 16) & 0xFF)));
    } else {
        // Child rows get only a height from the template; a negative height becomes 0.
        item->setSizeHint(0, QSize(0, std::max(0, impl.childRowHeight)));
    }
}
// How far the item area starts below the top of the tree widget (header and frame above it).
int TreeOffset(const QTreeWidget* tree) {
    return tree->viewport()->geometry().top();
}
}  // namespace

int TreeList::AddNode(int parent, std::string_view text) {
    auto* tree = As<QTreeWidget>(*impl_);
    if (!tree) {
        return 0;
    }
    auto nodes = Nodes(*impl_);
    auto* item = new QTreeWidgetItem(QStringList{ToQt(text)});
    // The new node's number is the node count plus 1; after RemoveAllNodes numbering starts again
    // at 1.
    const int index = static_cast<int>(nodes.size()) + 1;
    item->setData(0, Qt::UserRole, index);
    if (parent == 0) {
        tree->addTopLevelItem(item);
    } else if (InRange(parent, nodes.size())) {
        nodes[parent - 1]->addChild(item);
    } else {
        delete item;
        return 0;
    }
    ApplyRowLook(*impl_, item);
    return index;
}
int TreeList::NodeCount() const {
    return static_cast<int>(Nodes(*impl_).size());
}
std::string TreeList::NodeText(int node) const {
    auto nodes = Nodes(*impl_);
    return InRange(node, nodes.size()) ? FromQt(nodes[node - 1]->text(0)) : std::string();
}
void TreeList::SetNodeText(int node, std::string_view text) {
    auto nodes = Nodes(*impl_);
    if (InRange(node, nodes.size())) {
        nodes[node - 1]->setText(0, ToQt(text));
    }
}
void TreeList::RemoveAllNodes() {
    if (auto* tree = As<QTreeWidget>(*impl_)) {
        tree->clear();
    }
}
void TreeList::Expand(int node) {
    auto nodes = Nodes(*impl_);
    if (InRange(node, nodes.size())) {
        nodes[node - 1]->setExpanded(true);
    }
}
void TreeList::Collapse(int node) {
    auto nodes = Nodes(*impl_);
    if (InRange(node, nodes.size())) {
        nodes[node - 1]->setExpanded(false);
    }
}
bool TreeList::Expanded(int node) const {
    auto nodes = Nodes(*impl_);
    return InRange(node, nodes.size()) && nodes[node - 1]->isExpanded();
}
// Stored even without a tree widget; with one, the style sheet sets the text indent and every
// existing root row takes the new look.
void TreeList::SetRootTemplate(const RowTemplate& rowTemplate) {
    impl_->rootTemplate = rowTemplate;
    auto* tree = As<QTreeWidget>(*impl_);
    if (!tree) {
        return;
    }
    // The text element starts textLeft pixels into the row.
    tree->setStyleSheet(detail::TreeStyleSheet(rowTemplate.textLeft));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        ApplyRowLook(*impl_, tree->topLevelItem(i));
    }
}
const TreeList::RowTemplate& TreeList::RootTemplate() const {
    return impl_->rootTemplate;
}
void TreeList::SetChildRowHeight(int height) {
    impl_->childRowHeight = std::max(0, height);
    for (QTreeWidgetItem* item : Nodes(*impl_)) {
        if (item->parent() != nullptr) {
            ApplyRowLook(*impl_, item);
        }
    }
    if (auto* tree = As<QTreeWidget>(*impl_)) {
        // The new size hints take effect only after the items are laid out again.
        tree->doItemsLayout();
    }
}
int TreeList::ChildRowHeight() const {
    return impl_->childRowHeight;
}
// The node's top in the tree widget's frame as if it were not scrolled, or -1 when no such node
// exists or it is not shown.
int TreeList::NodeTop(int node) const {
    auto* tree = As<QTreeWidget>(*impl_);
    auto nodes = Nodes(*impl_);
    if (!tree || !InRange(node, nodes.size())) {
        return -1;
    }
    // A node under any collapsed ancestor is not on screen, so it has no top.
    for (QTreeWidgetItem* up = nodes[node - 1]->parent(); up; up = up->parent()) {
        if (!up->isExpanded()) {
            return -1;
        }
    }
    const QRect rect = tree->visualItemRect(nodes[node - 1]);
    if (!rect.isValid()) {
        return -1;
    }
    // Row tops are viewport positions; with a row at 40, a scroll of 100 and a viewport starting
    // at 24 the result is 164.
    return rect.top() + tree->verticalScrollBar()->value() + TreeOffset(tree);
}
int TreeList::VerticalScroll() const {
    auto* tree = As<QTreeWidget>(*impl_);
    return tree ? tree->verticalScrollBar()->value() : 0;
}
void TreeList::SetVerticalScroll(int offset) {
    if (auto* tree = As<QTreeWidget>(*impl_)) {
        tree->verticalScrollBar()->setValue(offset);
    }
}

// --- Colour picker, progress bar -------------------------------------------------------------------------

std::uint32_t ColourPicker::Colour() const {
    return impl_->colour;
}
void ColourPicker::SetColour(std::uint32_t argb) {
    // Setting the colour also sets the preview colour, and the widget is then brought up to date
    // from them.
    impl_->colour = argb;
    impl_->previewColour = argb;
    if (auto* picker = dynamic_cast<detail::ColourWidget*>(impl_->widget.data())) {
        picker->SyncFromPreview();
    }
}
std::uint32_t ColourPicker::PreviewColour() const {
    return impl_->previewColour;
}

bool IsDecodablePicture(const std::string& bytes) {
    return !detail::ImageFromBytes(bytes).isNull();
}

int ProgressBar::Position() const {
    auto* bar = As<QProgressBar>(*impl_);
    return bar ? bar->value() : 0;
}
void ProgressBar::SetPosition(int position) {
    if (auto* bar = As<QProgressBar>(*impl_)) {
        // Clamped to the bar's range: 150 on a bar of 0..100 gives 100.
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    }
}
int ProgressBar::Maximum() const {
    auto* bar = As<QProgressBar>(*impl_);
    return bar ? bar->maximum() : 0;
}
void ProgressBar::SetMaximum(int maximum) {
    if (auto* bar = As<QProgressBar>(*impl_)) {
        // A negative maximum becomes 0.
        bar->setMaximum(std::max(0, maximum));
    }
}

// --- Timer -----------------------------------------------------------------------------------------------

void Timer::SetPeriod(int ms) {
    // A negative period is stored as 0. Without a timer object the period is only stored.
    impl_->period = std::max(0, ms);
    if (!impl_->timer) {
        return;
    }
    // A period of 0 or a destroyed window stops the timer; any other period restarts it, so its
    // count starts again from now.
    if (impl_->period == 0 || (impl_->window && impl_->window->destroyed)) {
        impl_->timer->stop();
    } else {
        impl_->timer->start(impl_->period);
    }
}
int Timer::Period() const {
    return impl_->period;
}

// --- Skin control ----------------------------------------------------------------------------------------

namespace {
void RefreshSkin(const ControlImpl& impl) {
    // Only the skin control that the window itself uses brings a new look to the window; any other
    // skin control only stores its values.
    if (impl.window && impl.window->skin && &impl.window->skin->Impl() == &impl) {
        impl.window->ApplySkin();
    }
}
}  // namespace

int SkinControl::Look() const {
    return impl_->look;
}
void SkinControl::SetLook(int look) {
    impl_->look = look;
    RefreshSkin(*impl_);
}
std::uint32_t SkinControl::BackgroundColour() const {
    return impl_->backgroundColour;
}
void SkinControl::SetBackgroundColour(std::uint32_t argb) {
    impl_->backgroundColour = argb;
    RefreshSkin(*impl_);
}
const std::string& SkinControl::BackgroundPicture() const {
    return impl_->backgroundPicture;
}
void SkinControl::SetBackgroundPicture(std::string bytes) {
    impl_->backgroundPixmap = PixmapFromBytes(bytes);
    impl_->backgroundPicture = std::move(bytes);
    RefreshSkin(*impl_);
}
int SkinControl::Alpha() const {
    return impl_->alpha;
}
void SkinControl::SetAlpha(int alpha) {
    // Alpha is clamped to 0..255 before the window's skin is refreshed.
    impl_->alpha = std::clamp(alpha, 0, 255);
    RefreshSkin(*impl_);
}
bool SkinControl::KeepFrame() const {
    return impl_->keepFrame;
}
void SkinControl::SetKeepFrame(bool on) {
    // Only stored; the window is not refreshed.
    impl_->keepFrame = on;
}
void SkinControl::SetCaptionButtons(std::vector<CaptionButton> buttons) {
    impl_->captionButtons = std::move(buttons);
    RefreshSkin(*impl_);
}
int SkinControl::CaptionButtonCount() const {
    return static_cast<int>(impl_->captionButtons.size());
}
std::string SkinControl::CaptionButtonText(int number) const {
    // The 1-based number of a caption button, or an empty text when there is no such button.
    return InRange(number, impl_->captionButtons.size()) ? impl_->captionButtons[number - 1].text
                                                         : std::string();
}

}  // namespace kit
