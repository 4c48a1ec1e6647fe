#pragma once
// The state behind a kit control. The Qt widget (when the kind has one) lives in the window's widget tree;
// what the kit must hand back exactly (captions, picture bytes) is kept here beside it.
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/controls.h"
#include "platform/kit/types.h"

namespace kit::detail {

struct WindowImpl;

struct IconElement {
    std::string text;
    std::string picture;
    QPixmap pixmap;
};

struct IconTemplate {
    IconList::ElementKind kind = IconList::ElementKind::Text;
    QRect rect;
    bool centred = false;
};

struct ControlImpl {
    Kind kind = Kind::Label;
    std::string name;
    std::string container;
    bool attached = true;
    Control* owner = nullptr;
    WindowImpl* window = nullptr;
    QPointer<QWidget> widget;  // null for timers and common dialogs
    QRect geometry;            // place and size of kinds without a widget
    std::string caption;
    std::uint32_t textColour = 0;
    bool multiLine = false;
    bool textMiddle = false;
    std::map<Event, Handler> handlers;

    // Picture controls.
    std::string picture;
    QPixmap pixmap;
    // Super button.
    bool selected = false;
    bool iconSwitch = false;
    QSize iconSize;
    // Slider.
    int filled = 0;
    bool settingPosition = false;
    // Group box, edit box.
    int transparency = 255;
    // Group box: its own colour (ARGB), 0 for the kit's light panel.
    std::uint32_t panelColour = 0;
    // Timer.
    QTimer* timer = nullptr;
    int period = 0;
    // Colour picker: its colour and the colour its preview shows.
    std::uint32_t colour = 0xFF000000;
    std::uint32_t previewColour = 0xFF000000;
    // Skin control.
    int look = 7;
    std::uint32_t backgroundColour = 0xFF00A4F7;
    std::string backgroundPicture;
    QPixmap backgroundPixmap;
    int alpha = 255;
    bool keepFrame = true;
    std::vector<SkinControl::CaptionButton> captionButtons;
    // Icon list.
    std::vector<IconTemplate> templates;
    std::vector<std::vector<IconElement>> items;
    QSize itemSize{0, 32};
    QSize itemSpacing{0, 0};
    int itemSelection = 0;
    int scrollMode = 3;
    // Tree list.
    TreeList::RowTemplate rootTemplate;
    int childRowHeight = 0;
    // Multi-column list.
    std::vector<MultiColumnList::ColumnKind> columnKinds;
    std::vector<std::vector<SharedBytes>> cellPictures;    // null: no picture
    std::vector<std::pair<SharedBytes, QIcon>> cellIcons;  // the pictures decoded last, by their bytes
};

// Raises an event on the control behind impl (no-op while it has no handler).
void RaiseOn(ControlImpl* impl, Event event, const EventArgs& args = {});

}  // namespace kit::detail
