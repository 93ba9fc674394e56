// textfile.cpp - MakeTextLesson: a UTF-8 file, or one of the tutor's own bytes, as a lesson.
#include "text/textfile.h"

#include "platform/host.h"
#include "text/codec.h"

namespace {

// Whether the bytes are UTF-8 text: no NUL or other control code but white space, and every
// sequence well formed.
bool isText(const std::string& data) {
    size_t i = 0;
    while (i < data.size()) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') return false;
        if (b == 0x7F) return false;
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > data.size()) return false;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(data[i + size_t(k)]) >> 6) != 2) return false;
        i += size_t(len);
    }
    return true;
}

// 'n' when Devanagari letters outnumber Latin ones, else 'e'; 0 for ASCII alone.
char scriptOf(const std::string& data) {
    long devanagari = 0, latin = 0;
    bool ascii = true;
    for (size_t i = 0; i < data.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80) ascii = false;
        if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') ++latin;
        // U+0900..U+097F in UTF-8: E0 A4 xx or E0 A5 xx
        if (b == 0xE0 && i + 1 < data.size() && (static_cast<unsigned char>(data[i + 1]) & 0xFE) == 0xA4) ++devanagari;
    }
    if (ascii) return 0;
    return devanagari > latin ? 'n' : 'e';
}

// The tutor's own bytes as they are, white space as single spaces.
std::string ownBytes(const std::string& data) {
    std::string out;
    for (char c : data) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool writeLesson(const std::string& name, const std::string& bytes) {
    OFSTRUCT of;
    const HFILE file = OpenFile(name.c_str(), &of, OF_CREATE);
    if (file == HFILE_ERROR) return false;
    bool ok = _lwrite(file, bytes.data(), UINT(bytes.size())) == int(bytes.size());
    ok = _lclose(file) == 0 && ok;
    return ok;
}

}  // namespace

TextLesson MakeTextLesson(const std::string& path, char script) {
    TextLesson t;
    std::string data, why;
    const int read = KernelReadChosenFile(path, kTextFileMaxBytes, &data, &why);
    if (read < 0) {
        t.message = "The file could not be read: " + why + ".";
        return t;
    }
    if (read > 0) {
        t.message = "The file is larger than 256 KiB; a text to drill can be up to 256 KiB.";
        return t;
    }
    if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);  // a byte-order mark
    if (!isText(data)) {
        t.message = "This is not a text file: a text to drill is UTF-8 or the tutor's own lesson bytes.";
        return t;
    }
    const char found = scriptOf(data);
    t.script = found ? found : script;
    std::string bytes;
    if (found) {
        const Converted c = ConvertText(data, t.script);
        bytes = c.bytes;
        t.message = ConvertedMessage(c);
    } else {
        bytes = ownBytes(data);
    }
    if (bytes.empty()) {
        t.message = "The file holds nothing that can be typed" + (t.message.empty() ? "." : ":\n" + t.message);
        return t;
    }
    t.file = t.script == 'n' ? "Kelv1n71.lsn" : "Kelv1e71.lsn";
    if (!writeLesson(t.file, bytes)) {
        t.file.clear();
        t.message = "The lesson could not be written in the data folder.";
        return t;
    }
    t.ok = true;
    return t;
}
