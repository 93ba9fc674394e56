// users_fixture.h - what the user tests share: the records file on disk, the user arrays,
// and opening the user dialogs on the headless host.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "core/globals.h"
#include "platform/host.h"
#include "platform/user/dialog_private.h"
#include "support/headless.h"
#include "users/records.h"
#include "users/users.h"

// The 165 bytes of a records file: five records of name (13), Devanagari speed (10) and
// English speed (10). Each field is given as the bytes it starts with; the rest is filler.
struct Record {
    std::string name, nspeed, espeed;
};
inline std::string RecordsFile(std::initializer_list<Record> records, char filler = 0) {
    std::string bytes(165, filler);
    int i = 0;
    for (const Record& r : records) {
        bytes.replace(size_t(33 * i), r.name.size(), r.name);
        bytes.replace(size_t(33 * i + 13), r.nspeed.size(), r.nspeed);
        bytes.replace(size_t(33 * i + 23), r.espeed.size(), r.espeed);
        ++i;
    }
    return bytes;
}

class UsersTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        UsersForgetDialogMemory();
        KernelSetDataFolder(workDir);  // no records file from anywhere but the test
    }

    static void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool exists(const std::string& name) { return std::filesystem::exists(name); }
    // Files in the working directory other than the records file (a save's leftovers).
    int strayFiles() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(workDir))
            if (e.path().filename() != "KelvaUsr.lsn") ++n;
        return n;
    }

    // Sets user i's three texts and their saved copies.
    static void setUser(int i, const char* name, const char* nspeed, const char* espeed) {
        std::strcpy(UserList[i], name);
        std::strcpy(Usernspeed[i], nspeed);
        std::strcpy(Userespeed[i], espeed);
        std::strcpy(TUserList[i], name);
        std::strcpy(TUsernspeed[i], nspeed);
        std::strcpy(TUserespeed[i], espeed);
    }

    int openListDialog() {
        const FARPROC proc = MakeProcInstance(LISTDIALOGPROC, 1);
        const int r = DialogBox(1, "listdialog", window, proc);
        FreeProcInstance(proc);
        return r;
    }
    void script(std::initializer_list<DialogStep> steps) {
        for (const DialogStep& s : steps) host->dialogScript.push_back(s);
    }
};
