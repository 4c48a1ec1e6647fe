#pragma once
// Real mouse input on kit controls: Qt mouse events on the control's widget, delivered through the
// application as the window system's are, so a test meets what a user's click meets.
#include "platform/kit/controls.h"

namespace testsupport {

// A left click in the middle of the control. False when the control has no widget to click.
bool ClickControl(kit::Control& control);

}  // namespace testsupport
