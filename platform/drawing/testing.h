#pragma once
// What tests set and do in place of the desktop and its user: the work area, which font families count as
// installed, real Qt mouse events and close requests on a layered window, the end of the session, and the
// window's picture as the window itself paints it.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/drawing/graphics.h"
#include "platform/drawing/layered_window.h"

namespace drawing::testing {

void SetWorkArea(std::optional<Rect> area);
// Only families for which the filter answers true count as installed (and only when a font draws them).
void SetFontFilter(std::function<bool(std::u16string_view)> installed);
void ResetAll();

// Mouse events at a point of the window (window coordinates), delivered through Qt as the window system's.
void MousePress(LayeredWindow& window, bool left, int x, int y);
void MouseMove(LayeredWindow& window, int x, int y);
void MouseRelease(LayeredWindow& window, bool left, int x, int y);
// The window system's close request (Alt+F4): true when the window closed.
bool RequestClose(LayeredWindow& window);
// The desktop session ends.
void EndSession();
// Whether mouse input at the point (window coordinates) reaches the window.
bool TakesInputAt(const LayeredWindow& window, int x, int y);
// The window painted as it shows on the screen.
Bitmap Grab(const LayeredWindow& window);

}  // namespace drawing::testing
