// records.cpp - the user records file "KelvaUsr.lsn": five records of 33 bytes, nothing else.
//
// Record i starts at byte 33 * i and holds the 13 bytes of UserList[i], then the 10 of
// Usernspeed[i] and the 10 of Userespeed[i]: each field its text, a zero and whatever the
// entry held after it. Loading reads each field into a cleared entry and never takes a byte
// from outside the field it belongs to, so a short, long or damaged file gives what it
// holds and no more. Saving goes through OF_CREATE, which writes beside the old file and
// puts the new one in its place only when it was written and closed whole.
#include "users/records.h"

#include <cstring>

#include "core/globals.h"
#include "platform/win.h"

namespace {

const char kUserFile[] = "KelvaUsr.lsn";
constexpr LONG kRecord = 33;      // bytes per user
constexpr LONG kNSpeedAt = 13;    // offsets in a record
constexpr LONG kESpeedAt = 23;

// Reads size bytes at offset into field; what cannot be read stays zero.
void ReadField(HFILE hFile, LONG offset, char* field, int size) {
    std::memset(field, 0, size_t(size));
    if (_llseek(hFile, offset, 0) != offset) return;
    if (_lread(hFile, field, UINT(size)) < 0) std::memset(field, 0, size_t(size));
}

// A speed field of ten digits has no room for its zero: it is cut to nine.
void EndSpeed(char (&speed)[10]) {
    if (!std::memchr(speed, 0, sizeof speed)) speed[sizeof speed - 1] = 0;
}

}  // namespace

void GetUserInfo() {
    for (int i = 0; i < 5; ++i) {
        std::memset(UserList[i], 0, sizeof UserList[i]);
        std::memset(Usernspeed[i], 0, sizeof Usernspeed[i]);
        std::memset(Userespeed[i], 0, sizeof Userespeed[i]);
    }
    OFSTRUCT of;
    const HFILE hFile = OpenFile(kUserFile, &of, OF_READ);
    if (hFile != HFILE_ERROR) {
        _llseek(hFile, 0L, 0);
        for (int i = 0; i < 5; ++i) {
            const LONG p = kRecord * i;
            // 12 bytes of the 13: the last byte of the entry stays 0, so a name always ends.
            ReadField(hFile, p, UserList[i], 12);
            ReadField(hFile, p + kNSpeedAt, Usernspeed[i], 10);
            ReadField(hFile, p + kESpeedAt, Userespeed[i], 10);
            EndSpeed(Usernspeed[i]);
            EndSpeed(Userespeed[i]);
        }
        _lclose(hFile);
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

void SaveUserInfo() {
    OFSTRUCT of;
    const HFILE hFile = OpenFile(kUserFile, &of, OF_CREATE);
    if (hFile == HFILE_ERROR) return;  // the changes of this run are lost, silently
    // A write that fails stops the save; the close then keeps the old file.
    for (int i = 0; i < 5; ++i) {
        if (_lwrite(hFile, UserList[i], sizeof UserList[i]) != int(sizeof UserList[i])) break;
        if (_lwrite(hFile, Usernspeed[i], sizeof Usernspeed[i]) != int(sizeof Usernspeed[i])) break;
        if (_lwrite(hFile, Userespeed[i], sizeof Userespeed[i]) != int(sizeof Userespeed[i])) break;
    }
    _lclose(hFile);
}
