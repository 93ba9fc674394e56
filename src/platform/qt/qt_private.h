// qt_private.h - what the Qt host's parts share.
#pragma once

class QWidget;
class QApplication;

// The main window (parent of dialogs and boxes) and the canvas that takes the keyboard.
QWidget* QtHostWindow();
QWidget* QtHostCanvas();
// Gives the keyboard back to the canvas after a dialog or a menu closes.
void QtHostRefocus();
