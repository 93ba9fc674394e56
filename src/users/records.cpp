// records.cpp - the user records file "KelvaUsr.lsn": five records of 33 bytes, nothing else.
//
// Record i starts at byte 33 * i and holds the 13 bytes of UserList[i], then the 10 of
// Usernspeed[i] and the 10 of Userespeed[i]: each field its text, a zero and whatever the
// entry held after it. Loading reads each field into a cleared entry and never takes a byte
// from outside the field it belongs to, so a short, long or damaged file gives what it
// holds and no more. Saving goes through OF_CREATE, which writes beside the old file and
// puts the new one in its place only when it was written and closed whole.
//
// The file holds every user's history, so nothing is allowed to lose it quietly: a file
// that is there but cannot be read is never written over (the learner is told at start),
// and a save that fails says why and lets the learner try again or end without saving.
#include "users/records.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "platform/host.h"
#include "platform/win.h"

namespace {

const char kUserFile[] = "KelvaUsr.lsn";
constexpr LONG kRecord = 33;      // bytes per user
constexpr LONG kNSpeedAt = 13;    // offsets in a record
constexpr LONG kESpeedAt = 23;
constexpr double kFastest = 9999;  // words per minute; anything above is damage

bool unreadable = false;  // the file is there but could not be read: it is left alone
bool givenUp = false;     // the learner chose to end without saving: not asked again

// Reads size bytes at offset into field; what cannot be read stays zero. False on an
// error (a file shorter than the field is no error).
bool ReadField(HFILE hFile, LONG offset, char* field, int size) {
    std::memset(field, 0, size_t(size));
    if (_llseek(hFile, offset, 0) != offset) return false;
    if (_lread(hFile, field, UINT(size)) >= 0) return true;
    std::memset(field, 0, size_t(size));
    return false;
}

// A speed field of ten digits has no room for its zero: it is cut to nine. A text that is
// not a speed at all (infinite, not a number, negative or absurdly large) counts as 0.
void EndSpeed(char (&speed)[10]) {
    if (!std::memchr(speed, 0, sizeof speed)) speed[sizeof speed - 1] = 0;
    if (!speed[0]) return;
    const double v = std::atof(speed);
    if (std::isfinite(v) && v >= 0 && v <= kFastest) return;
    std::memset(speed, 0, sizeof speed);
    speed[0] = '0';
}

void ClearUsers() {
    for (int i = 0; i < 5; ++i) {
        std::memset(UserList[i], 0, sizeof UserList[i]);
        std::memset(Usernspeed[i], 0, sizeof Usernspeed[i]);
        std::memset(Userespeed[i], 0, sizeof Userespeed[i]);
    }
}

}  // namespace

void GetUserInfo() {
    unreadable = givenUp = false;
    KernelRemoveLeftovers(kUserFile);  // of saves that a crash cut short
    ClearUsers();
    OFSTRUCT of;
    int error = 0;
    const HFILE hFile = OpenFile(kUserFile, &of, OF_READ);
    if (hFile != HFILE_ERROR) {
        bool ok = _llseek(hFile, 0L, 0) == 0;
        for (int i = 0; i < 5 && ok; ++i) {
            const LONG p = kRecord * i;
            // 12 bytes of the 13: the last byte of the entry stays 0, so a name always ends.
            ok = ReadField(hFile, p, UserList[i], 12) && ReadField(hFile, p + kNSpeedAt, Usernspeed[i], 10) &&
                 ReadField(hFile, p + kESpeedAt, Userespeed[i], 10);
            EndSpeed(Usernspeed[i]);
            EndSpeed(Userespeed[i]);
        }
        if (!ok) error = KernelLastError();
        _lclose(hFile);
        unreadable = !ok;
    } else if (of.nErrCode != 2) {  // there, but it cannot be opened
        unreadable = true;
        error = KernelLastError();
    }
    if (unreadable) {
        ClearUsers();  // nothing half-read
        char text[400];
        std::snprintf(text, sizeof text,
                      "The user records file %s cannot be read (%s).\n\nIt is left as it is: the names and "
                      "speeds of this session will not be saved.",
                      kUserFile, std::strerror(error ? error : EIO));
        MessageBox(0, text, "Message", MB_OK | MB_ICONEXCLAMATION);
    }
    for (int i = 0; i < 5; ++i) {
        std::memset(TUserList[i], 0, sizeof TUserList[i]);
        std::memset(TUsernspeed[i], 0, sizeof TUsernspeed[i]);
        std::memset(TUserespeed[i], 0, sizeof TUserespeed[i]);
        lstrcpy(TUserList[i], UserList[i]);
        lstrcpy(TUsernspeed[i], Usernspeed[i]);
        lstrcpy(TUserespeed[i], Userespeed[i]);
    }
}

bool WriteUserInfo() {
    if (unreadable) return true;  // told at start: this session is not to be written
    if (!KernelUserFolderUsable()) return true;  // the data folder cannot be written: told at start
    OFSTRUCT of;
    const HFILE hFile = OpenFile(kUserFile, &of, OF_CREATE);
    if (hFile == HFILE_ERROR) return false;
    // A write that fails stops the save; the close then keeps the old file.
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i)
        ok = _lwrite(hFile, UserList[i], sizeof UserList[i]) == int(sizeof UserList[i]) &&
             _lwrite(hFile, Usernspeed[i], sizeof Usernspeed[i]) == int(sizeof Usernspeed[i]) &&
             _lwrite(hFile, Userespeed[i], sizeof Userespeed[i]) == int(sizeof Userespeed[i]);
    return _lclose(hFile) == 0 && ok;
}

void SaveUserInfo() {
    while (!WriteUserInfo()) {
        if (givenUp) return;
        char text[400];
        std::snprintf(text, sizeof text,
                      "The user records could not be saved in %s (%s).\n\nRetry tries again (after freeing "
                      "some space or fixing the folder); Cancel ends without saving this session's names "
                      "and speeds.",
                      kUserFile, std::strerror(KernelLastError() ? KernelLastError() : EIO));
        if (MessageBox(0, text, "Message", MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
            givenUp = true;
            return;
        }
    }
}
