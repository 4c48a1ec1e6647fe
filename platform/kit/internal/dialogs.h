#pragma once
// Where the program's dialogs stand: above the window they belong to and above every always-on-top window of
// the program, so a modal dialog is never hidden under a window that it blocks.
#include <QWidget>

namespace kit::detail {

// The window a dialog opened now belongs to: the modal window that is open, else the active window, else the
// program's window on screen (an always-on-top one first). Null when the program shows no window.
QWidget* DialogOwner();

// The window flags of a dialog over `owner`: a dialog, always on top when the owner or any other window of
// the program on screen is, so it is not stacked below one of them.
Qt::WindowFlags DialogFlags(const QWidget* owner);

// Brings the dialog to the top of the stack each time it shows, with the keyboard, as a new window of the
// program the user is working with.
void RaiseWhenShown(QWidget& dialog);

}  // namespace kit::detail
