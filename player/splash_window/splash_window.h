#pragma once
// The splash window shown while the main window initialises: a random splash picture and the progress
// label, dragged with the mouse.
#include <functional>
#include <string>
#include <string_view>

#include "platform/kit/window.h"

const kit::Form& SplashWindowForm();

class SplashWindow {
  public:
    SplashWindow();

    // Loads the window not modal: the created event shows a splash picture, then the window shows.
    bool Load();
    void Destroy();

    // Replaces the progress label's text and repaints it at once (the window thread is busy meanwhile).
    void WriteProgress(std::string_view text);
    // Called with every text written into the progress label.
    void SetProgressListener(std::function<void(const std::string&)> listener);

    kit::Window& Window() { return window_; }
    template <class T>
    T& Get(std::string_view name) {
        return window_.Get<T>(name);
    }

  private:
    kit::Window window_;
    std::function<void(const std::string&)> listener_;
};

// The handler of the splash window's created event.
void OnSplashWindowCreated();
// Shows one file of the splash-picture folder, chosen at random, in the picture box.
void ShowRandomSplashPicture();
// The handler of the left button going down on the drag label.
void OnSplashMouseDown();

// The folder of the splash pictures (a program path, ending in "\").
extern const char* const kSplashPictureFolder;
