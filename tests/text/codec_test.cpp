// codec_test.cpp - the run-time codec against the build's, text from outside in both scripts,
// and where a line of bytes breaks.
#include "text/codec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Every word of the lessons, the hunspell list, the everyday list and the standard-spelling
// fixture, as fonts/nirvel_codec.py encodes and decodes it at build time.
TEST(Codec, AgreesWithTheBuildOnEveryWordItKnows) {
    std::ifstream in(KELVARAN_BINARY_DIR "/generated/nirvel_cases.tsv");
    ASSERT_TRUE(in) << "the build writes generated/nirvel_cases.tsv";
    std::string line;
    int words = 0, refused = 0, wrong = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string word, bytes, back;
        std::getline(row, word, '\t');
        std::getline(row, bytes, '\t');
        std::getline(row, back, '\t');
        ++words;
        std::string got, decoded;
        const bool ok = NirvelEncode(word, &got);
        if (bytes == "!") {
            ++refused;
            if (ok && ++wrong <= 10) ADD_FAILURE() << word << ": the build refuses it, the program gives " << got;
            continue;
        }
        if ((!ok || hex(got) != bytes) && ++wrong <= 10) {
            ADD_FAILURE() << word << ": the build gives " << bytes << ", the program "
                          << (ok ? hex(got) : std::string("nothing"));
            continue;
        }
        ASSERT_TRUE(NirvelDecode(got, &decoded));
        if (decoded != back && ++wrong <= 10) ADD_FAILURE() << word << " decodes to " << decoded << ", not " << back;
    }
    EXPECT_EQ(wrong, 0);
    // the file holds the lessons and the word list, and the fixture's misspellings are refused
    EXPECT_GT(words, 2000);
    EXPECT_GT(refused, 0);
}

// Text from the clipboard or a file, in the script of the editor, and what it gives back when
// copied out again.
TEST(Codec, TextFromOutsideInBothScriptsAndBack) {
    struct Case {
        const char* text;
        char script;
        const char* bytes;
        const char* message;  // "" when it went in whole and as written
        const char* back;     // the Unicode copied out of those bytes
    };
    const Case cases[] = {
        {"फाइल खोल्नुहोस्", 'n', "KfOn vJn\\g'xJ;\\", "", "फाइल खोल्नुहोस्"},
        {"लिङ्कहरूको सङ्ख्या", 'n', "lnSxWsJ ;<\\v\\of", "", "लिङ्कहरूको सङ्ख्या"},
        // white space of any kind is one space; the ends are trimmed
        {"  पानी\n\tपर्‍यो \r\n", 'n', "kfgL k/\\oJ",
         "Typed as the nearest keys: र्\u200dय as र्\u200cय.", "पानी पर्\u200dयो"},
        {"फ़ाइल ऑन मटमैळा", 'n', "KfOn cf]g d6d}nf", "Typed as the nearest keys: फ़ as फ, ऑ as ओ, ळ as ल.",
         "फाइल ओन मटमैला"},
        // Latin has no key in Devanagari: left out, named once each; digits are typed as Devanagari's
        {"यो USB हो?", 'n', "oJ xJ", "4 characters have no key and were left out: U S B ?.", "यो हो"},
        {"२०८१ 2081", 'n', "@)*! @)*!", "Typed as the nearest keys: 0-9 as ०-९.", "२०८१ २०८१"},
        {"डिभिडि॒ आ्थवा", 'n', "l8lel8 Ayjf", "2 characters have no key and were left out: ॒ ्.", "डिभिडि आथवा"},
        // English: Latin as it is, the typographer's marks as their keys, Devanagari left out
        {"Hello, world!", 'e', "Hello, world!", "", "Hello, world!"},
        {"“Don’t” – ok", 'e', "\"Don't\" - ok", "Typed as the nearest keys: “ as \", ’ as ', ” as \", – as -.",
         "\"Don't\" - ok"},
        {"नमस्ते Ram", 'e', "Ram", "6 characters have no key and were left out: न म स ् त े.", "Ram"},
        {"caf\xc3\xa9 \xff", 'e', "caf", "2 characters have no key and were left out: é U+FFFD.", "caf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Converted got = ConvertText(c.text, c.script);
        EXPECT_EQ(got.bytes, c.bytes);
        EXPECT_EQ(ConvertedMessage(got), c.message);
        EXPECT_EQ(ExportText(got.bytes, c.script), c.back);
    }
}

TEST(Codec, OneCharacterLeftOutIsSaidOnce) {
    const Converted got = ConvertText("कॊ कॊ", 'n');
    EXPECT_EQ(got.bytes, "s s");
    EXPECT_EQ(ConvertedMessage(got), "2 characters have no key and were left out: ॊ.");
    EXPECT_EQ(ConvertedMessage(ConvertText("कॊ", 'n')), "1 character has no key and was left out: ॊ.");
}

// Where a line of Devanagari bytes breaks, at most 26 to a line.
TEST(Codec, LinesBreakAtASyllableOrAWord) {
    struct Case {
        const char* bytes;
        int length;  // of the first line
    };
    const Case cases[] = {
        // fits: whole
        {"kxF'r", 5},
        // पहुँच योग्य हाइपरटेक्स्ट लिङ्कहरूको: ि at byte 26 goes with its cluster (a word within reach)
        {"kx'Fr oJu\\o xfOk/6]s\\;\\6 lnSxWsJ", 25},
        // no space within reach: the last syllable boundary, ि never left at a line's end
        {"xfOk/6xfOk/6xfOk/6xfOk/6xlnSxWsJ", 25},
        // a sign is never cut from its letter: ] at byte 27 goes down with s
        {"xfOk/6xfOk/6xfOk/6xfOk/6xs]", 25},
        // a joined cluster (halant, half form) stays whole
        {"xfOk/6xfOk/6xfOk/6xfOk/6s\\;s", 24},
        {"xfOk/6xfOk/6xfOk/6xfOk/6xG;s", 25},
        // the reph after its syllable stays on its line with it
        {"xfOk/6xfOk/6xfOk/6xfOk/6xd{s", 25},
        // a space at the column itself: the line is full
        {"xfOk/6xfOk/6xfOk/6xfOk/6sf xJ", 26},
        // a word boundary within reach ends the line after its space
        {"xfOk/6xfOk/6x xfOk/6xfOk/6sfsf", 14},
        // nearer the start than that, the word is split at a syllable instead
        {"xfOk/6xf xfOk/6xfOk/6xfOk/6sfsf", 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const int n = int(std::string(c.bytes).size());
        EXPECT_EQ(LineLength(c.bytes, n, 26), c.length);
    }
}

}  // namespace
