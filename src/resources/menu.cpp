// menu.cpp - the menu bar "Kelvaran": every command with its number and starting state.
#include "platform/resource.h"
#include "resources/resources.h"

namespace {

// Describes the whole menu bar as one flat table and registers it with the platform layer under a
// single name. Nesting comes from the depth in each row's first field: a popup row owns the deeper
// rows after it, up to the next row at its own depth or less, so moving a row can change its
// parent.
constexpr UINT P = MF_POPUP, S = MF_SEPARATOR, G = MF_GRAYED | MF_DISABLED;

// "Level &2" with 109 sits at depth 2 after "&Top Row with Home Row", itself at depth 1 under
// "&Lessons". The level labels repeat in each row group, so only the command number tells them
// apart. Popups and separators carry 0. Of the pairs 118/121 and 122/123, one starts greyed and
// the other available.
const MENUITEMTEMPLATE kMenu[] = {
    {0, "&Perform", 0, P},
    {1, "&New User", 124, 0},
    {1, "&Start Refresh", 101, 0},
    {1, nullptr, 0, S},
    {1, "&Quit", 102, 0},
    {0, "&Lessons", 0, P},
    {1, "&Home Row", 0, P},
    {2, "Level &1", 105, 0},
    {2, "Level &2", 106, 0},
    {2, "Level &3", 107, 0},
    {1, "&Top Row with Home Row", 0, P},
    {2, "Level &1", 108, 0},
    {2, "Level &2", 109, 0},
    {2, "Level &3", 110, 0},
    {1, "&Bottom Row with Home Row", 0, P},
    {2, "Level &1", 111, 0},
    {2, "Level &2", 112, 0},
    {2, "Level &3", 113, 0},
    {1, "&All Rows with Home Row", 0, P},
    {2, "Level &1", 114, 0},
    {2, "Level &2", 115, 0},
    {2, "Level &3", 116, 0},
    {1, nullptr, 0, S},
    {1, "&Free Hand Typing", 104, G},
    {1, "Free Text &Drill", 120, G},
    {1, "&Copy Text", 150, G},
    {1, "Drill a Text &File...", 151, 0},
    {1, "Start &Lesson Over", 140, 0},
    {1, nullptr, 0, S},
    {1, "Practise &Weak Keys", 130, 0},
    {0, "&Options", 0, P},
    {1, "&Font", 103, 0},
    {1, "F&inger Colours", 141, 0},  // F is the Font's key
    {1, nullptr, 0, S},
    {1, "&Lessons Mode", 118, G},
    {1, "F&ree Hand Mode", 121, 0},
    {1, nullptr, 0, S},
    {1, "&English Script", 122, 0},
    {1, "&Devanagari Script", 123, G},
    {1, nullptr, 0, S},
    {1, "&Game Time", 119, 0},
    {1, nullptr, 0, S},
    {1, "&Progress...", 126, 0},
    {0, "&Help", 0, P | MF_HELP},
    {1, "&Contents", 117, 0},
    {1, nullptr, 0, S},
    {1, "&About ...", 125, 0},
};

}  // namespace

// The count follows the array, so a new row needs no change here; the table has static storage, so
// its address stays valid after the call.
void RegisterMenus() { RegisterMenuTemplate("Kelvaran", kMenu, sizeof kMenu / sizeof kMenu[0]); }
