// dialogs.cpp - the dialog templates as tables, in the order of their controls (the order
// of the Tab key).
#include "resources/dialogs.h"

#include <strings.h>

#include <iterator>

namespace {

using K = DialogItemKind;
constexpr DWORD kModal = dlg::WS_POPUP | dlg::WS_CAPTION | dlg::DS_MODALFRAME;
constexpr DWORD kStop = dlg::WS_TABSTOP;

// The user identification dialog: pick, rename or reset one of the five users.
const DialogItemTemplate listItems[] = {
    {K::PushButton, 1, "&OK", 103, 32, 43, 23, kStop},
    {K::PushButton, 2, "&Cancel", 103, 66, 43, 13, kStop},
    {K::ListBox, 1001, nullptr, 9, 33, 84, 27,
     kStop | dlg::WS_BORDER | dlg::WS_VSCROLL | dlg::LBS_NOTIFY},
    {K::PushButton, 1003, "Re&set", 57, 66, 36, 13, kStop},
    {K::PushButton, 1004, "&Rename", 10, 66, 37, 13, kStop},
    {K::Text, -1, "Select the User Name, Rename, Reset Name and Speed.", 10, 7, 83, 21, 0},
    {K::Icon, -1, "ico1", 119, 8, 16, 16, 0},
};

// The new name of a user. No horizontal scrolling: the field takes what fits in it.
const DialogItemTemplate nameItems[] = {
    {K::Edit, 1002, nullptr, 33, 6, 68, 11, kStop | dlg::WS_BORDER},
    {K::PushButton, 1, "OK", 33, 25, 31, 14, kStop},
    {K::PushButton, 2, "Cancel", 70, 25, 32, 14, kStop},
    {K::Text, -1, "Name", 6, 8, 20, 8, 0},
};

// The About box. The product name keeps the dialog's own font, so it stands out.
const DialogItemTemplate infoItems[] = {
    {K::Icon, -1, "buico", 6, 8, 16, 16, 0},
    {K::DefPushButton, 1, "OK", 139, 76, 24, 15, kStop},
    {K::Text, -2, "\xA9 the Kelvaran authors.\nDistributed by\nthe Kelvaran authors.", 29, 61, 106, 35, 0},
    {K::Text, -1, "Kelvaran ", 30, 6, 36, 9, 0},
    {K::Text, -3, "Typing Tutor", 30, 20, 51, 9, 0},
    {K::Text, -5, "Developed by:\nthe Kelvaran\nauthors", 97, 16, 67, 41, 0},
    // The version, in the empty space under "Typing Tutor".
    {K::Text, -6, "Version " KELVARAN_VERSION, 30, 36, 60, 9, 0},
    // The licence, in the space left between the version and the credits.
    {K::Text, -7, "GPL-3.0-or-later", 30, 46, 66, 9, 0},
};

// The Progress window: the view is drawn by the program into the picture; the key list
// comes first so that it has the keyboard when the window opens. The learner may resize it:
// its procedure lays the parts out by the size (these places are those of the first size).
const DialogItemTemplate progressItems[] = {
    {K::ListBox, 1103, nullptr, 352, 18, 124, 224,
     kStop | dlg::WS_BORDER | dlg::WS_VSCROLL | dlg::LBS_NOTIFY},
    {K::PushButton, 1104, "&Export CSV", 352, 250, 60, 14, kStop},
    {K::PushButton, 2, "&Close", 416, 250, 60, 14, kStop},
    // Last in the Tab order, so that Export stays next after the list.
    {K::PushButton, 1106, "&Practise These Keys", 230, 250, 118, 14, kStop},
    {K::Text, 1102, "", 6, 4, 340, 10, 0},
    {K::Text, 1105, "Keys, weakest first:", 352, 6, 124, 10, 0},
    {K::Picture, 1101, nullptr, 6, 18, 340, 246, 0},
};

// "Lesson Complete": the pass's figures and verdict; Enter takes the suggestion (the
// default button), Escape goes back to the lesson. The goal field comes after the buttons
// in the Tab order, so that the window opens on the suggestion.
const DialogItemTemplate summaryItems[] = {
    {K::DefPushButton, 1, "&Enter", 8, 122, 150, 14, kStop},
    {K::PushButton, 2, "&Back to the Lesson", 164, 122, 84, 14, kStop},
    {K::Edit, 1206, nullptr, 130, 98, 30, 12, kStop | dlg::WS_BORDER},
    {K::Text, 1201, "", 8, 6, 240, 10, 0},
    {K::Text, 1202, "", 8, 22, 240, 10, 0},
    {K::Text, 1203, "", 8, 36, 240, 10, 0},
    {K::Text, 1204, "", 8, 50, 140, 10, 0},
    {K::Text, 1205, "", 8, 64, 240, 10, 0},
    {K::Text, 1207, "", 8, 80, 240, 10, 0},
    {K::Text, 1208, "Speed goal (w/m):", 8, 100, 120, 10, 0},
    // The letters missed most in the script's face (drawn by the program).
    {K::Picture, 1209, nullptr, 150, 48, 98, 13, 0},
};

const DialogTemplate templates[] = {
    {"listdialog", "User Identification", kModal, 45, 64, 153, 86, listItems, int(std::size(listItems))},
    {"namedialog", "Denomination", kModal, 77, 67, 112, 43, nameItems, int(std::size(nameItems))},
    {"infodialog", "Information", kModal | dlg::WS_SYSMENU, 107, 33, 173, 99, infoItems,
     int(std::size(infoItems))},
    {"progressdialog", "Progress", kModal | dlg::WS_SYSMENU | dlg::WS_THICKFRAME, 8, 8, 482, 270, progressItems,
     int(std::size(progressItems))},
    {"summarydialog", "Lesson Complete", kModal | dlg::WS_SYSMENU, 40, 20, 256, 144, summaryItems,
     int(std::size(summaryItems))},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(const char* name) {
    if (!name) return nullptr;
    for (const DialogTemplate& t : templates)
        if (strcasecmp(t.name, name) == 0) return &t;
    return nullptr;
}

void RegisterDialogs() { UserSetDialogTemplates(FindDialogTemplate); }
