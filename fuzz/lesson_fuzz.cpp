// lesson_fuzz.cpp - reading any lesson file line by line: every line is the file's own bytes
// from where the last one ended, cut as a lesson or a drill is cut, never longer than 26
// bytes and always ended, and the file starts over after its end.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/globals.h"
#include "lessons/lessons.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "lesson fuzz: %s\n", what);
    std::abort();
}

}  // namespace

char scratch[] = "/tmp/kelvaran-fuzz-XXXXXX";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Check(mkdtemp(scratch) && chdir(scratch) == 0, "no scratch directory");
    // The scratch folder goes when the run ends (a crash leaves it for a look).
    std::atexit([] { std::filesystem::remove_all(scratch); });
    return 0;
}

// The first byte picks lessons or the drill (free-hand mode keeps its spaces) and the script
// (a Devanagari line ends at a syllable, so it may be shorter); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    freetype = data[0] & 1;
    lanmode = (data[0] & 2) ? 'n' : 'e';
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    // A NUL ends a line on screen where the file goes on: a Devanagari line's length is read
    // from the screen, so its files hold none.
    if (lanmode == 'n') std::replace(file.begin(), file.end(), '\0', '?');
    {
        std::ofstream out("kelv1e11.lsn", std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
    }
    std::strcpy(LessonFile, "kelv1e11.lsn");
    const std::string text = file.substr(0, size_t(kLessonMaxBytes));
    std::memset(questext, 0, sizeof questext);
    std::memset(questext, 'x', 26);  // the line on screen before; nothing writes past 26
    qdisp = 1;
    size_t at = 0;  // where the next line should begin
    for (int line = 0; line < 64; ++line) {
        GetFromFile();
        qdisp = 0;
        if (text.empty()) {
            Check(strnlen(questext, sizeof questext) == 26 && questext[0] == 'x', "an empty file changed the line");
            return 0;
        }
        bool over = at >= text.size();
        if (over) at = 0;
        std::string want = text.substr(at, 26);
        size_t advance = 26;
        const size_t k = want.rfind(' ');  // the window past the file's end holds zeros
        if (!over && freetype == 0 && k != std::string::npos && k >= 12) {
            want.resize(k);
            advance = k + 1;
        }
        if (lanmode == 'n') {
            // the line is a start of the rest, at least a byte of it; a lesson's line that
            // ends before a space from byte 12 on skips that space
            const size_t got = strnlen(questext, sizeof questext);
            Check(got >= 1 && got <= want.size(), "a Devanagari line empty or past the rest");
            want.resize(got);
            advance = got;
            if (!over && freetype == 0 && got >= 12 && got < 26 && at + got < text.size() && text[at + got] == ' ')
                advance = got + 1;
        }
        const size_t shown = strnlen(want.c_str(), want.size());
        Check(strnlen(questext, sizeof questext) <= 26, "a line longer than 26 bytes or not ended");
        Check(std::memcmp(questext, want.data(), shown) == 0 && questext[shown] == 0,
              "a line that is not the file's bytes from where the last one ended");
        at += advance;
    }
    return 0;
}
