// menu.cpp - menus: filled in with the menu bar.
#include "platform/user/user_private.h"

HMENU UserLoadMenu(const std::string&) { return 0; }
void UserResetMenus() {}
HMENU GetMenu(HWND) { return 0; }
BOOL EnableMenuItem(HMENU, UINT, UINT) { return -1; }
DWORD CheckMenuItem(HMENU, UINT, UINT) { return DWORD(-1); }
UINT GetMenuState(HMENU, UINT, UINT) { return UINT(-1); }
