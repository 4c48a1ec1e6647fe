#pragma once
// The vocabulary of the window kit: control kinds, events, and the form tables that windows are built from.
// Every text here is GBK; positions are pixels from the top-left corner of the control's container.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// Picture bytes that many cells and picture groups hold at once, one copy for all of them.
using SharedBytes = std::shared_ptr<const std::string>;

enum class Kind {
    SkinControl,  // draws the window's frame, caption, background; four caption buttons
    Button,
    SuperButton,  // a button that shows a picture and can stay selected
    Label,
    TransparentLabel,  // draws nothing but its text; lies over other controls and takes the mouse
    EditBox,
    GroupBox,  // a container; its background has a transparency 0..255
    Slider,
    CheckBox,
    RadioButton,
    ComboBox,
    PictureBox,
    IconList,
    MultiColumnList,
    TreeList,
    ColourPicker,
    ProgressBar,
    Timer,         // no widget: a period in ms, 0 stops
    CommonDialog,  // no widget: the open/save dialog of the window (see runtime.h)
};

// A short ASCII name of the kind ("SuperButton"), for messages and tests.
const char* KindName(Kind kind);

enum class Event {
    Click,
    DoubleClick,
    RightClick,
    LeftButtonDown,
    MouseEnter,
    MouseLeave,
    KeyDown,    // key: the Qt key code
    Changed,    // a value changed by the user (slider, combo box, check box, edit box)
    Tick,       // a timer's period elapsed
    ItemClick,  // index (and column for lists)
    ItemDoubleClick,
    ItemRightClick,      // icon list: column = the topmost element of the item under the pointer
    ItemHover,           // icon list: index 0 when the pointer is over no item or has left the list
    CaptionButtonClick,  // skin control: index = caption button number from 1
    CaptionButtonHover,  // skin control: index = the caption button entered, 0 when the pointer leaves it
    Scrolled,
};

struct EventArgs {
    int index = 0;   // item, row, node or caption button, from 1
    int column = 0;  // column of a multi-column list, from 1
    int key = 0;
    int x = 0;  // mouse position on the screen, when the event has one
    int y = 0;
};

using Handler = std::function<void(const EventArgs&)>;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

enum class Pointer { Arrow, Text, Hand };

// One row of a form: a control with its kind, name, container (empty = the window), place, size, caption.
struct ControlSpec {
    Kind kind = Kind::Label;
    std::string name;
    std::string container;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string caption;
    bool visible = true;      // false: the control starts hidden (a pop-up that code shows)
    bool multiLine = false;   // edit boxes: several lines of text
    int fontPixels = 0;       // the size of the control's font in pixels; 0: the kit's default
    bool textMiddle = false;  // labels: the text stands in the middle of the height, as a field's text does
};

// A pop-up menu of a form. Items are named by their designed caption; "-" is a separator. An item of level 2
// belongs to the sub-menu of the level-1 item before it.
struct MenuItemSpec {
    std::string caption;
    int level = 1;
};

struct MenuSpec {
    std::string name;
    std::vector<MenuItemSpec> items;
};

struct Form {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string title;
    std::vector<ControlSpec> controls;
    std::vector<MenuSpec> menus;
};

}  // namespace kit
