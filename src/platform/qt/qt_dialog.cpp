// qt_dialog.cpp - modal dialogs as native Qt dialogs: arrives with the user dialogs.
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_private.h"

void QtHost::runDialog(DialogRun&) {}
