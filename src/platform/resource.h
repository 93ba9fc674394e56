// resource.h - how the program's resource tables reach the platform layer.
//
// Menus are tables of items, one row each, registered once at start (RegisterResources in
// src/resources); CreateWindow loads the class's menu by name, without regard to case.
#pragma once

#include <cstddef>

#include "platform/win.h"

// One row of a menu template. level 0 is the bar; a popup's items follow it at level + 1.
struct MENUITEMTEMPLATE {
    int level;
    const char* text;  // with & before the mnemonic; null for a separator
    UINT id;           // command number; 0 for popups and separators
    UINT flags;        // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_HELP
};
constexpr UINT MF_HELP = 0x4000;  // the popup goes to the right end of the bar

void RegisterMenuTemplate(const char* name, const MENUITEMTEMPLATE* items, size_t count);
