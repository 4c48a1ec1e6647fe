#pragma once
// Hover feedback of the skin window: the colour picker, both transparency sliders and the four buttons show
// the hand and their hint below the pointer; the transparent-look button also explains that look in the
// window's label. The frame's close button names itself.

namespace kit {
class Window;
}

// Binds the enter and leave events of the skin window's controls and the frame's caption hover.
void AttachSkinHoverHandlers(kit::Window& window);

void OnColourPickerMouseEnter();
void OnColourPickerMouseLeave();
void OnListAlphaSliderMouseEnter();
void OnListAlphaSliderMouseLeave();
void OnSkinAlphaSliderMouseEnter();
void OnSkinAlphaSliderMouseLeave();
void OnDefaultSkinButtonMouseEnter();
void OnDefaultSkinButtonMouseLeave();
void OnCustomSkinButtonMouseEnter();
void OnCustomSkinButtonMouseLeave();
void OnTransparentSkinButtonMouseEnter();
void OnTransparentSkinButtonMouseLeave();
void OnSkinExitButtonMouseEnter();
void OnSkinExitButtonMouseLeave();
// index: the caption button under the pointer from 1; below 1 when the pointer is on none.
void OnSkinCaptionButtonHover(int index);
