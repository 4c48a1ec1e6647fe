#pragma once
// A pop-up menu of a window, built from its MenuSpec. Items are addressed by their designed caption; the
// shown caption can change. Popup shows the menu at a screen position and runs the chosen item's handler.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/kit/types.h"

namespace kit {

namespace detail {
struct MenuImpl;
}

class Menu {
  public:
    explicit Menu(MenuSpec spec);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& Name() const;
    bool HasItem(std::string_view item) const;
    // The shown caption of an item ("" for an unknown item).
    std::string ItemCaption(std::string_view item) const;
    void SetItemCaption(std::string_view item, std::string_view caption);
    void OnItem(std::string_view item, std::function<void()> handler);

    // Shows the menu at the screen position and waits for the choice; runs the chosen item's handler and
    // returns its designed caption, or "" when the menu was dismissed.
    std::string Popup(Point screen);

    const MenuSpec& Spec() const;

  private:
    std::unique_ptr<detail::MenuImpl> impl_;
};

}  // namespace kit
