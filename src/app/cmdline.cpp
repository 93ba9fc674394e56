// cmdline.cpp - the command line: --help, --version and --data-dir DIR, nothing else.
#include <cstring>
#include <string>

#include "app/app.h"

namespace {

const char kUsage[] =
    "Usage: kelvaran [--data-dir DIR]\n"
    "A bilingual touch-typing tutor for Devanagari and English.\n"
    "\n"
    "  --data-dir DIR  keep the user records and drill files in DIR instead of\n"
    "                  $XDG_DATA_HOME/kelvaran (by default ~/.local/share/kelvaran)\n"
    "  --help          show this help and stop\n"
    "  --version       show the version and stop\n";

// Fills err and hands back the exit code, so a caller refuses in a single return; text comes
// without a newline, which is added here.
int refuse(std::string* err, const std::string& text) {
    *err = "kelvaran: " + text + " (try kelvaran --help)\n";
    return 2;  // the usual code for a wrong command line
}

}  // namespace

// Arguments are read left to right and the first one that settles the outcome ends the reading:
// "--help --bogus" gives the help and 0, "--bogus --help" gives 2. With --data-dir repeated, the
// last folder wins.
int ReadCommandLine(int argc, char** argv, std::string* dataDir, std::string* out, std::string* err) {
    out->clear();
    err->clear();
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            *out = kUsage;
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            *out = "kelvaran " KELVARAN_VERSION "\n"
                   "Licence: GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n";
            return 0;
        }
        // 11 is the length of "--data-dir=", so a + 11 is the text after the equals sign; change
        // both together.
        if (std::strncmp(a, "--data-dir=", 11) == 0) {
            *dataDir = a + 11;
        } else if (std::strcmp(a, "--data-dir") == 0) {
            // The next argument is the folder whatever it looks like: "--data-dir --help" names a
            // folder "--help".
            if (i + 1 >= argc) return refuse(err, "--data-dir needs a folder");
            *dataDir = argv[++i];
        } else if (a[0] == '-') {
            return refuse(err, std::string("unknown option '") + a + "'");
        } else {
            return refuse(err, std::string("unexpected argument '") + a + "'");
        }
        // Only the two --data-dir forms get this far; this catches "--data-dir=" and an empty
        // separate argument.
        if (dataDir->empty()) return refuse(err, "--data-dir needs a folder");
    }
    return -1;
}
