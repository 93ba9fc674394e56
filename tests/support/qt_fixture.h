// qt_fixture.h - the one Qt host of a test process (a process can hold one QApplication).
#pragma once

#include "platform/qt/qt_host.h"

// Made on first use, with QT_QPA_PLATFORM=offscreen unless the environment says otherwise.
QtHost& TheQtHost();
// Fresh globals and platform layer, with the Qt host in place.
void ResetForQtTest();
