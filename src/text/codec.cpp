// codec.cpp - the Nirvel mapping at run time.
//
// The tables come from the key map through fonts/nirvel_codec.py (nirvel_tables.inc, written
// at build time); the rules below are that script's, step for step, so that the program and
// the build turn the same text into the same bytes. tests/text/codec_test.cpp holds the two
// together on every word the build knows.
#include "text/codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>

namespace {

struct NirvelCode {
    unsigned char code;
    const char* text;   // UTF-8
    char kind;          // 'b' base, 'm' mark, 'p' prebase
    const char* after;  // the letters after which this code is taken, space-separated
    const char* brk;    // S starts, J joins the glyph before, G the next consonant joins it, P prebase
};
struct NirvelSequence {
    unsigned char codes[5];  // 0-terminated
    const char* text;
};
struct NirvelNearest {
    const char* from;
    const char* to;
};

#include "nirvel_tables.inc"

using U32 = std::u32string;

constexpr char32_t kHalant = 0x094D, kRa = 0x0930, kShortI = 0x093F, kZwj = 0x200D, kZwnj = 0x200C,
                   kNukta = 0x093C;
const U32 kReph{kRa, kHalant}, kRakar{kHalant, kRa};

bool consonant(char32_t c) { return c >= 0x0915 && c <= 0x0939; }
bool vowelSign(char32_t c) { return c >= 0x093E && c <= 0x094C; }
bool modifier(char32_t c) { return c >= 0x0901 && c <= 0x0903; }
bool independentVowel(char32_t c) { return c >= 0x0904 && c <= 0x0914; }
bool other(char32_t c) {
    static const U32 set = U"०१२३४५६७८९।,().ऽॐ";
    return set.find(c) != U32::npos;
}

// --- UTF-8 -----------------------------------------------------------------------------------

U32 fromUtf8(const std::string& s) {
    U32 out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (t >> 6) == 2;
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        if (ok && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000) ||
                   (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
            ok = false;
        out += ok ? c : char32_t(0xFFFD);
        i += ok ? size_t(len) : 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(const U32& s) {
    std::string out;
    for (char32_t c : s) appendUtf8(out, c);
    return out;
}

// --- the tables ------------------------------------------------------------------------------

struct Entry {
    U32 text;
    char kind = 0;
    std::string brk;
};

struct Tables {
    Entry entries[128];
    std::map<U32, std::vector<unsigned char>> table;
    std::map<U32, std::vector<std::pair<unsigned char, std::set<U32>>>> variants;
    std::set<unsigned char> halfForms;
    std::map<U32, unsigned char> prebase;
    std::map<char32_t, U32> nearest;
    std::vector<std::pair<std::vector<unsigned char>, U32>> byteSeqs;  // longest first
    unsigned char reph = 0, halant = 0;
    size_t longest = 0;

    Tables() {
        // In the order of the codes, the first code of a text is the one the match takes.
        for (const NirvelCode& c : kNirvelCodes) {
            Entry& e = entries[c.code];
            e.text = fromUtf8(c.text);
            e.kind = c.kind;
            e.brk = c.brk;
            if (*c.after) {
                std::set<U32> follows;
                const U32 all = fromUtf8(c.after);
                size_t at = 0;
                while (at <= all.size()) {
                    const size_t sp = std::min(all.find(U' ', at), all.size());
                    if (sp > at) follows.insert(all.substr(at, sp - at));
                    at = sp + 1;
                }
                variants[e.text].emplace_back(c.code, std::move(follows));
                continue;
            }
            if (e.text == kReph && e.kind == 'm') {
                reph = c.code;
                continue;
            }
            if (e.kind == 'p') {
                prebase[e.text] = c.code;
                continue;
            }
            if (e.text == U32(1, kHalant)) halant = c.code;
            if (e.kind == 'b' && e.text.size() > 1 && e.text.back() == kHalant) halfForms.insert(c.code);
            table.emplace(e.text, std::vector<unsigned char>{c.code});
        }
        for (const NirvelSequence& s : kNirvelSequences) {
            std::vector<unsigned char> codes;
            for (int k = 0; s.codes[k]; ++k) codes.push_back(s.codes[k]);
            const U32 text = fromUtf8(s.text);
            table.emplace(text, codes);
            byteSeqs.emplace_back(codes, text);
        }
        std::stable_sort(byteSeqs.begin(), byteSeqs.end(),
                         [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& [text, codes] : table) longest = std::max(longest, text.size());
        for (const NirvelNearest& n : kNirvelNearest) nearest[fromUtf8(n.from)[0]] = fromUtf8(n.to);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// --- Unicode to bytes -------------------------------------------------------------------------

using Nearest = std::vector<std::pair<std::string, std::string>>;

void noteOnce(Nearest* seen, const U32& from, const U32& to) {
    if (!seen) return;
    const std::pair<std::string, std::string> p{toUtf8(from), toUtf8(to)};
    if (std::find(seen->begin(), seen->end(), p) == seen->end()) seen->push_back(p);
}

// The eyelash ra and a halant before ZWNJ become halant + ZWNJ, which ends a cluster; a
// halant before ZWJ asks for the half form the face draws anyway; other joiners and the
// nukta go; the nearest letters stand for the rest.
U32 normalise(const U32& in, Nearest* seen) {
    U32 a;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == kRa && i + 2 < in.size() && in[i + 1] == kHalant && in[i + 2] == kZwj) {
            // named with the letter after it: र with its halant shown, not a reph over it
            const char32_t next = i + 3 < in.size() && consonant(in[i + 3]) ? in[i + 3] : 0;
            noteOnce(seen, next ? U32{kRa, kHalant, kZwj, next} : U32{kRa, kHalant, kZwj},
                     next ? U32{kRa, kHalant, kZwnj, next} : kReph);
            a += U32{kRa, kHalant, kZwnj};
            i += 2;
        } else {
            a += in[i];
        }
    }
    U32 b;
    for (size_t i = 0; i < a.size(); ++i) {
        b += a[i];
        if (a[i] == kHalant && i + 1 < a.size() && a[i + 1] == kZwj) ++i;
    }
    U32 c;
    for (size_t i = 0; i < b.size(); ++i) {
        if ((b[i] == kZwnj && !(i > 0 && b[i - 1] == kHalant)) || b[i] == kZwj) continue;
        if (b[i] == kNukta) {
            if (i > 0) noteOnce(seen, U32{b[i - 1], kNukta}, U32(1, b[i - 1]));
            continue;
        }
        c += b[i];
    }
    const Tables& t = tables();
    U32 out;
    for (char32_t ch : c) {
        const auto it = t.nearest.find(ch);
        if (it == t.nearest.end()) {
            out += ch;
        } else {
            noteOnce(seen, U32(1, ch), it->second);
            out += it->second;
        }
    }
    return out;
}

struct Syllable {
    U32 cluster, signs, mods;
};

// One syllable from text at i, as the build's codec splits it; false (i unmoved) when no
// syllable can start there.
bool nextSyllable(const U32& text, size_t& i, Syllable* s) {
    const size_t n = text.size(), start = i;
    const char32_t ch = text[i];
    if (consonant(ch)) {
        ++i;
        while (i < n && text[i] == kHalant) {
            ++i;
            if (i < n && text[i] == kZwnj) {  // the halant shown: the cluster ends here
                ++i;
                break;
            }
            if (i < n && consonant(text[i])) ++i;
            else break;
        }
    } else if (independentVowel(ch) || other(ch)) {
        ++i;
    } else {
        return false;
    }
    s->cluster.clear();
    for (size_t k = start; k < i; ++k)
        if (text[k] != kZwnj) s->cluster += text[k];
    const size_t vs = i;
    while (i < n && vowelSign(text[i])) ++i;
    s->signs = text.substr(vs, i - vs);
    const size_t ms = i;
    while (i < n && modifier(text[i])) ++i;
    s->mods = text.substr(ms, i - ms);
    return true;
}

// Greedy longest match against the map; a half form only before a consonant.
bool match(const U32& s, std::vector<unsigned char>& out) {
    const Tables& t = tables();
    size_t i = 0;
    U32 prev;
    while (i < s.size()) {
        bool found = false;
        for (size_t k = std::min(t.longest, s.size() - i); k > 0; --k) {
            const U32 part = s.substr(i, k);
            const auto it = t.table.find(part);
            if (it == t.table.end()) continue;
            std::vector<unsigned char> codes = it->second;
            if (codes.size() == 1 && t.halfForms.count(codes[0]) && !(i + k < s.size() && consonant(s[i + k])))
                continue;
            const auto v = t.variants.find(part);
            if (v != t.variants.end())
                for (const auto& [code, follows] : v->second)
                    if (follows.count(prev)) codes = {code};
            out.insert(out.end(), codes.begin(), codes.end());
            prev = part;
            i += k;
            found = true;
            break;
        }
        if (!found) return false;
    }
    return true;
}

bool syllableCodes(Syllable s, std::vector<unsigned char>& out) {
    const Tables& t = tables();
    const bool reph = s.cluster.size() > 2 && s.cluster.compare(0, 2, kReph) == 0 && consonant(s.cluster[2]);
    if (reph) s.cluster = s.cluster.substr(2);
    const bool shortI = s.signs.find(kShortI) != U32::npos;
    if (shortI) {
        if (s.signs != U32(1, kShortI) || s.cluster.empty() || !consonant(s.cluster[0])) return false;
        s.signs.clear();
    }
    std::vector<unsigned char> body;
    // signs join the cluster in the match, so that रु, रू and ीँ find their own codes
    if (!match(reph ? s.cluster + s.signs : s.cluster + s.signs + s.mods, body)) return false;
    if (!reph) s.mods.clear();
    if (shortI) {
        // before the part of the cluster drawn joined: after the last visible halant
        size_t cut = 0;
        for (size_t k = 0; k < body.size(); ++k)
            if (body[k] == t.halant) cut = k + 1;
        body.insert(body.begin() + ptrdiff_t(cut), t.prebase.at(U32(1, kShortI)));
    }
    if (reph) body.push_back(t.reph);
    if (!s.mods.empty() && !match(s.mods, body)) return false;
    out.insert(out.end(), body.begin(), body.end());
    return true;
}

// --- bytes to Unicode -------------------------------------------------------------------------

struct Tok {
    U32 text;
    char kind;  // 'b' base (a sequence too), 'm', 'p', ' '
    int code;   // -1 for a sequence
};

bool startsConsonant(const Tok& t) { return t.kind == 'b' && !t.text.empty() && consonant(t.text[0]); }
bool isHalf(const Tok& t) { return t.code >= 0 && tables().halfForms.count((unsigned char)t.code); }

// Whether first + halant + second has codes of its own (a half form or a conjunct).
bool joins(char32_t first, char32_t second) {
    const Tables& t = tables();
    const auto half = t.table.find(U32{first, kHalant});
    if (half != t.table.end() && half->second.size() == 1 && t.halfForms.count(half->second[0])) return true;
    const auto pair = t.table.find(U32{first, kHalant, second});
    return pair != t.table.end() && pair->second.size() == 1;
}

bool decode(const std::string& bytes, U32* out) {
    const Tables& t = tables();
    std::vector<Tok> toks;
    size_t i = 0;
    while (i < bytes.size()) {
        bool seq = false;
        for (const auto& [codes, text] : t.byteSeqs) {
            if (i + codes.size() > bytes.size()) continue;
            if (std::equal(codes.begin(), codes.end(), bytes.begin() + ptrdiff_t(i),
                           [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
                toks.push_back({text, 'b', -1});
                i += codes.size();
                seq = true;
                break;
            }
        }
        if (seq) continue;
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 32) toks.push_back({U" ", ' ', 32});
        else if (c >= 33 && c <= 126) toks.push_back({t.entries[c].text, t.entries[c].kind, c});
        else return false;
        ++i;
    }
    const auto move = [&toks](size_t from, size_t to) {
        const Tok tok = toks[from];
        toks.erase(toks.begin() + ptrdiff_t(from));
        toks.insert(toks.begin() + ptrdiff_t(to), tok);
    };
    // short-i: after the consonant it stands before (with half forms and rakar)
    for (size_t k = 0; k < toks.size(); ++k) {
        if (toks[k].kind != 'p') continue;
        size_t j = k + 1;
        while (j < toks.size() && isHalf(toks[j])) ++j;
        if (j < toks.size() && startsConsonant(toks[j])) {
            ++j;
            while (j < toks.size() && toks[j].text == kRakar) ++j;
            move(k, j - 1);
            k = j - 1;
        }
    }
    // reph: to the front of the cluster of the syllable before it
    for (size_t r = 0; r < toks.size(); ++r) {
        if (toks[r].code != t.reph || r == 0) continue;
        long k = long(r) - 1;
        const auto at = [&toks](long x) -> const Tok& { return toks[size_t(x)]; };
        while (k >= 0 && (at(k).kind == 'm' || at(k).kind == 'p') && at(k).text != U32(1, kHalant) &&
               at(k).text != kRakar)
            --k;
        while (k >= 0 && at(k).kind == 'b' && !at(k).text.empty() && vowelSign(at(k).text[0])) --k;
        while (k >= 0 && at(k).text == kRakar) --k;
        if (k >= 0 && startsConsonant(at(k))) {
            while (k > 0 && (isHalf(at(k - 1)) ||
                             (at(k - 1).text == U32(1, kHalant) && k > 1 && startsConsonant(at(k - 2)))))
                k -= at(k - 1).text == U32(1, kHalant) ? 2 : 1;
            move(r, size_t(k));
        }
    }
    // a halant shown between two consonants that would otherwise join: र with its halant is
    // the eyelash ra (ZWJ); any other pair that has a joined form of its own takes ZWNJ
    for (size_t k = 1; k + 1 < toks.size(); ++k) {
        const Tok &prev = toks[k - 1], &next = toks[k + 1];
        if (toks[k].code != t.halant || !startsConsonant(next)) continue;
        if (prev.kind != 'b' || prev.text.empty() || !consonant(prev.text.back())) continue;
        if (prev.text == U32(1, kRa)) toks[k].text = U32{kHalant, kZwj};
        else if (joins(prev.text.back(), next.text[0])) toks[k].text = U32{kHalant, kZwnj};
    }
    out->clear();
    for (const Tok& tok : toks) *out += tok.text;
    return true;
}

bool space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 ||
           c == 0x2028 || c == 0x2029 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000;
}

// Lenient: what cannot start a syllable, or a sign no code takes, is left out; the rest goes
// in as the strict encoder would put it.
void encodeWord(const U32& word, std::vector<unsigned char>& out, U32* leftOut) {
    size_t i = 0;
    while (i < word.size()) {
        Syllable s;
        if (!nextSyllable(word, i, &s)) {
            *leftOut += word[i++];
            continue;
        }
        if (syllableCodes(s, out)) continue;
        Syllable bare = s;
        bare.signs.clear();
        if (syllableCodes(bare, out)) {
            *leftOut += s.signs;
            continue;
        }
        bare.mods.clear();
        if (syllableCodes(bare, out)) {
            *leftOut += s.signs + s.mods;
            continue;
        }
        *leftOut += s.cluster + s.signs + s.mods;
    }
}

void noteLeftOut(Converted& c, const U32& chars) {
    for (char32_t ch : chars) {
        ++c.leftOutCount;
        std::string shown;
        if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0) || ch == 0xFFFD || (ch >= 0x200B && ch <= 0x200F)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", unsigned(ch));
            shown = buf;
        } else {
            appendUtf8(shown, ch);
        }
        if (std::find(c.leftOut.begin(), c.leftOut.end(), shown) == c.leftOut.end()) c.leftOut.push_back(shown);
    }
}

// Latin text as it is; the typographer's quotes, dashes and spaces as the keys for them.
char32_t latinNearest(char32_t c) {
    switch (c) {
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: return '\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return '"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return '-';
    default: return 0;
    }
}

}  // namespace

bool NirvelEncode(const std::string& utf8, std::string* bytes) {
    const U32 text = normalise(fromUtf8(utf8), nullptr);
    std::vector<unsigned char> out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U' ') {
            out.push_back(32);
            ++i;
            continue;
        }
        Syllable s;
        if (!nextSyllable(text, i, &s) || !syllableCodes(s, out)) return false;
    }
    bytes->assign(out.begin(), out.end());
    return true;
}

bool NirvelDecode(const std::string& bytes, std::string* utf8) {
    U32 text;
    if (!decode(bytes, &text)) return false;
    *utf8 = toUtf8(text);
    return true;
}

Converted ConvertText(const std::string& utf8, char script) {
    Converted c;
    const U32 text = fromUtf8(utf8);
    std::vector<U32> words(1);
    for (char32_t ch : text) {
        if (space(ch)) {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back() += ch;
        }
    }
    std::vector<unsigned char> out;
    bool digits = false;
    for (const U32& raw : words) {
        std::vector<unsigned char> word;
        if (script == 'n') {
            U32 w;
            for (char32_t ch : raw) {
                if (ch >= '0' && ch <= '9') {
                    digits = true;
                    w += char32_t(0x0966 + (ch - '0'));
                } else {
                    w += ch;
                }
            }
            U32 left;
            encodeWord(normalise(w, &c.nearest), word, &left);
            noteLeftOut(c, left);
        } else {
            for (char32_t ch : raw) {
                if (ch >= 0x21 && ch <= 0x7E) {
                    word.push_back((unsigned char)ch);
                } else if (const char32_t n = latinNearest(ch)) {
                    noteOnce(&c.nearest, U32(1, ch), U32(1, n));
                    word.push_back((unsigned char)n);
                } else {
                    noteLeftOut(c, U32(1, ch));
                }
            }
        }
        if (word.empty()) continue;
        if (!out.empty()) out.push_back(' ');
        out.insert(out.end(), word.begin(), word.end());
    }
    if (digits) c.nearest.insert(c.nearest.begin(), {"0-9", "०-९"});
    c.bytes.assign(out.begin(), out.end());
    return c;
}

std::string ConvertedMessage(const Converted& c) {
    std::string m;
    if (c.leftOutCount > 0) {
        char head[96];
        std::snprintf(head, sizeof head, c.leftOutCount == 1 ? "%d character has no key and was left out: "
                                                               : "%d characters have no key and were left out: ",
                      c.leftOutCount);
        m = head;
        for (size_t k = 0; k < c.leftOut.size(); ++k) m += (k ? " " : "") + c.leftOut[k];
        m += ".";
    }
    if (!c.nearest.empty()) {
        if (!m.empty()) m += "\n";
        m += "Typed as the nearest keys: ";
        for (size_t k = 0; k < c.nearest.size(); ++k)
            m += (k ? ", " : "") + c.nearest[k].first + " as " + c.nearest[k].second;
        m += ".";
    }
    return m;
}

std::string ExportText(const std::string& bytes, char script) {
    if (script == 'n') {
        std::string out;
        if (NirvelDecode(bytes, &out)) return out;
    }
    // Latin bytes are their own characters; a byte the face has no meaning for goes as a space.
    std::string out;
    for (char b : bytes) out += (b >= 0x20 && b <= 0x7E) ? b : ' ';
    return out;
}

bool BreakBefore(const char* s, int n, int i) {
    if (i <= 0 || i >= n) return i == n;
    const auto cls = [](char b) -> std::string {
        const unsigned char c = static_cast<unsigned char>(b);
        return c >= 33 && c <= 126 ? tables().entries[c].brk : "S";
    };
    if (s[i] == ' ' || s[i - 1] == ' ') return true;
    const std::string before = cls(s[i - 1]), here = cls(s[i]);
    if (here.find('J') != std::string::npos) return false;  // a sign, a halant, closing punctuation
    return before.find('G') == std::string::npos && before != "P";  // a half form, a halant, short-i
}

int LineLength(const char* s, int n, int width) {
    if (n <= width) return n;
    if (s[width] == ' ') return width;
    for (int k = width - 1; k >= kWordReach; --k)
        if (s[k] == ' ') return k + 1;
    for (int b = width; b > 0; --b)
        if (BreakBefore(s, n, b)) return b;
    return width;
}
