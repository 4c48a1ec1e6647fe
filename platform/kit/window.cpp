/*
 * Builds a top-level window from a Form table. For each control spec, the constructor creates a
 * ControlImpl, makes its Qt widget through MakeWidget (which wires Qt signals to kit events
 * through RaiseOn), wraps it in the Control subclass for its kind and indexes it by name.
 * WindowImpl holds the state shared by these steps: the root widget, the controls, the skin
 * control and its caption buttons, the menus, the handlers and a dispatching counter that is
 * raised while the window's own handlers run. Closing runs RequestClose, then WindowImpl::Close,
 * then Destroy; Destroy only hides the window and stops its timers. The destructor frees
 * everything, and defers the freeing to Qt when it runs inside one of the window's own handlers.
 */
#include "platform/kit/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>

#include "platform/kit/internal/control_impl.h"
#include "platform/kit/internal/event_source.h"
#include "platform/kit/internal/qt_text.h"
#include "platform/kit/internal/widgets.h"
#include "platform/kit/internal/window_impl.h"
#include "platform/kit/runtime.h"

namespace kit {

using detail::ControlImpl;
using detail::ToQt;
using detail::WindowImpl;

namespace {

// Caption buttons are laid out at this fixed size, 4 px below the top edge, in a row ending 4 px
// from the right edge.
constexpr int kCaptionButtonWidth = 28;
constexpr int kCaptionButtonHeight = 24;

// The glyph a caption button shows, by its role and position.
QString CaptionGlyph(const SkinControl::CaptionButton& button) {
    // Minimise and Close always show fixed glyphs whatever their text; only Custom buttons fall
    // through to their text.
    switch (button.role) {
        case SkinControl::CaptionRole::Minimise:
            return QStringLiteral("\u2212");
        case SkinControl::CaptionRole::Close:
            return QStringLiteral("\u00d7");
        case SkinControl::CaptionRole::Custom:
            break;
    }
    // The first character of the button's text stands for it.
    const QString text = ToQt(button.text);
    // An empty text shows a bullet; otherwise only the first character shows, so "Help" shows "H".
    return text.isEmpty() ? QStringLiteral("\u2022") : text.left(1);
}

// Makes the Qt widget of a control kind inside parent and wires its signals to kit events.
QWidget* MakeWidget(ControlImpl* impl, QWidget* parent) {
    QWidget* widget = nullptr;
    const QString caption = ToQt(impl->caption);
    // Timer and CommonDialog return nullptr before the common tail, so they get no event relay and
    // no geometry; every other kind reaches both.
    switch (impl->kind) {
        case Kind::SkinControl: {
            // The frame is drawn by the window itself; this stand-in only keeps the control's place.
            widget = new QWidget(parent);
            // Transparent for the mouse and hidden, so the placeholder never covers or steals
            // clicks from the controls under it.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget->hide();
            break;
        }
        case Kind::Button: {
            auto* button = new QPushButton(caption, parent);
            // The button is the connection's context object, so the connection ends when the
            // button is deleted.
            QObject::connect(button, &QPushButton::clicked, button, [impl] { RaiseOn(impl, Event::Click); });
            widget = button;
            break;
        }
        case Kind::SuperButton: {
            auto* button = new detail::SuperButtonWidget(impl, parent);
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [impl] { RaiseOn(impl, Event::Click); });
            widget = button;
            break;
        }
        case Kind::Label: {
            auto* label = new detail::LabelWidget(detail::ToQtDisplay(impl->caption), parent);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            // textMiddle centres the text vertically, as a field's text sits; otherwise the text
            // starts at the top.
            label->setAlignment(Qt::AlignLeft | (impl->textMiddle ? Qt::AlignVCenter : Qt::AlignTop));
            widget = label;
            break;
        }
        case Kind::TransparentLabel:
            widget = new detail::TransparentWidget(impl, parent);
            break;
        case Kind::EditBox: {
            if (impl->multiLine) {
                auto* text = new QPlainTextEdit(caption, parent);
                QObject::connect(text, &QPlainTextEdit::textChanged, text, [impl, text] {
                    // textChanged also fires when the program sets the text; the focus check
                    // raises Changed only for changes made while the box has focus.
                    if (text->hasFocus()) {
                        RaiseOn(impl, Event::Changed);
                    }
                });
                widget = text;
                break;
            }
            auto* edit = new QLineEdit(caption, parent);
            // textEdited fires only for user edits, not for setText, so text put in by the program
            // raises nothing.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [impl] { RaiseOn(impl, Event::Changed); });
            widget = edit;
            break;
        }
        case Kind::GroupBox:
            widget = new detail::GroupWidget(impl, parent);
            break;
        case Kind::Slider: {
            auto* slider = new QSlider(
                impl->geometry.height() > impl->geometry.width() ? Qt::Vertical : Qt::Horizontal, parent);
            slider->setRange(0, 100);
            // A vertical slider starts at the top, as the kit's do.
            slider->setInvertedAppearance(slider->orientation() == Qt::Vertical);
            QObject::connect(slider, &QSlider::valueChanged, slider, [impl](int) {
                // While impl->settingPosition is true, value changes raise nothing, so only
                // changes made outside that flag reach the Changed handler.
                if (!impl->settingPosition) {
                    RaiseOn(impl, Event::Changed);
                }
            });
            widget = slider;
            break;
        }
        case Kind::CheckBox: {
            auto* check = new QCheckBox(caption, parent);
            // Check and radio buttons raise Click rather than Changed, and only on clicked, which
            // setChecked does not emit.
            QObject::connect(check, &QCheckBox::clicked, check, [impl] { RaiseOn(impl, Event::Click); });
            widget = check;
            break;
        }
        case Kind::RadioButton: {
            auto* radio = new QRadioButton(caption, parent);
            QObject::connect(radio, &QRadioButton::clicked, radio, [impl] { RaiseOn(impl, Event::Click); });
            widget = radio;
            break;
        }
        case Kind::ComboBox: {
            auto* combo = new detail::ComboWidget(parent);
            // activated fires only on a user choice; Qt's index from 0 becomes the kit's index
            // from 1, so the third entry gives index 3.
            QObject::connect(combo, &QComboBox::activated, combo, [impl](int index) {
                EventArgs args;
                args.index = index + 1;
                RaiseOn(impl, Event::Changed, args);
            });
            widget = combo;
            break;
        }
        case Kind::PictureBox:
            widget = new detail::PictureWidget(impl, parent);
            break;
        case Kind::IconList:
            widget = new detail::IconListWidget(impl, parent);
            break;
        case Kind::MultiColumnList: {
            auto* list = new QTreeWidget(parent);
            list->setRootIsDecorated(false);
            // The list starts with no columns and no header sections until the program adds them.
            list->setColumnCount(0);
            // Narrow columns (a 10 px spacer) keep the width they are given.
            list->header()->setMinimumSectionSize(0);
            list->setUniformRowHeights(true);
            list->setMouseTracking(true);
            list->setContextMenuPolicy(Qt::CustomContextMenu);
            list->setItemDelegate(new detail::PlainItemDelegate(list));
            // Builds the arguments of a cell event: the row from 1, the column from 1 and the
            // cursor's screen position when the signal is handled. A click on the third row's
            // second column gives index 3, column 2.
            auto cellArgs = [list](QTreeWidgetItem* item, int column) {
                EventArgs args;
                args.index = list->indexOfTopLevelItem(item) + 1;
                args.column = column + 1;
                const QPoint global = QCursor::pos();
                args.x = global.x();
                args.y = global.y();
                return args;
            };
            QObject::connect(list, &QTreeWidget::itemClicked, list,
                             [impl, cellArgs](QTreeWidgetItem* item, int c) {
                                 RaiseOn(impl, Event::ItemClick, cellArgs(item, c));
                             });
            // Raises ItemClick through the same arguments whenever detail::SecondPressClick
            // reports an item and column.
            new detail::SecondPressClick(list, impl, [impl, cellArgs](QTreeWidgetItem* item, int c) {
                RaiseOn(impl, Event::ItemClick, cellArgs(item, c));
            });
            QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                             [impl, cellArgs](QTreeWidgetItem* item, int c) {
                                 RaiseOn(impl, Event::ItemDoubleClick, cellArgs(item, c));
                             });
            // itemEntered needs mouse tracking, which is turned on above; without it no ItemHover
            // would be raised.
            QObject::connect(list, &QTreeWidget::itemEntered, list,
                             [impl, cellArgs](QTreeWidgetItem* item, int c) {
                                 RaiseOn(impl, Event::ItemHover, cellArgs(item, c));
                             });
            QObject::connect(list, &QTreeWidget::customContextMenuRequested, list,
                             [impl, list, cellArgs](const QPoint& pos) {
                                 // A right-click on empty space raises nothing. Past the last
                                 // column, columnAt gives -1, which cellArgs turns into column 0.
                                 QTreeWidgetItem* item = list->itemAt(pos);
                                 if (item) {
                                     RaiseOn(impl, Event::ItemRightClick,
                                             cellArgs(item, list->columnAt(pos.x())));
                                 }
                             });
            widget = list;
            break;
        }
        case Kind::TreeList: {
            auto* tree = new QTreeWidget(parent);
            tree->setHeaderHidden(true);
            // Rows keep the heights they are given; only the program opens and closes nodes; the view
            // scrolls by pixels, so a control laid over a row can follow it.
            tree->setRootIsDecorated(false);
            tree->setIndentation(0);
            tree->setItemsExpandable(false);
            tree->setExpandsOnDoubleClick(false);
            tree->setFrameShape(QFrame::NoFrame);
            tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            // The tree lies on its panel and shows the panel through it; a clicked row keeps its look (no
            // selection box, no focus frame).
            tree->setSelectionMode(QAbstractItemView::NoSelection);
            tree->setItemDelegate(new detail::PlainItemDelegate(tree));
            tree->viewport()->setAutoFillBackground(false);
            tree->setStyleSheet(detail::TreeStyleSheet(impl->rootTemplate.textLeft));
            QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, tree,
                             [impl](int) { RaiseOn(impl, Event::Scrolled); });
            // A node click opens or closes the node, so a double-click stays one click here: a user who
            // double-clicks a node to open it would otherwise see it open and close again.
            QObject::connect(tree, &QTreeWidget::itemClicked, tree, [impl](QTreeWidgetItem* item, int) {
                EventArgs args;
                // The index is the number stored under Qt::UserRole in column 0, not the row's
                // position; an item without that data gives 0.
                args.index = item->data(0, Qt::UserRole).toInt();
                RaiseOn(impl, Event::ItemClick, args);
            });
            widget = tree;
            break;
        }
        case Kind::ColourPicker:
            widget = new detail::ColourWidget(impl, parent);
            break;
        case Kind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, 100);
            bar->setValue(0);
            widget = bar;
            break;
        }
        case Kind::Timer:
        case Kind::CommonDialog:
            return nullptr;
    }
    // Every widget's events pass through an EventRelay. Scroll areas also get one on their
    // viewport, which is where their mouse events arrive.
    widget->installEventFilter(new detail::EventRelay(impl, widget));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        area->viewport()->installEventFilter(new detail::EventRelay(impl, area->viewport()));
    }
    // The geometry is relative to the parent, which is the root or the control's container.
    widget->setGeometry(impl->geometry);
    return widget;
}

}  // namespace

// --- WindowImpl ------------------------------------------------------------------------------------------

void WindowImpl::ApplySkin() {
    if (!root) {
        return;
    }
    const ControlImpl* skinImpl = skin ? &skin->Impl() : nullptr;
    // Skin alpha 0..255 maps to opacity, so 128 gives about 0.5; a window without a skin control
    // is fully opaque.
    root->setWindowOpacity(skinImpl ? skinImpl->alpha / 255.0 : 1.0);
    if (skinImpl) {
        // One tool button per caption button, rebuilt when the set changes.
        if (captionButtons.size() != skinImpl->captionButtons.size()) {
            for (auto& button : captionButtons) {
                // Deleting a button also deletes its HoverRelay, which is its child.
                delete button.data();
            }
            captionButtons.clear();
            for (std::size_t i = 0; i < skinImpl->captionButtons.size(); ++i) {
                auto* button = new QToolButton(root);
                button->setAutoRaise(true);
                button->setStyleSheet(
                    QStringLiteral("QToolButton{color:white;border:none;font-size:15px;}"
                                   "QToolButton:hover{background:rgba(255,255,255,60);}"));
                const int number = static_cast<int>(i) + 1;
                QObject::connect(button, &QToolButton::clicked, button, [this, number, button] {
                    // The skin pointer can be gone by the time a click arrives, so the click is
                    // ignored then.
                    if (!skin) {
                        return;
                    }
                    EventArgs args;
                    args.index = number;
                    // Marks the button as the current event source while the handler runs, so a
                    // tooltip popped up by the handler belongs to this button and closes when it
                    // hides.
                    EventSource source(button);
                    // The raised dispatching counter makes a Window deleted inside the handler
                    // defer freeing this WindowImpl, so the code after Raise still runs on live
                    // state.
                    ++dispatching;
                    skin->Raise(Event::CaptionButtonClick, args);
                    --dispatching;
                    // The destructor sets owner to null, so a null owner here means the handler
                    // deleted the window; nothing more is done.
                    if (!owner) {
                        return;
                    }
                    const auto& buttons = skin->Impl().captionButtons;
                    // The handler may have changed the button list, so the number is checked
                    // against the current size and the role is read after the handler ran.
                    if (number <= static_cast<int>(buttons.size())) {
                        if (buttons[number - 1].role == SkinControl::CaptionRole::Minimise) {
                            owner->Minimise();
                        } else if (buttons[number - 1].role == SkinControl::CaptionRole::Close) {
                            owner->RequestClose();
                        }
                    }
                });
                // Made a child of its button, so the relay is deleted with the button.
                struct HoverRelay : QObject {
                    WindowImpl* window;
                    int number;
                    HoverRelay(WindowImpl* w, int n, QObject* parent)
                        : QObject(parent), window(w), number(n) {}
                    // Entering a button reports its number, leaving it 0. While the program answers the
                    // hover itself, Qt's own tip of the button stays away so no second tip shows.
                    bool eventFilter(QObject* watched, QEvent* event) override {
                        const QEvent::Type type = event->type();
                        if ((type == QEvent::Enter || type == QEvent::Leave) && window->skin) {
                            EventArgs args;
                            // Entering reports the button's number from 1; leaving reports 0.
                            args.index = type == QEvent::Enter ? number : 0;
                            EventSource source(qobject_cast<QWidget*>(watched));
                            window->skin->Raise(Event::CaptionButtonHover, args);
                        } else if (type == QEvent::ToolTip && window->skin &&
                                   window->skin->HasHandler(Event::CaptionButtonHover)) {
                            // Returning true swallows the ToolTip event, but only when a
                            // CaptionButtonHover handler exists; otherwise Qt's tip shows the
                            // button's text.
                            return true;
                        }
                        return QObject::eventFilter(watched, event);
                    }
                };
                button->installEventFilter(new HoverRelay(this, number, button));
                button->show();
                captionButtons.emplace_back(button);
            }
        }
        for (std::size_t i = 0; i < captionButtons.size(); ++i) {
            // After a rebuild, both lists have the same size, so index i matches the skin's button
            // i.
            captionButtons[i]->setText(CaptionGlyph(skinImpl->captionButtons[i]));
            captionButtons[i]->setToolTip(ToQt(skinImpl->captionButtons[i].text));
        }
    }
    LayoutCaptionButtons();
    root->update();
}

void WindowImpl::LayoutCaptionButtons() {
    if (!root) {
        return;
    }
    // Buttons are placed from the last one leftwards. With a 400 px wide root and two buttons, the
    // last sits at x 368 and the first at x 340.
    int right = root->width() - 4;
    for (auto it = captionButtons.rbegin(); it != captionButtons.rend(); ++it) {
        right -= kCaptionButtonWidth;
        (*it)->setGeometry(right, 4, kCaptionButtonWidth, kCaptionButtonHeight);
        (*it)->raise();
    }
}

void WindowImpl::DragMove(const QPoint& globalPos) {
    if (dragging && root) {
        // dragOffset is set by StartDrag, so the pointer keeps the same spot on the window as it
        // moves.
        root->move(globalPos - dragOffset);
    }
}

void WindowImpl::DragEnd() {
    dragging = false;
}

bool WindowImpl::Close() {
    // A destroyed window counts as closed, so a second close neither asks again nor destroys
    // twice.
    if (destroyed) {
        return true;
    }
    ++dispatching;
    // Without a close-request handler the close is allowed. The counter is raised so that a window
    // deleted inside the handler defers freeing its state.
    const bool allowed = !onCloseRequest || onCloseRequest();
    --dispatching;
    if (!allowed) {
        return false;
    }
    // The question may let messages run, and a second close may have destroyed the window meanwhile.
    if (destroyed || !owner) {
        return true;
    }
    if (onDestroying) {
        ++dispatching;
        onDestroying();
        --dispatching;
    }
    // Checked again because onDestroying may itself delete the Window, which sets owner to null.
    if (owner) {
        owner->Destroy();
    }
    return true;
}

// --- Window ----------------------------------------------------------------------------------------------

Window::Window(const Form& form) : impl_(std::make_unique<WindowImpl>()) {
    EnsureApplication();
    impl_->owner = this;
    impl_->form = form;
    auto* root = new detail::FormWidget(impl_.get());
    impl_->root = root;
    root->setWindowTitle(ToQt(form.title));
    root->setGeometry(form.left, form.top, form.width, form.height);

    // Controls are built in form order, so a container must come before the controls inside it;
    // otherwise Find fails and the control goes on the root.
    for (const ControlSpec& spec : form.controls) {
        auto impl = std::make_unique<ControlImpl>();
        impl->kind = spec.kind;
        impl->name = spec.name;
        impl->container = spec.container;
        impl->caption = spec.caption;
        impl->multiLine = spec.multiLine;
        impl->textMiddle = spec.textMiddle;
        impl->window = impl_.get();
        impl->geometry = QRect(spec.left, spec.top, spec.width, spec.height);
        QWidget* parent = root;
        if (!spec.container.empty()) {
            if (Control* container = Find(spec.container); container && container->Impl().widget) {
                parent = container->Impl().widget;
            }
        }
        ControlImpl* raw = impl.get();
        raw->widget = MakeWidget(raw, parent);
        // A skin control's widget is already hidden, so visible only matters for the other kinds.
        if (raw->widget && !spec.visible && spec.kind != Kind::SkinControl) {
            raw->widget->hide();
        }
        // A fontPixels of 0 or less keeps the widget's default font.
        if (raw->widget && spec.fontPixels > 0) {
            QFont font = raw->widget->font();
            font.setPixelSize(spec.fontPixels);
            raw->widget->setFont(font);
        }
        if (spec.kind == Kind::Timer) {
            // The timer is parented to the root and is not started here.
            raw->timer = new QTimer(root);
            QObject::connect(raw->timer, &QTimer::timeout, raw->timer, [raw] { RaiseOn(raw, Event::Tick); });
        }
        std::unique_ptr<Control> control = MakeControl(std::move(impl));
        // Only the first skin control drives the frame; any later one stays an ordinary entry in
        // the controls list.
        if (spec.kind == Kind::SkinControl && !impl_->skin) {
            impl_->skin = static_cast<SkinControl*>(control.get());
        }
        // emplace keeps an existing entry, so with duplicate names Find returns the first control,
        // while every control still goes into controls.
        impl_->byName.emplace(spec.name, control.get());
        impl_->controls.push_back(std::move(control));
    }
    // Transparent labels lie over the controls they cover, whatever their place in the form.
    for (auto& control : impl_->controls) {
        // Raised after every control is created, so a transparent label ends above controls that
        // come later in the form as well.
        if (control->GetKind() == Kind::TransparentLabel && control->Impl().widget) {
            control->Impl().widget->raise();
        }
    }
    // A super button drawn over an edit box (a search icon at the box's end) stays above it and clickable.
    for (auto& button : impl_->controls) {
        QWidget* buttonWidget = button->Impl().widget;
        if (button->GetKind() != Kind::SuperButton || !buttonWidget) {
            continue;
        }
        for (auto& edit : impl_->controls) {
            QWidget* editWidget = edit->Impl().widget;
            // Only an edit box with the same parent whose rectangle overlaps the button's counts;
            // stacking order only matters between siblings.
            if (edit->GetKind() == Kind::EditBox && editWidget &&
                editWidget->parentWidget() == buttonWidget->parentWidget() &&
                editWidget->geometry().intersects(buttonWidget->geometry())) {
                buttonWidget->raise();
            }
        }
    }
    for (const MenuSpec& menu : form.menus) {
        // A duplicate menu name keeps the first menu, since emplace does not overwrite.
        impl_->menus.emplace(menu.name, std::make_unique<Menu>(menu));
    }
    // Runs after all controls exist, so the skin control found above is set before the caption
    // buttons are built.
    impl_->ApplySkin();
}

Window::~Window() {
    // A modal loop of this window still on the stack ends, and learns that the window is gone.
    if (impl_->modalLoop) {
        *impl_->modalWindowGone = true;
        impl_->modalLoop->quit();
    }
    if (impl_->tray) {
        delete impl_->tray.data();
    }
    // The stand-ins' widgets have no parent; the form's widgets go with the top-level widget.
    for (auto& [name, control] : impl_->standIns) {
        delete control->Impl().widget.data();
    }
    // With owner null, Close and the caption button handler see the window as gone and stop.
    impl_->owner = nullptr;
    if (impl_->dispatching > 0 && impl_->root) {
        // One of this window's handlers deleted it while Qt still delivers that event to its widgets: they
        // and the state they point to go once the event is done, and raise nothing meanwhile.
        Destroy();
        struct StateKeeper : QObject {
            std::unique_ptr<WindowImpl> state;
            StateKeeper(std::unique_ptr<WindowImpl> s, QObject* parent)
                : QObject(parent), state(std::move(s)) {}
        };
        QWidget* root = impl_->root;
        // The StateKeeper is a child of the root, so the WindowImpl lives until deleteLater
        // deletes the root after the current event. Lambdas holding pointers into it stay valid
        // until then.
        new StateKeeper(std::move(impl_), root);
        root->deleteLater();
        return;
    }
    // Deleting the root also deletes every child: form widgets, caption buttons and timers.
    delete impl_->root.data();
}

std::unique_ptr<Control> Window::MakeControl(std::unique_ptr<ControlImpl> impl) {
    // One Control subclass per kind. The constructor's cast of the skin control relies on
    // Kind::SkinControl always producing a SkinControl here.
    switch (impl->kind) {
        case Kind::SkinControl:
            return std::unique_ptr<Control>(new SkinControl(std::move(impl)));
        case Kind::Button:
            return std::unique_ptr<Control>(new Button(std::move(impl)));
        case Kind::SuperButton:
            return std::unique_ptr<Control>(new SuperButton(std::move(impl)));
        case Kind::Label:
            return std::unique_ptr<Control>(new Label(std::move(impl)));
        case Kind::TransparentLabel:
            return std::unique_ptr<Control>(new TransparentLabel(std::move(impl)));
        case Kind::EditBox:
            return std::unique_ptr<Control>(new EditBox(std::move(impl)));
        case Kind::GroupBox:
            return std::unique_ptr<Control>(new GroupBox(std::move(impl)));
        case Kind::Slider:
            return std::unique_ptr<Control>(new Slider(std::move(impl)));
        case Kind::CheckBox:
            return std::unique_ptr<Control>(new CheckBox(std::move(impl)));
        case Kind::RadioButton:
            return std::unique_ptr<Control>(new RadioButton(std::move(impl)));
        case Kind::ComboBox:
            return std::unique_ptr<Control>(new ComboBox(std::move(impl)));
        case Kind::PictureBox:
            return std::unique_ptr<Control>(new PictureBox(std::move(impl)));
        case Kind::IconList:
            return std::unique_ptr<Control>(new IconList(std::move(impl)));
        case Kind::MultiColumnList:
            return std::unique_ptr<Control>(new MultiColumnList(std::move(impl)));
        case Kind::TreeList:
            return std::unique_ptr<Control>(new TreeList(std::move(impl)));
        case Kind::ColourPicker:
            return std::unique_ptr<Control>(new ColourPicker(std::move(impl)));
        case Kind::ProgressBar:
            return std::unique_ptr<Control>(new ProgressBar(std::move(impl)));
        case Kind::Timer:
            return std::unique_ptr<Control>(new Timer(std::move(impl)));
        case Kind::CommonDialog:
            return std::unique_ptr<Control>(new CommonDialog(std::move(impl)));
    }
    // Reached only with a value outside the Kind enumerators.
    return nullptr;
}

Control& Window::StandIn(std::string_view name, Kind kind) {
    std::string key = std::string(KindName(kind)) + ":" + std::string(name);
    auto found = impl_->standIns.find(key);
    if (found != impl_->standIns.end()) {
        return *found->second;
    }
    auto impl = std::make_unique<ControlImpl>();
    impl->kind = kind;
    impl->name = std::string(name);
    impl->attached = false;
    // Marked as attached to no window.
    impl->window = nullptr;
    ControlImpl* raw = impl.get();
    // A hidden widget of its own, never shown, so every call works on something.
    raw->widget = MakeWidget(raw, nullptr);
    std::unique_ptr<Control> control = MakeControl(std::move(impl));
    Control& result = *control;
    impl_->standIns.emplace(std::move(key), std::move(control));
    return result;
}

bool Window::Load() {
    if (impl_->onCreated) {
        // The created handler may destroy or delete the window, so the state is checked again
        // before showing it.
        impl_->onCreated();
    }
    if (impl_->destroyed || !impl_->root) {
        return false;
    }
    Show();
    return true;
}

void Window::LoadModal(Window* owner) {
    if (impl_->onCreated) {
        impl_->onCreated();
    }
    if (impl_->destroyed || !impl_->root) {
        return;
    }
    // The window blocks input to every other window of the application; the owner argument is not
    // used.
    impl_->root->setWindowModality(Qt::ApplicationModal);
    (void)owner;
    Show();
    // This local loop runs until Destroy or the destructor calls quit on it.
    QEventLoop loop;
    bool gone = false;
    impl_->modalLoop = &loop;
    impl_->modalWindowGone = &gone;
    loop.exec();
    // When the window was deleted during the loop, impl_ may already be freed, so the function
    // returns without touching it.
    if (gone) {
        return;
    }
    impl_->modalLoop = nullptr;
    impl_->modalWindowGone = nullptr;
}

void Window::Destroy() {
    // Destroy runs at most once; later calls return at once.
    if (impl_->destroyed) {
        return;
    }
    impl_->destroyed = true;
    if (impl_->tray) {
        impl_->tray->hide();
    }
    // A destroyed window's timers tick no more.
    for (auto& control : impl_->controls) {
        // Only Timer controls have a QTimer, so every other kind is skipped.
        if (QTimer* timer = control->Impl().timer) {
            timer->stop();
        }
    }
    if (impl_->root) {
        impl_->root->hide();
        // The pixel buffer of a window that never shows again is freed now, unless one of the window's own
        // events is still being delivered to it.
        if (impl_->dispatching == 0) {
            impl_->root->ReleaseNativeWindow();
        }
    }
    // Quitting the modal loop makes LoadModal return once the window is destroyed.
    if (impl_->modalLoop) {
        impl_->modalLoop->quit();
    }
}

bool Window::Destroyed() const {
    return impl_->destroyed;
}

Control* Window::Find(std::string_view name) const {
    auto found = impl_->byName.find(name);
    return found == impl_->byName.end() ? nullptr : found->second;
}

std::vector<Control*> Window::Controls() const {
    std::vector<Control*> result;
    for (auto& control : impl_->controls) {
        result.push_back(control.get());
    }
    return result;
}

SkinControl& Window::Skin() {
    if (impl_->skin) {
        return *impl_->skin;
    }
    return static_cast<SkinControl&>(StandIn("", Kind::SkinControl));
}

Menu& Window::GetMenu(std::string_view name) {
    auto found = impl_->menus.find(name);
    if (found != impl_->menus.end()) {
        return *found->second;
    }
    if (!impl_->standInMenu) {
        // One empty menu is created on first need and returned for every unknown name.
        impl_->standInMenu = std::make_unique<Menu>(MenuSpec{});
    }
    return *impl_->standInMenu;
}

int Window::Left() const {
    // The position and size getters give 0 once the root widget is gone.
    return impl_->root ? impl_->root->x() : 0;
}
int Window::Top() const {
    return impl_->root ? impl_->root->y() : 0;
}
int Window::Width() const {
    return impl_->root ? impl_->root->width() : 0;
}
int Window::Height() const {
    return impl_->root ? impl_->root->height() : 0;
}

void Window::Move(int left, int top) {
    if (impl_->root) {
        impl_->root->move(left, top);
    }
}

void Window::Resize(int width, int height) {
    if (impl_->root) {
        // Negative sizes become 0. The caption buttons are laid out again because they hang from
        // the right edge.
        impl_->root->resize(std::max(0, width), std::max(0, height));
        impl_->LayoutCaptionButtons();
    }
}

void Window::SetHeight(int height) {
    Resize(Width(), height);
}

std::string Window::Title() const {
    return impl_->root ? detail::FromQt(impl_->root->windowTitle()) : "";
}
void Window::SetTitle(std::string_view title) {
    if (impl_->root) {
        impl_->root->setWindowTitle(ToQt(title));
    }
}

bool Window::Visible() const {
    return impl_->root && impl_->root->isVisible();
}

void Window::Show() {
    // A destroyed window is never shown again.
    if (!impl_->root || impl_->destroyed) {
        return;
    }
    impl_->root->show();
    impl_->root->raise();
}

void Window::Hide() {
    if (impl_->root) {
        impl_->root->hide();
    }
}

void Window::Minimise() {
    if (impl_->root) {
        impl_->root->showMinimized();
    }
}

bool Window::Minimised() const {
    return impl_->root && impl_->root->isMinimized();
}

void Window::Centre() {
    if (!impl_->root || impl_->destroyed) {
        return;
    }
    QWidget* root = impl_->root;
    if (root->isMinimized() || root->isMaximized()) {
        // Leaves the minimised or maximised state first, so the plain size is the one centred.
        root->showNormal();
    }
    const Size screen = ScreenSize();
    // With a 1920x1080 screen and a 400x300 window, the window moves to (760, 390); a window
    // larger than the screen gets a negative position.
    root->move((screen.width - root->width()) / 2, (screen.height - root->height()) / 2);
    root->show();
    root->raise();
    root->activateWindow();
}

void Window::SetTopMost(bool on) {
    impl_->topMost = on;
    if (!impl_->root) {
        return;
    }
    const bool shown = impl_->root->isVisible();
    // Changing window flags hides a visible Qt window, so it is shown again when it was visible.
    impl_->root->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) {
        impl_->root->show();
        // Made top-most, the window comes to the top of the other top-most windows, as the platform does.
        if (on) {
            impl_->root->raise();
        }
    }
}
bool Window::TopMost() const {
    return impl_->topMost;
}

void Window::SetInTaskbar(bool on) {
    impl_->inTaskbar = on;
    if (!impl_->root) {
        return;
    }
    const bool shown = impl_->root->isVisible();
    // Qt::Tool keeps the window out of the taskbar, so the flag is the inverse of on; the window
    // is shown again for the same reason as above.
    impl_->root->setWindowFlag(Qt::Tool, !on);
    if (shown) {
        impl_->root->show();
    }
}
bool Window::InTaskbar() const {
    return impl_->inTaskbar;
}

void Window::SetFrameIcon(std::string bytes) {
    impl_->frameIcon = std::move(bytes);
    if (impl_->root) {
        // The bytes are kept even if they fail to decode; FrameIcon returns them as given.
        impl_->root->setWindowIcon(QIcon(detail::PixmapFromBytes(impl_->frameIcon)));
    }
}
const std::string& Window::FrameIcon() const {
    return impl_->frameIcon;
}

void Window::SetMousePointer(Pointer pointer) {
    impl_->pointer = pointer;
    if (!impl_->root) {
        return;
    }
    switch (pointer) {
        case Pointer::Arrow:
            impl_->root->setCursor(Qt::ArrowCursor);
            break;
        case Pointer::Text:
            impl_->root->setCursor(Qt::IBeamCursor);
            break;
        case Pointer::Hand:
            impl_->root->setCursor(Qt::PointingHandCursor);
            break;
    }
}
Pointer Window::MousePointer() const {
    return impl_->pointer;
}

void Window::StartDrag() {
    if (!impl_->root) {
        return;
    }
    QWindow* handle = impl_->root->windowHandle();
    // startSystemMove returns false where the platform cannot move the window, and then the
    // fallback below is used.
    if (handle && handle->startSystemMove()) {
        return;
    }
    // Without a platform move (offscreen, some X servers) the window follows the mouse until release.
    impl_->dragging = true;
    // The offset runs from the window's corner to the last press, or to the current cursor when no
    // press was recorded. A press at (500, 300) on a window at (400, 250) gives (100, 50).
    impl_->dragOffset = impl_->lastPress.value_or(QCursor::pos()) - impl_->root->pos();
}

bool Window::Dragging() const {
    return impl_->dragging;
}

bool Window::RequestClose() {
    return impl_->Close();
}

void Window::SetTrayIcon(std::string bytes, std::string_view tip) {
    impl_->trayBytes = std::move(bytes);
    impl_->trayTip = std::string(tip);
    // Empty bytes hide the icon but keep the tray object for later use; HasTrayIcon then returns
    // false.
    if (impl_->trayBytes.empty()) {
        if (impl_->tray) {
            impl_->tray->hide();
        }
        return;
    }
    if (!impl_->tray) {
        auto* tray = new QSystemTrayIcon(impl_->root);
        QObject::connect(tray, &QSystemTrayIcon::activated, tray,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Reports 1 for a click, 2 for a double-click and 3 for a context
                             // request; other activation reasons raise nothing.
                             switch (reason) {
                                 case QSystemTrayIcon::Trigger:
                                     RaiseTrayEvent(1);
                                     break;
                                 case QSystemTrayIcon::DoubleClick:
                                     RaiseTrayEvent(2);
                                     break;
                                 case QSystemTrayIcon::Context:
                                     RaiseTrayEvent(3);
                                     break;
                                 default:
                                     break;
                             }
                         });
        impl_->tray = tray;
    }
    impl_->tray->setIcon(QIcon(detail::PixmapFromBytes(impl_->trayBytes)));
    impl_->tray->setToolTip(ToQt(impl_->trayTip));
    // The icon shows only when a notification area is available and the bytes decoded to an icon.
    if (NotificationAreaAvailable() && !impl_->tray->icon().isNull()) {
        impl_->tray->show();
    } else {
        impl_->tray->hide();
    }
}
const std::string& Window::TrayIcon() const {
    return impl_->trayBytes;
}
std::string Window::TrayTip() const {
    return impl_->trayTip;
}
bool Window::HasTrayIcon() const {
    return !impl_->trayBytes.empty();
}
bool Window::TrayIconShown() const {
    // The icon counts as shown only while the notification area is also available, even if the
    // tray object is visible.
    return impl_->tray && impl_->tray->isVisible() && NotificationAreaAvailable();
}
void Window::RaiseTrayEvent(int kind) {
    if (impl_->onTray) {
        impl_->onTray(kind);
    }
}

void Window::OnCreated(std::function<void()> handler) {
    impl_->onCreated = std::move(handler);
}
void Window::OnCloseRequest(std::function<bool()> handler) {
    impl_->onCloseRequest = std::move(handler);
}
void Window::OnDestroying(std::function<void()> handler) {
    impl_->onDestroying = std::move(handler);
}
void Window::OnMoved(std::function<void()> handler) {
    impl_->onMoved = std::move(handler);
}
void Window::OnTrayEvent(std::function<void(int)> handler) {
    impl_->onTray = std::move(handler);
}

}  // namespace kit
