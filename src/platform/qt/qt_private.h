// qt_private.h - what the Qt host's parts share.
#pragma once

class QWidget;
class QApplication;

// The main window (parent of dialogs and boxes) and the canvas that takes the keyboard.
QWidget* QtHostWindow();
QWidget* QtHostCanvas();
// Gives the keyboard back to the canvas after a dialog or a menu closes.
void QtHostRefocus();

class QKeyEvent;
// [qt_clipboard.cpp] WM_PASTE or WM_COPY for the paste and copy keys, else 0.
unsigned QtClipboardMessage(const QKeyEvent* e);
