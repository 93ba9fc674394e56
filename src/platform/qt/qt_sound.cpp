// qt_sound.cpp - the beep: a short tone of our own through the sound system.
//
// A wrong key's beep is the learner's only signal, so it must be heard where sound works
// and must never block where it does not: the tone is played asynchronously through
// libcanberra; without a sound server the window system's bell stands in, and the server
// is tried again only after a pause, so a silent machine costs nothing per key. The library is
// opened at the first beep, not at start: most runs never beep before the first window shows,
// and its own libraries (codecs, a database) would be loaded and mapped for nothing.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/qt_host.h"

#ifdef KELVARAN_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace {

// A mono 16-bit WAV: a tone with soft edges, so it does not click.
std::vector<char> tone(double hz, double seconds, double volume) {
    const int rate = 22050, n = int(rate * seconds);
    std::vector<int16_t> samples(static_cast<size_t>(n));
    const int fade = rate / 200;  // 5 ms
    for (int i = 0; i < n; ++i) {
        double env = 1.0;
        if (i < fade) env = double(i) / fade;
        if (n - i < fade) env = double(n - i) / fade;
        samples[size_t(i)] = int16_t(volume * env * 32767.0 * std::sin(2 * M_PI * hz * i / rate));
    }
    std::vector<char> wav;
    auto put32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) wav.push_back(char(v >> (8 * k))); };
    auto put16 = [&](uint16_t v) { wav.push_back(char(v)); wav.push_back(char(v >> 8)); };
    const uint32_t data = uint32_t(n) * 2;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    put32(36 + data);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(data);
    const char* p = reinterpret_cast<const char*>(samples.data());
    wav.insert(wav.end(), p, p + data);
    return wav;
}

// The tone's file lives in memory only, named through this process's own descriptors: no
// folder is written, so no link planted in a shared one can redirect it.
std::string toneFile(const char* name, double hz, double seconds) {
    const int fd = ::memfd_create((std::string("kelvaran-") + name).c_str(), MFD_CLOEXEC);
    if (fd < 0) return {};
    const std::vector<char> wav = tone(hz, seconds, 0.45);
    size_t done = 0;
    while (done < wav.size()) {
        const ssize_t n = ::write(fd, wav.data() + done, wav.size() - done);
        if (n <= 0) {
            ::close(fd);
            return {};
        }
        done += size_t(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);  // kept open for the whole run
}

#ifdef KELVARAN_HAVE_CANBERRA
// The two calls the beep needs, from the library opened on first use; null without it.
struct Canberra {
    int (*create)(ca_context**) = nullptr;
    int (*play)(ca_context*, uint32_t, ...) = nullptr;
};

Canberra openCanberra() {
    Canberra c;
    void* lib = ::dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return c;
    c.create = reinterpret_cast<int (*)(ca_context**)>(::dlsym(lib, "ca_context_create"));
    c.play = reinterpret_cast<int (*)(ca_context*, uint32_t, ...)>(::dlsym(lib, "ca_context_play"));
    if (!c.create || !c.play) c = Canberra{};
    return c;  // the library stays loaded for the run
}
#endif

}  // namespace

void QtHost::beep(unsigned type) {
#ifdef KELVARAN_HAVE_CANBERRA
    static Canberra ca;
    static ca_context* ctx = nullptr;
    static bool made = false;
    static std::chrono::steady_clock::time_point retryAt{};
    static std::string wrong, note;
    const auto now = std::chrono::steady_clock::now();
    if (!made) {
        made = true;
        ca = openCanberra();
        if (!ca.create || ca.create(&ctx) != CA_SUCCESS) ctx = nullptr;
        wrong = toneFile("wrong-key", 330.0, 0.09);  // the refused key: short and low
        note = toneFile("note", 880.0, 0.12);        // the other beeps
    }
    if (ctx && now >= retryAt) {
        const std::string& file = type == unsigned(-1) ? wrong : note;
        if (!file.empty() &&
            ca.play(ctx, 1, CA_PROP_MEDIA_FILENAME, file.c_str(), CA_PROP_MEDIA_ROLE, "event",
                    CA_PROP_EVENT_DESCRIPTION, "Kelvaran beep", nullptr) == CA_SUCCESS)
            return;
        retryAt = now + std::chrono::seconds(5);
    }
#else
    (void)type;
#endif
    QApplication::beep();
}
