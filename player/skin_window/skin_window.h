#pragma once
// The skin window: a colour picker, the panels' and the window's transparency, the default look, the
// transparent look and a picture of the user's as the main window's look. Every control acts on the main
// window at once and (but for the transparent look) stores its choice, from which the start-up restores the
// look. The first caption button of the main window opens it, modal and always on top.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/window.h"

// The form of the skin window (534 x 488 at 50, 50).
const kit::Form& SkinWindowForm();

class SkinWindow {
  public:
    SkinWindow();

    // Loads the window without a modal loop: the created event runs, then the window shows.
    bool Load();

    kit::Window& Window() { return window_; }
    template <class T>
    T& Get(std::string_view name) {
        return window_.Get<T>(name);
    }

    // The folder the open-file dialog starts in: empty at first, the desktop after the first showing.
    std::string dialogFolder;

  private:
    void AttachHandlers();
    kit::Window window_;
};

// Opens the skin window modal over the main window; returns when it has closed.
void OpenSkinWindow();
// The open skin window.
SkinWindow& Skins();

// The colour of the default look (ARGB) and the lyrics' plain colour it stores.
inline constexpr std::uint32_t kDefaultSkinColour = 0xFF00A4F7;
inline constexpr int kDefaultLyricsColour = -146382;

// The handlers, by the events of the form.
void OnSkinWindowCreated();
void OnColourPickerChanged();
void OnListAlphaSliderChanged();
void OnSkinAlphaSliderChanged();
void ApplyDefaultSkin();
void ApplyTransparentSkin();
void OnCustomSkinButtonClick();
void OnSkinExitButtonClick();
