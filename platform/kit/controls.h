#pragma once
// The controls of a kit window. A window owns its controls; callers hold references and never delete them.
// Texts in and out are GBK. Indices (items, rows, columns, nodes, buttons) start at 1; an index out of range
// reads as empty or 0 and writes nothing. Pictures are PNG or JPEG bytes: a control keeps the exact bytes it
// was given (Picture() returns them), and empty or undecodable bytes leave it without a picture.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/kit/types.h"

namespace kit {

namespace detail {
struct ControlImpl;
}

class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind GetKind() const;
    const std::string& Name() const;
    // Name of the control it lies in; empty for the window itself.
    const std::string& Container() const;
    // False for the stand-in that a window hands out for a name it does not hold: it takes every call and
    // shows nothing.
    bool Attached() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top, int width, int height);
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    // The control's own visibility (true while not hidden, also before its window is shown).
    bool Visible() const;
    void SetVisible(bool visible);
    // Puts the control above the other controls of its container (a pop-up shown over a panel).
    void BringToFront();

    // The caption, or the text of labels and edit boxes.
    std::string Caption() const;
    void SetCaption(std::string_view text);

    void SetEnabled(bool enabled);
    bool Enabled() const;

    // The colour of the control's text (ARGB); 0 until set, meaning the kit's own colour.
    std::uint32_t TextColour() const;
    void SetTextColour(std::uint32_t argb);

    // Repaints at once, also while the window thread is busy.
    void Redraw();
    void SetFocus();

    // Makes this control a child of another control of the same window, keeping its place relative to it.
    void SetParentControl(Control& parent);

    // One handler per event; a second call replaces the first, an empty handler removes it.
    void On(Event event, Handler handler);
    // Runs the handler of the event as if it had happened (the kit's own widgets use this too).
    void Raise(Event event, const EventArgs& args = {});
    bool HasHandler(Event event) const;

    detail::ControlImpl& Impl() const { return *impl_; }

  protected:
    explicit Control(std::unique_ptr<detail::ControlImpl> impl);
    std::unique_ptr<detail::ControlImpl> impl_;
    friend class Window;
};

// Shared by the controls that show one picture.
class PictureControl : public Control {
  public:
    void SetPicture(std::string bytes);
    const std::string& Picture() const;
    // True when the control has bytes that decode to a picture.
    bool HasPicture() const;

  protected:
    using Control::Control;
};

class Button : public Control {
  public:
    // A tab button shows whether its tab is the one shown; the kit draws a selected button pressed in.
    bool Selected() const;
    void SetSelected(bool selected);

  protected:
    using Control::Control;
    friend class Window;
};

class SuperButton : public PictureControl {
  public:
    bool Selected() const;
    void SetSelected(bool selected);
    // Icon switch on: the picture is drawn at the icon size beside the caption. Off: it fills a button
    // without a caption; beside a caption it stands at the button's height (never under the caption).
    bool IconSwitch() const;
    void SetIconSwitch(bool on);
    Size IconSize() const;
    void SetIconSize(int width, int height);

  protected:
    using PictureControl::PictureControl;
    friend class Window;
};

class Label : public Control {
  protected:
    using Control::Control;
    friend class Window;
};

class TransparentLabel : public Control {
  protected:
    using Control::Control;
    friend class Window;
};

class EditBox : public Control {
  public:
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // The background's opacity, 0 (see-through: the window shows behind the text) to 255 (opaque); values
    // outside are clamped.
    int Transparency() const;
    void SetTransparency(int value);
    // Whether the box draws its frame (the default). A box that shows a line of text among others, not a
    // field to type into, has none.
    bool Framed() const;
    void SetFramed(bool framed);

  protected:
    using Control::Control;
    friend class Window;
};

class GroupBox : public Control {
  public:
    // 0 (fully transparent background) to 255 (opaque); values outside are clamped.
    int Transparency() const;
    void SetTransparency(int value);
    // The panel's own colour (ARGB); 0 (the default) is the kit's light panel. Captions and buttons on a
    // dark panel are drawn light.
    std::uint32_t BackgroundColour() const;
    void SetBackgroundColour(std::uint32_t argb);

  protected:
    using Control::Control;
    friend class Window;
};

class Slider : public Control {
  public:
    int Position() const;
    // Moves the thumb without raising Changed (only the user's moves raise it). Clamped to 0..Maximum.
    void SetPosition(int position);
    int Maximum() const;
    void SetMaximum(int maximum);
    // The filled value the kit keeps beside the position.
    int FilledValue() const;
    void SetFilledValue(int value);
    bool Vertical() const;
    // Off (the default): every move of the thumb by the user raises Changed. On: a drag raises Changed once,
    // when the thumb is let go (a click on the groove still raises it at once), and SetPosition leaves the
    // thumb alone while the user holds it.
    bool ChangesOnRelease() const;
    void SetChangesOnRelease(bool on);

  protected:
    using Control::Control;
    friend class Window;
};

class CheckBox : public Control {
  public:
    bool Checked() const;
    void SetChecked(bool checked);

  protected:
    using Control::Control;
    friend class Window;
};

class RadioButton : public CheckBox {
  protected:
    using CheckBox::CheckBox;
    friend class Window;
};

class ComboBox : public Control {
  public:
    // Appends an item; returns its index.
    int AddItem(std::string_view text, std::int64_t value = 0);
    int ItemCount() const;
    std::string ItemText(int index) const;
    std::int64_t ItemValue(int index) const;
    void Clear();
    // 0 when nothing is selected.
    int Selection() const;
    // An index out of range selects nothing.
    void SetSelection(int index);

  protected:
    using Control::Control;
    friend class Window;
};

class PictureBox : public PictureControl {
  protected:
    using PictureControl::PictureControl;
    friend class Window;
};

class IconList : public Control {
  public:
    enum class ElementKind { Picture, Text };
    // Adds an element to the template of every item (place and size inside the item); returns its number.
    int AddElementTemplate(ElementKind kind, int left, int top, int width, int height);
    int ElementTemplateCount() const;
    // A text element's text is drawn from its left edge unless centred.
    void SetElementTemplateCentred(int element, bool centred);
    bool ElementTemplateCentred(int element) const;
    ElementKind ElementTemplateKind(int element) const;
    void ElementTemplateRect(int element, int& left, int& top, int& width, int& height) const;
    // Moves and sizes an element of every item. A text longer than its element (or than the part of it
    // that the list shows) ends with "…"; a centred one then keeps its start.
    void SetElementTemplateRect(int element, int left, int top, int width, int height);

    void SetItemSize(int width, int height);
    Size ItemSize() const;
    // The gap between neighbouring items, across and down (0, 0 until set).
    void SetItemSpacing(int across, int down);
    Size ItemSpacing() const;
    // Appends an item with empty elements; returns its index.
    int AddItem();
    void DeleteItem(int index);
    void DeleteAllItems();
    int ItemCount() const;
    void SetElementText(int item, int element, std::string_view text);
    std::string ElementText(int item, int element) const;
    void SetElementPicture(int item, int element, std::string bytes);
    const std::string& ElementPicture(int item, int element) const;
    int Selection() const;
    void Select(int index);
    // Scrolls the items by a pixel offset from the top.
    void ScrollTo(int offset);
    int ScrollOffset() const;
    // 1: no scroll bar, 2: always, 3: as needed.
    void SetScrollBarMode(int mode);
    int ScrollBarMode() const;

  protected:
    using Control::Control;
    friend class Window;
};

class MultiColumnList : public Control {
  public:
    enum class ColumnKind { Text, Picture };
    // Appends a column; returns its index.
    int InsertColumn(std::string_view title, int width, ColumnKind kind = ColumnKind::Text);
    int ColumnCount() const;
    std::string ColumnTitle(int column) const;
    int ColumnWidth(int column) const;
    ColumnKind GetColumnKind(int column) const;

    // Appends a row with empty cells; returns its index.
    int AddRow();
    // Inserts a row with empty cells before row `before` (RowCount() + 1 or more appends); returns its index.
    int InsertRow(int before);
    void DeleteRow(int row);
    void DeleteAllRows();
    int RowCount() const;
    void SetCellText(int row, int column, std::string_view text);
    std::string CellText(int row, int column) const;
    void SetCellPicture(int row, int column, std::string bytes);
    // The same with bytes that other cells hold too: every cell given these bytes shares them and the one
    // picture decoded from them, so a long list of rows with the same pictures costs one copy.
    void SetCellPicture(int row, int column, SharedBytes bytes);
    const std::string& CellPicture(int row, int column) const;
    int Selection() const;
    void SelectRow(int row);

  protected:
    using Control::Control;
    friend class Window;
};

class TreeList : public Control {
  public:
    // Adds a node under parent (0 = a root); returns the new node's index (nodes are numbered in the order
    // they are added), or 0 when the parent does not exist.
    int AddNode(int parent, std::string_view text);
    int NodeCount() const;
    std::string NodeText(int node) const;
    void SetNodeText(int node, std::string_view text);
    void RemoveAllNodes();
    void Expand(int node);
    void Collapse(int node);
    bool Expanded(int node) const;

    // The look of root rows: their height, the text element's left edge and width, and its font and colour
    // (colour value 0x00BBGGRR; style 1 is bold).
    struct RowTemplate {
        int height = 30;
        int textLeft = 20;
        int textWidth = 260;
        std::string fontName;
        int fontSize = 12;
        int fontStyle = 0;
        std::uint32_t colour = 0;
    };
    void SetRootTemplate(const RowTemplate& rowTemplate);
    const RowTemplate& RootTemplate() const;
    // The height of every child row (0: a child row takes no room); children added later take it too.
    void SetChildRowHeight(int height);
    int ChildRowHeight() const;
    // The top of a node's row in pixels from the top of the tree's content, as if the view were not scrolled;
    // -1 for a node that is not shown (out of range, or under a collapsed node).
    int NodeTop(int node) const;
    // How far the view is scrolled down, in pixels. A user's scroll raises Scrolled.
    int VerticalScroll() const;
    void SetVerticalScroll(int offset);

  protected:
    using Control::Control;
    friend class Window;
};

// A colour field to pick from, a brightness strip, a preview and the buttons "确定" and "取消". Pressing in
// the field or the strip chooses a colour for the preview; "确定" makes it the picker's colour and raises
// Changed; "取消" goes back to the picker's colour. Layout inside the control: the field at (8, 8), 360 x 256
// (hue 0 to 359 from left to right, saturation 255 at the top down to 0 at the bottom, full brightness); the
// strip at (376, 8), 24 x 256 (brightness 255 at the top down to 0); "确定" and "取消" at the bottom right.
class ColourPicker : public Control {
  public:
    // ARGB; the alpha of a picked colour is 255.
    std::uint32_t Colour() const;
    // Sets the picker's colour and its preview.
    void SetColour(std::uint32_t argb);
    // The colour the preview shows (what "确定" would pick).
    std::uint32_t PreviewColour() const;

  protected:
    using Control::Control;
    friend class Window;
};

class ProgressBar : public Control {
  public:
    int Position() const;
    void SetPosition(int position);
    int Maximum() const;
    void SetMaximum(int maximum);

  protected:
    using Control::Control;
    friend class Window;
};

class Timer : public Control {
  public:
    // Period in ms: a positive period (re)starts the timer from now, 0 or less stops it.
    void SetPeriod(int ms);
    int Period() const;

  protected:
    using Control::Control;
    friend class Window;
};

class CommonDialog : public Control {
  protected:
    using Control::Control;
    friend class Window;
};

// True when the bytes decode to a picture the controls can show (PNG, JPEG, BMP, GIF, ICO); a picture too
// large for the kit's decoding limit counts as not decodable.
bool IsDecodablePicture(const std::string& bytes);

// The frame of a skinned window: look 7 (colour), 3 (picture) or 5 (transparent), background colour and
// picture, the window's alpha, and the caption buttons at the top right.
class SkinControl : public Control {
  public:
    enum class CaptionRole { Custom, Minimise, Close };
    struct CaptionButton {
        std::string text;  // shown as the button's tooltip
        CaptionRole role = CaptionRole::Custom;
    };

    int Look() const;
    void SetLook(int look);
    std::uint32_t BackgroundColour() const;
    void SetBackgroundColour(std::uint32_t argb);
    const std::string& BackgroundPicture() const;
    void SetBackgroundPicture(std::string bytes);
    // 0..255, clamped.
    int Alpha() const;
    void SetAlpha(int alpha);
    // The boolean the kit keeps beside the window (the close-to-tray step clears it).
    bool KeepFrame() const;
    void SetKeepFrame(bool on);

    // Every button raises CaptionButtonClick with its number; a Minimise button then minimises the window,
    // a Close button asks it to close.
    void SetCaptionButtons(std::vector<CaptionButton> buttons);
    int CaptionButtonCount() const;
    std::string CaptionButtonText(int number) const;

  protected:
    using Control::Control;
    friend class Window;
};

}  // namespace kit
