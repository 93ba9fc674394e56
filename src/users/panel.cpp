// panel.cpp - the user panel under the script flags: the current user's name, and below it
// the average speed in the current script or the speed of the line just typed.
//
// Name panel (MTOOLX3, MTOOLY3 + 24) to (MTOOLX3 + 130, MTOOLY3 + nameBottom); speed panel
// (MTOOLX3, MTOOLY3 + 46) to (MTOOLX3 + 130, MTOOLY3 + 66); both framed panels in face 7
// and shadow 8. Nothing is drawn before a user has been identified.
#include <cstdio>

#include "core/globals.h"
#include "draw/frame.h"
#include "users/users.h"

namespace {

constexpr int kFace = 7, kShadow = 8;

bool UserKnown() { return showinfo == 1 && iSele1 >= 0 && iSele1 <= 4; }

}  // namespace

void UserPanel(HDC hDC, int nameBottom, bool lineSpeed) {
    if (!UserKnown()) return;
    MessageFrame(hDC, MTOOLX3, MTOOLY3 + 24, MTOOLX3 + 130, MTOOLY3 + nameBottom, UserList[iSele1],
                 kFace, kShadow, 1);
    UserSpeedPanel(hDC, lineSpeed);
}

void UserSpeedPanel(HDC hDC, bool lineSpeed) {
    if (!UserKnown()) return;
    // The figure is whatever the averages hold, even a huge one from a damaged file: the
    // text is cut to the buffer, never written past it.
    char text[55];
    if (lineSpeed)
        std::snprintf(text, sizeof text, "Speed : %0.0f w/m", double(letpermin));
    else
        std::snprintf(text, sizeof text, "Avg.speed : %0.0f w/m",
                      double(lanmode == 'e' ? taespeed : tanspeed));
    MessageFrame(hDC, MTOOLX3, MTOOLY3 + 46, MTOOLX3 + 130, MTOOLY3 + 66, text, kFace, kShadow, 1);
}
