#pragma once
// A layered desktop window: no frame or caption, optionally above all other windows and out of the
// taskbar, whose whole picture is an ARGB bitmap handed over with per-pixel alpha. It never paints by
// itself: what shows is the last bitmap given to Update. Mouse input reaches it only where that picture is
// not fully transparent. Everything runs on the window thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/drawing/graphics.h"

namespace drawing {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The desktop's work area: the primary screen without the panels and task bars.
Rect WorkArea();

enum class MouseMessage { LeftButtonDown, LeftButtonUp, MouseMove, RightButtonDown, RightButtonUp };

class LayeredWindow {
  public:
    struct Options {
        std::string title;  // UTF-8
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool topmost = false;  // above all other windows
        bool tool = false;     // no taskbar entry, never takes the focus
        bool visible = false;
    };
    // Null when the window cannot be made (no window system, a size of 0 or less).
    static std::unique_ptr<LayeredWindow> Create(const Options& options);
    // Destroys the window when it still exists.
    ~LayeredWindow();
    LayeredWindow(const LayeredWindow&) = delete;
    LayeredWindow& operator=(const LayeredWindow&) = delete;

    // False once the window is destroyed (by Destroy or by an honoured close).
    bool IsWindow() const;
    // Destroys the window; false when it no longer existed.
    bool Destroy();

    void Show();
    void Hide();
    bool IsVisible() const;
    // The window rectangle on the screen (right and bottom exclusive); all 0 without a window.
    Rect WindowRect() const;
    void SetGeometry(int x, int y, int width, int height);
    void SetTopmost(bool on);
    bool Topmost() const;
    bool InTaskbar() const;
    std::string Title() const;

    // Hands the window its picture (and its size): the bitmap shows as it is, with its alpha.
    void Update(const Bitmap& picture);
    // The picture last handed over.
    const Bitmap& Picture() const;

    // Numbers kept beside the window, by name; 0 when never set. They go with the window.
    void SetProperty(const std::string& name, std::intptr_t value);
    std::intptr_t Property(const std::string& name) const;

    // Moves the window with the mouse until the left button is released (the window system's move when it
    // offers one, else following the pointer).
    void StartDragMove();

    // The window's messages. A close request goes on only when the handler returns true; without a handler
    // it goes on. The end-session handler runs when the desktop session ends, before the windows close.
    void OnMouse(std::function<void(MouseMessage)> handler);
    void OnCloseRequest(std::function<bool()> handler);
    void OnEndSession(std::function<void()> handler);

    struct Impl;
    Impl& GetImpl() const { return *impl_; }

  private:
    LayeredWindow();
    std::unique_ptr<Impl> impl_;
};

}  // namespace drawing
