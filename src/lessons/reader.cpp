// reader.cpp - GetFromFile: the lesson text, one line at a time.
//
// A lesson file is plain bytes with no line structure; every byte is a character to type.
// The reader keeps no buffer and no open file between calls: its whole state is poin, the
// byte where the next line begins.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "lessons/lessons.h"
#include "text/codec.h"

namespace {

constexpr int kWindow = 26;  // bytes in one line at most
constexpr int kMinCut = 12;  // a line is cut at its last space only from this index on

int32_t poin = 0;  // byte where the next line begins

// A Devanagari line never ends inside a syllable: of the window (n bytes, the one after the
// line's last among them when there is one), the bytes the line keeps. The drill keeps a
// word whole where a space is within reach; a lesson has been cut at its spaces already.
int devanagariLine(const char* window, int n, bool words) {
    if (lanmode != 'n' || n <= kWindow) return n < kWindow ? n : kWindow;
    if (words) return LineLength(window, n, kWindow);
    for (int b = kWindow; b > 0; --b)
        if (BreakBefore(window, n, b)) return b;
    return kWindow;
}

// The line is the window's first count bytes.
void keepLine(const char* window, int count) {
    std::memset(questext, 0, kWindow);
    std::memcpy(questext, window, size_t(count));
}

}  // namespace

void GetFromFile() {
    OFSTRUCT of;
    const HFILE file = OpenFile(LessonFile, &of, OF_READ);
    if (qdisp == 1) poin = 0;

    // A missing file fails both seeks alike and takes the start-over path, reading nothing.
    int32_t length = _llseek(file, 0, 2);
    const int32_t position = _llseek(file, poin, 0);
    // Past a 31-bit end the end seek fails while the file is open: it is at least as long as
    // the part we read.
    if (length < 0 && position >= 0) length = kLessonMaxBytes;
    // Only the first 32,767 bytes are lesson text; the rest of a larger file is never read.
    if (length > kLessonMaxBytes) length = kLessonMaxBytes;

    if (position >= 0 && position < length) {
        const int32_t left = length - position;
        char window[kWindow + 1] = {};  // with the byte after the line, to see where it may end
        // A read that fails outright keeps the line on screen and the place in the file.
        const int got = _lread(file, window, UINT(left < kWindow + 1 ? left : kWindow + 1));
        if (got < 0) {
            _lclose(file);
            return;
        }
        std::memcpy(questext, window, kWindow);
        int32_t advance = kWindow;
        bool cut = false;
        // The drill keeps the user's own text as typed, spaces and all.
        if (freetype == 0) {
            int k = kWindow - 1;
            while (k >= 0 && questext[k] != ' ') --k;
            if (k >= kMinCut) {
                // End the line before that space and skip the space itself.
                std::memset(questext, 0, kWindow);
                _llseek(file, poin, 0);
                _lread(file, questext, UINT(k));
                advance = k + 1;
                cut = true;
            }
        }
        if (!cut && lanmode == 'n' && got > kWindow) {
            advance = devanagariLine(window, got, freetype != 0);
            keepLine(window, int(advance));
        }
        poin += advance;
    } else {
        // Start over. Not zeroed first: a file that cannot be read keeps the line on screen.
        poin = 0;
        _llseek(file, 0, 0);
        if (lanmode == 'n' && length > kWindow) {
            char window[kWindow + 1] = {};
            const int got = _lread(file, window, kWindow + 1);
            if (got > 0) {
                poin = devanagariLine(window, got, freetype != 0);
                keepLine(window, int(poin));
            }
        } else {
            _lread(file, questext, UINT(length >= 0 && length < kWindow ? length : kWindow));
            poin = kWindow;
        }
    }

    if (file != HFILE_ERROR) _lclose(file);
}

int32_t LessonPosition() { return poin; }

void LessonSeek(int32_t position) { poin = position < 0 ? 0 : position; }

int LessonLinesFrom(int32_t position) {
    // The same cuts as GetFromFile, on the whole text read once.
    OFSTRUCT of;
    const HFILE file = OpenFile(LessonFile, &of, OF_READ);
    if (file == HFILE_ERROR) return 0;
    int32_t length = _llseek(file, 0, 2);
    if (length > kLessonMaxBytes) length = kLessonMaxBytes;
    std::string text(size_t(length > 0 ? length : 0), '\0');
    _llseek(file, 0, 0);
    const int got = text.empty() ? 0 : _lread(file, text.data(), UINT(text.size()));
    _lclose(file);
    if (got < 0) return 0;
    text.resize(size_t(got));
    const int32_t size = int32_t(text.size());
    int lines = 0;
    for (int32_t at = position; at >= 0 && at < size; ++lines) {
        int32_t advance = kWindow;
        if (freetype == 0) {
            const int32_t window = std::min<int32_t>(kWindow, size - at);
            int k = int(window) - 1;
            while (k >= 0 && text[size_t(at + k)] != ' ') --k;
            if (k >= kMinCut) advance = k + 1;
        }
        at += advance;
    }
    return lines;
}

int32_t LessonLength() {
    OFSTRUCT of;
    const HFILE file = OpenFile(LessonFile, &of, OF_READ);
    if (file == HFILE_ERROR) return 0;
    const int32_t length = _llseek(file, 0, 2);
    _lclose(file);
    return length < 0 ? 0 : length > kLessonMaxBytes ? kLessonMaxBytes : length;
}
