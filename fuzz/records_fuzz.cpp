// records_fuzz.cpp - loading any records file: every text ends inside its field, holds only
// bytes of that field, and a save gives 165 bytes that load back to the same texts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/globals.h"
#include "platform/win.h"
#include "users/records.h"

namespace {

std::string ReadAll(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "records fuzz: %s\n", what);
    std::abort();
}

// text is the start of the file's bytes [at, at + len), cut at the file's end.
bool FromField(const std::string& file, size_t at, size_t len, const char* text, size_t room) {
    const size_t n = strnlen(text, room);
    if (n == room) return false;  // no zero inside the field
    if (n == 0) return true;
    if (n > len) return false;
    return at + n <= file.size() && std::memcmp(file.data() + at, text, n) == 0;
}

}  // namespace

// No window system here: a box is answered at once, Cancel for a question (a failed save
// then gives up, as a learner who cancels).
int MessageBox(HWND, LPCSTR, LPCSTR, UINT type) { return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL; }

char scratch[] = "/tmp/kelvaran-fuzz-XXXXXX";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Check(mkdtemp(scratch) && chdir(scratch) == 0, "no scratch directory");
    // The scratch folder goes when the run ends (a crash leaves it for a look).
    std::atexit([] { std::filesystem::remove_all(scratch); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out("KelvaUsr.lsn", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::string file(reinterpret_cast<const char*>(data), size);
    std::memset(UserList, 'x', sizeof UserList);  // whatever was there must not show through
    std::memset(Usernspeed, 'x', sizeof Usernspeed);
    std::memset(Userespeed, 'x', sizeof Userespeed);
    GetUserInfo();
    char names[5][13], nspeeds[5][10], espeeds[5][10];
    for (int i = 0; i < 5; ++i) {
        const size_t p = size_t(33 * i);
        Check(FromField(file, p, 12, UserList[i], 13), "name outside its field");
        // A speed that is no speed (negative, huge, not a number) is mended to "0".
        Check(FromField(file, p + 13, 10, Usernspeed[i], 10) || std::strcmp(Usernspeed[i], "0") == 0,
              "Devanagari speed outside its field");
        Check(FromField(file, p + 23, 10, Userespeed[i], 10) || std::strcmp(Userespeed[i], "0") == 0,
              "English speed outside its field");
        Check(std::strcmp(TUserList[i], UserList[i]) == 0 && std::strcmp(TUsernspeed[i], Usernspeed[i]) == 0 &&
                  std::strcmp(TUserespeed[i], Userespeed[i]) == 0,
              "saved copies differ");
        std::strcpy(names[i], UserList[i]);
        std::strcpy(nspeeds[i], Usernspeed[i]);
        std::strcpy(espeeds[i], Userespeed[i]);
    }
    SaveUserInfo();
    Check(ReadAll("KelvaUsr.lsn").size() == 165, "saved file is not 165 bytes");
    GetUserInfo();
    for (int i = 0; i < 5; ++i)
        Check(std::strcmp(names[i], UserList[i]) == 0 && std::strcmp(nspeeds[i], Usernspeed[i]) == 0 &&
                  std::strcmp(espeeds[i], Userespeed[i]) == 0,
              "a save does not load back the same");
    return 0;
}
