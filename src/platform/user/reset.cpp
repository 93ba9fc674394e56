// reset.cpp - PlatformReset: the one place that knows every part of the layer, above them
// all, so that none of them calls the others back to forget.
#include "platform/user/user_private.h"

void PlatformReset() {
    GdiResetDCs();  // first: their painters are over the windows' pixels and the bitmaps
    UserResetDialogs();
    UserResetWindows();
    UserResetQueue();
    UserResetMenus();
    GdiResetObjects();
}
