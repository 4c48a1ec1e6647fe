/*
 * Keeps a menu's designed items, their current shown captions and one handler per item behind
 * Menu; Popup builds a QMenu from them, or hands the call to the test seam. Items are always found
 * by designed caption, so renaming changes only what is shown. While Popup waits, the impl's gone
 * pointer aims at a local flag, so a menu deleted meanwhile returns "" without touching its freed
 * state, and nested pop-ups pass that news outward.
 */
#include "platform/kit/menu.h"

#include <QAction>
#include <QMenu>
#include <map>

#include "platform/kit/internal/qt_text.h"
#include "platform/kit/internal/seams.h"
#include "platform/kit/runtime.h"

namespace kit {

namespace detail {
struct MenuImpl {
    MenuSpec spec;
    std::vector<std::string> captions;  // shown captions, parallel to spec.items
    std::map<std::string, std::function<void()>, std::less<>> handlers;
    bool* gone = nullptr;  // set when the menu is deleted while it is shown

    // The first item whose designed caption matches wins; a separator "-" never matches, so it
    // cannot be renamed, handled or chosen.
    int IndexOf(std::string_view item) const {
        for (std::size_t i = 0; i < spec.items.size(); ++i) {
            if (spec.items[i].caption == item && item != "-") {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};
}  // namespace detail

// captions gets one entry per spec item, so an index from IndexOf serves both vectors.
Menu::Menu(MenuSpec spec) : impl_(std::make_unique<detail::MenuImpl>()) {
    impl_->spec = std::move(spec);
    for (const auto& item : impl_->spec.items) {
        impl_->captions.push_back(item.caption);
    }
}

Menu::~Menu() {
    // Lets a running Popup see, through its local flag, that the menu is gone.
    if (impl_->gone) {
        *impl_->gone = true;
    }
}

const std::string& Menu::Name() const {
    return impl_->spec.name;
}
bool Menu::HasItem(std::string_view item) const {
    return impl_->IndexOf(item) >= 0;
}

std::string Menu::ItemCaption(std::string_view item) const {
    const int index = impl_->IndexOf(item);
    return index >= 0 ? impl_->captions[index] : std::string();
}

void Menu::SetItemCaption(std::string_view item, std::string_view caption) {
    const int index = impl_->IndexOf(item);
    if (index >= 0) {
        impl_->captions[index] = std::string(caption);
    }
}

void Menu::OnItem(std::string_view item, std::function<void()> handler) {
    impl_->handlers[std::string(item)] = std::move(handler);
}

const MenuSpec& Menu::Spec() const {
    return impl_->spec;
}

namespace {
// Captions may hold a song's name: "&" is shown as itself, not as a shortcut mark, and a tab does not start
// a shortcut column.
QString ShownCaption(const std::string& caption) {
    QString text = detail::ToQt(caption);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}
}  // namespace

std::string Menu::Popup(Point screen) {
    std::string chosen;
    // The choice waits while messages run; the menu's window may be deleted meanwhile.
    bool gone = false;
    // Saved so a nested Popup can put the outer flag back, or set it when the menu goes.
    bool* outerGone = impl_->gone;
    impl_->gone = &gone;
    auto& seams = detail::GetSeams();
    if (seams.menu) {
        chosen = seams.menu(testing::MenuCall{impl_->spec.name, screen, impl_->captions});
        // A seam answer naming no item counts as a dismissal; after deletion HasItem is skipped,
        // since the impl is freed.
        if (!gone && !HasItem(chosen)) {
            chosen.clear();
        }
    } else {
        EnsureApplication();
        QMenu menu;
        QMenu* current = &menu;
        QMenu* lastSubMenu = nullptr;
        std::map<QAction*, std::string> designed;
        for (std::size_t i = 0; i < impl_->spec.items.size(); ++i) {
            const MenuItemSpec& item = impl_->spec.items[i];
            // A level-1 item followed by level-2 items opens a sub-menu.
            const bool opensSubMenu =
                item.level == 1 && i + 1 < impl_->spec.items.size() && impl_->spec.items[i + 1].level == 2;
            // Level-2 items go into the last opened sub-menu, or the top menu when none was opened
            // yet: items A(1), B(2), C(1) give sub-menu A holding B, then C at the top.
            current = item.level == 2 && lastSubMenu ? lastSubMenu : &menu;
            if (item.caption == "-") {
                current->addSeparator();
            } else if (opensSubMenu) {
                lastSubMenu = menu.addMenu(ShownCaption(impl_->captions[i]));
            } else {
                // Maps the action back to its designed caption, since the shown text is escaped
                // and may be renamed.
                designed[current->addAction(ShownCaption(impl_->captions[i]))] = item.caption;
            }
        }
        QAction* action = menu.exec(QPoint(screen.x, screen.y));
        if (action && designed.count(action)) {
            chosen = designed[action];
        }
    }
    // Only local state is read here, as impl_ may already be freed.
    if (gone) {
        if (outerGone) {
            *outerGone = true;
        }
        return {};
    }
    impl_->gone = outerGone;
    if (!chosen.empty()) {
        auto found = impl_->handlers.find(chosen);
        if (found != impl_->handlers.end() && found->second) {
            // A copy runs, so a handler that replaces itself through OnItem does not destroy the
            // function while it executes.
            auto handler = found->second;
            handler();
        }
    }
    return chosen;
}

}  // namespace kit
