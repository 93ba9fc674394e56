// dialogs.cpp - the user identification dialog and the name dialog.
//
// Both work on the user arrays directly. Reset and Rename change them at once; OK makes the
// arrays the new saved copies, and Cancel puts the copies back while resetkita says a Reset
// or Rename happened since the last Cancel (it is not cleared by OK). The running speed state
// goes with them: a Reset clears it only when the entry reset is the current user, and
// Cancel puts back what the dialog found when it opened, with the current user's speed
// texts (the written form of those speeds), so the lines typed before the dialog still
// count and still reach the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/globals.h"
#include "progress/progress.h"
#include "resources/dialogs.h"
#include "users/users.h"

namespace {

// Wherever these dialogs are linked in, the dialog manager can find their templates.
[[maybe_unused]] const bool templatesKnown = (RegisterDialogs(), true);

int16_t resetkita = 0;  // 1: a Reset or Rename since the last Cancel

// The running speed state as the list dialog found it when it opened, and the current
// user's speed texts, which every line typed since the last OK has written.
struct SpeedState {
    float tanspeed, taespeed, tnspeed, tespeed, nepspeed, engspeed;
    int16_t ntime, tnntime, tentime;
    int16_t user;  // iSele1; the texts are kept only for a user 0..4
    char nspeed[10], espeed[10];
};
SpeedState found{};

bool IsUser(int i) { return i >= 0 && i < 5; }

SpeedState CurrentSpeeds() {
    SpeedState s{tanspeed, taespeed, tnspeed, tespeed, nepspeed, engspeed, ntime, tnntime, tentime, iSele1, {}, {}};
    if (IsUser(s.user)) {
        std::memcpy(s.nspeed, Usernspeed[s.user], sizeof s.nspeed);
        std::memcpy(s.espeed, Userespeed[s.user], sizeof s.espeed);
    }
    return s;
}

void PutSpeedsBack(const SpeedState& s) {
    if (IsUser(s.user) && s.user == iSele1) {
        std::memcpy(Usernspeed[s.user], s.nspeed, sizeof s.nspeed);
        std::memcpy(Userespeed[s.user], s.espeed, sizeof s.espeed);
    }
    tanspeed = s.tanspeed;
    taespeed = s.taespeed;
    tnspeed = s.tnspeed;
    tespeed = s.tespeed;
    nepspeed = s.nepspeed;
    engspeed = s.engspeed;
    ntime = s.ntime;
    tnntime = s.tnntime;
    tentime = s.tentime;
}

void CopyUsers(char (*names)[13], char (*nspeeds)[10], char (*espeeds)[10],
               const char (*fromNames)[13], const char (*fromN)[10], const char (*fromE)[10]) {
    for (int i = 0; i < 5; ++i) {
        lstrcpy(names[i], fromNames[i]);
        lstrcpy(nspeeds[i], fromN[i]);
        lstrcpy(espeeds[i], fromE[i]);
    }
}

// The five names in order, then the selection iSele; a refill first empties the list.
void FillList(HWND hDlg, bool refill) {
    if (refill)
        for (int i = 0; i < 5; ++i) SendDlgItemMessage(hDlg, 1001, LB_DELETESTRING, 0, 0);
    for (int i = 0; i < 5; ++i) SendDlgItemMessage(hDlg, 1001, LB_ADDSTRING, 0, UserList[i]);
    SendDlgItemMessage(hDlg, 1001, LB_SETCURSEL, WPARAM(iSele), 0);
}

// The selected entry. The list always has one; should it ever not, iSele stays as it is
// rather than become an index outside the user arrays.
int16_t SelectedUser(HWND hDlg) {
    const LRESULT r = SendDlgItemMessage(hDlg, 1001, LB_GETCURSEL, 0, 0);
    return r >= 0 && r < 5 ? int16_t(r) : iSele;
}

// A name of blanks only is no name.
bool Blank(const char* name) {
    for (; *name; ++name)
        if (*name != ' ') return false;
    return true;
}

// The dialog opens on the user who types, or before any is chosen on the first with a name.
void OpenOnTheUser() {
    if (IsUser(iSele1)) {
        iSele = iSele1;
        return;
    }
    for (int16_t i = 0; i < 5; ++i)
        if (!Blank(UserList[i])) {
            iSele = i;
            return;
        }
}

// Rename in the name dialog; the list shows the result, and Enter then means OK.
void AskForTheName(HWND hDlg) {
    resetkita = 1;
    const HINSTANCE hInst = GetWindowWord(hDlg, GWW_HINSTANCE);
    const FARPROC proc = MakeProcInstance(USERDIALOGPROC, hInst);
    DialogBox(hInst, "namedialog", hDlg, proc);
    FreeProcInstance(proc);
    FillList(hDlg, true);
    SetFocus(GetDlgItem(hDlg, 1));
}

}  // namespace

void UsersForgetDialogMemory() { resetkita = 0; }

BOOL LISTDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM) {
    switch (wMessage) {
    case WM_INITDIALOG: {
        const HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
        for (int id : {1003, 1001, 1004, 1, 2, -1}) SendDlgItemMessage(hDlg, id, WM_SETFONT, font, 0);
        OpenOnTheUser();
        FillList(hDlg, false);
        found = CurrentSpeeds();
        return TRUE;  // the dialog manager places the focus
    }
    case WM_COMMAND:
        switch (wParam) {
        case 1001:  // any notification from the list
            iSele = SelectedUser(hDlg);
            return TRUE;
        case 1:  // OK: the selected user is now the one typing
            iSele = SelectedUser(hDlg);
            // A row with no name asks for one; without it the dialog stays open.
            if (Blank(UserList[iSele])) AskForTheName(hDlg);
            if (Blank(UserList[iSele])) return TRUE;
            iSele1 = iSele;
            tanspeed = float(std::atof(Usernspeed[iSele1]));
            taespeed = float(std::atof(Userespeed[iSele1]));
            nepspeed = 0;
            engspeed = 0;
            tnspeed = tanspeed;
            tespeed = taespeed;
            ntime = tnntime = tentime = 1;
            // A stored average counts as one term of the running average unless it is 0.
            if (tnspeed == 0) tnntime = ntime = 0;
            if (tespeed == 0) tentime = ntime = 0;
            CopyUsers(TUserList, TUsernspeed, TUserespeed, UserList, Usernspeed, Userespeed);
            ProgressResetConfirmed(hDlg);  // a reset slot's history goes with its speeds
            showinfo = 1;
            EndDialog(hDlg, 0);
            return TRUE;
        case 2:  // Cancel
            if (resetkita == 1)
                CopyUsers(UserList, Usernspeed, Userespeed, TUserList, TUsernspeed, TUserespeed);
            PutSpeedsBack(found);
            resetkita = 0;
            ProgressResetCancelled();
            EndDialog(hDlg, 0);
            return TRUE;
        case 1003: {  // Reset: the numbered default name and zero speeds
            resetkita = 1;
            iSele = SelectedUser(hDlg);
            char number[8];
            std::snprintf(number, sizeof number, "%d", iSele + 1);
            lstrcpy(UserList[iSele], "UserName");
            lstrcat(UserList[iSele], number);
            ProgressResetAsked(iSele);
            std::snprintf(Usernspeed[iSele], sizeof Usernspeed[iSele], "%0.0f", 0.0);
            std::snprintf(Userespeed[iSele], sizeof Userespeed[iSele], "%0.0f", 0.0);
            // Another user's reset leaves the current user's running speeds alone.
            if (iSele == iSele1) {
                tanspeed = taespeed = 0;
                tnspeed = tespeed = 0;
                ntime = tnntime = tentime = 0;
            }
            FillList(hDlg, true);
            return TRUE;
        }
        case 1004:  // Rename, in the name dialog
            iSele = SelectedUser(hDlg);
            AskForTheName(hDlg);
            return TRUE;
        default: return TRUE;
        }
    default: return FALSE;
    }
}

BOOL USERDIALOGPROC(HWND hDlg, UINT wMessage, WPARAM wParam, LPARAM) {
    switch (wMessage) {
    case WM_INITDIALOG: {
        const HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
        for (int id : {1002, 1, 2}) SendDlgItemMessage(hDlg, id, WM_SETFONT, font, 0);
        SetFocus(GetDlgItem(hDlg, 1002));
        SetDlgItemText(hDlg, 1002, UserList[iSele]);
        SendMessage(GetDlgItem(hDlg, 1002), EM_SETSEL, 0, MAKELONG(0, 32767));
        return FALSE;  // the focus has been placed
    }
    case WM_COMMAND:
        switch (wParam) {
        case 1:  // OK: at most 9 characters of the new name; the rest of the entry stays
            GetDlgItemText(hDlg, 1002, UserList[iSele], 10);
            EndDialog(hDlg, 0);
            return TRUE;
        case 2:
            EndDialog(hDlg, 0);
            return TRUE;
        default: return TRUE;
        }
    default: return FALSE;
    }
}
