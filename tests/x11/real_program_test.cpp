// real_program_test.cpp - the built program itself, on a private X server of its own (no
// window manager): how it ends when the session does, when the window is closed while a
// dialog is open, and when there is no display at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Have(const char* program) {
    const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Starts argv with the environment changes env ("NAME=value", or "NAME" to remove it), in
// dir, its output into dir/out.txt.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
            bool cores = false) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    for (const std::string& e : env) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos) ::unsetenv(e.c_str());
        else ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    if (cores) {
        const rlimit all{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &all);
    }
    const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(121);
}

// Waits for pid to end; false after the timeout.
bool WaitEnd(pid_t pid, int* status, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kelvaran-x11-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        dir = tmpl;
        // A 13-letter name has no room for its zero: any save writes one at byte 12.
        records = std::string("Asha12345678X", 13) + std::string(152, '\0');
        std::ofstream(dir + "/KelvaUsr.lsn", std::ios::binary) << records;
    }
    void TearDown() override {
        if (program > 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        if (x) xcb_disconnect(x);
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        std::error_code ec;
        if (!HasFailure()) std::filesystem::remove_all(dir, ec);
        else std::printf("kept for a look: %s\n", dir.c_str());
    }

    // A private X server, or a skip when there is none to be had.
    bool startServer() {
        if (!Have("Xvfb")) return false;
        int fds[2];
        if (::pipe(fds) != 0) return false;
        server = ::fork();
        if (server == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(fds[0]);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(121);
        }
        ::close(fds[1]);
        char buf[16] = {};
        const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
        ::close(fds[0]);
        if (n <= 0) return false;
        display = ":" + std::to_string(std::atoi(buf));
        x = xcb_connect(display.c_str(), nullptr);
        return x && !xcb_connection_has_error(x);
    }

    void startProgram(const std::string& scale = "") { program = startOn(dir, dir, scale); }

    // The program on the data folder given, its output in cwd/out.txt; at a scale when given.
    pid_t startOn(const std::string& folder, const std::string& cwd, const std::string& scale = "") {
        // Under the sanitizers, libdbus (loaded by Qt) leaves one block at exit: not ours.
        std::ofstream(dir + "/lsan.supp") << "leak:libdbus-1.so\n";
        return Spawn({KELVARAN_BINARY_DIR "/kelvaran", "--data-dir", folder},
                     {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR",
                      "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp",
                      scale.empty() ? std::string("QT_SCALE_FACTOR") : "QT_SCALE_FACTOR=" + scale},
                     cwd);
    }

    // Top-level windows called name that are shown.
    std::vector<xcb_window_t> shownWindowsNamed(const std::string& name) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        std::vector<xcb_window_t> found;
        if (auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                auto* attr = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, kids[i]), nullptr);
                const bool shown = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
                free(attr);
                if (!shown) continue;
                auto* p = xcb_get_property_reply(
                    x, xcb_get_property(x, 0, kids[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
                if (p && std::string(static_cast<const char*>(xcb_get_property_value(p)),
                                     size_t(xcb_get_property_value_length(p))) == name)
                    found.push_back(kids[i]);
                free(p);
            }
            free(tree);
        }
        return found;
    }
    int shownNamed(const std::string& name) { return int(shownWindowsNamed(name).size()); }

    // The top-level window called name, or 0.
    xcb_window_t windowNamed(const std::string& name) {
        const std::vector<xcb_window_t> found = shownWindowsNamed(name);
        return found.empty() ? 0 : found.front();
    }

    // The toolbar's grey shows once the splash is over and the users are loaded.
    bool waitForMainScreen(xcb_window_t w) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            if (auto* img = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 700, 50, 1, 1, ~0u),
                                                nullptr)) {
                uint32_t px = 0;
                std::memcpy(&px, xcb_get_image_data(img), 4);
                free(img);
                if ((px & 0xFFFFFF) != 0xFFFFFF && (px & 0xFFFFFF) != 0) return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    xcb_window_t waitForWindow(const std::string& name) {
        for (int i = 0; i < 300; ++i) {
            if (xcb_window_t w = windowNamed(name)) return w;
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    // What a window manager sends when the user closes the window.
    void askToClose(xcb_window_t w) {
        auto atom = [&](const char* name) {
            auto* r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t a = r ? r->atom : 0;
            free(r);
            return a;
        };
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = atom("WM_PROTOCOLS");
        ev.data.data32[0] = atom("WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(x);
    }

    void keys(const std::string& which) {
        const std::string cmd = "DISPLAY=" + display + " xdotool key --delay 150 " + which;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // An override-redirect window, as a menu or a tooltip of another program is, painted
    // black over (left, top, w, h) of the screen for a moment, then gone.
    void coverForAMoment(int16_t left, int16_t top, uint16_t w, uint16_t h) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        const xcb_window_t cover = xcb_generate_id(x);
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(x, XCB_COPY_FROM_PARENT, cover, screen->root, left, top, w, h, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(x, cover);
        xcb_flush(x);
        std::this_thread::sleep_for(300ms);
        xcb_destroy_window(x, cover);
        xcb_flush(x);
    }

    // Starts the program and ends its splash with a key: the main window once the main
    // screen shows, or 0.
    xcb_window_t startAtMainScreen(const std::string& scale = "") {
        startProgram(scale);
        const xcb_window_t main = waitForWindow("Kelvaran");
        if (!main) return 0;
        keys("Escape");
        return waitForMainScreen(main) ? main : 0;
    }

    bool savedOnce() {
        const std::string now = ReadFile(dir + "/KelvaUsr.lsn");
        return now.size() == 165 && now[12] == 0 && now.compare(0, 12, records, 0, 12) == 0;
    }

    std::string dir, records, display;
    pid_t server = 0, program = 0;
    xcb_connection_t* x = nullptr;
};

TEST_F(RealProgram, ASignalAfterStartSavesTheRecordsAndEndsByThatSignal) {
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    startProgram();
    const xcb_window_t main = waitForWindow("Kelvaran");
    ASSERT_NE(main, 0u);
    if (Have("xdotool")) keys("Escape");  // no need to sit through the splash
    ASSERT_TRUE(waitForMainScreen(main));
    ::kill(program, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitEnd(program, &status, 20s));
    program = 0;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_TRUE(savedOnce()) << "the records were not saved";
}

TEST_F(RealProgram, AWindowCloseWhileADialogIsOpenIsKeptUntilTheDialogEnds) {
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    if (!Have("xdotool")) GTEST_SKIP() << "no xdotool";
    const xcb_window_t main = startAtMainScreen();
    ASSERT_NE(main, 0u);
    keys("alt+p n");  // Perform > New User
    ASSERT_NE(waitForWindow("User Identification"), 0u);
    askToClose(main);
    int status = 0;
    EXPECT_FALSE(WaitEnd(program, &status, 1500ms)) << "the open dialog is not torn away";
    keys("Escape");  // the dialog ends: now the close is acted on
    ASSERT_TRUE(WaitEnd(program, &status, 20s)) << "the close request was dropped";
    program = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(savedOnce());
}

TEST_F(RealProgram, NoDisplayGivesOneLineAndExitCode1WithoutACore) {
    for (const char* env : {"DISPLAY", "DISPLAY=:97531"}) {
        SCOPED_TRACE(env);
        const pid_t p = Spawn({KELVARAN_BINARY_DIR "/kelvaran", "--data-dir", dir},
                              {env, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, dir, true);
        int status = 0;
        ASSERT_TRUE(WaitEnd(p, &status, 30s));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
        const std::string out = ReadFile(dir + "/out.txt");
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find("display"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(dir + "/core")) << "a core file in the user's folder";
        EXPECT_EQ(ReadFile(dir + "/KelvaUsr.lsn"), records);
    }
}

// One tutor per data folder. A second start on a folder in use brings the first forward and
// ends with 0, so that only one of them ever saves the records; the first's records are
// what it saved. A holder killed outright leaves nothing that stops the next start; one
// that holds the folder and does not answer gets one line and code 2; another folder runs
// beside it.
TEST_F(RealProgram, OneTutorPerDataFolder) {
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    if (!Have("xdotool")) GTEST_SKIP() << "no xdotool";
    const xcb_window_t main = startAtMainScreen();
    ASSERT_NE(main, 0u);
    const std::string elsewhere = dir + "/second";
    std::filesystem::create_directory(elsewhere);

    {
        SCOPED_TRACE("the same folder");
        const pid_t second = startOn(dir, elsewhere);
        int status = 0;
        ASSERT_TRUE(WaitEnd(second, &status, 20s)) << "the second start runs on";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": "
                                                                   << ReadFile(elsewhere + "/out.txt");
        EXPECT_EQ(shownNamed("Kelvaran"), 1);
    }
    {
        SCOPED_TRACE("another folder");
        const pid_t other = startOn(elsewhere, elsewhere);
        bool both = false;
        for (int i = 0; i < 200 && !both; ++i) {
            both = shownNamed("Kelvaran") == 2;
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(both) << "two folders, two tutors";
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    }
    askToClose(main);
    int status = 0;
    ASSERT_TRUE(WaitEnd(program, &status, 20s));
    program = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(savedOnce()) << "the first tutor's records";

    {
        SCOPED_TRACE("a killed holder");
        startProgram();
        ASSERT_NE(waitForWindow("Kelvaran"), 0u);
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        program = 0;
        for (int i = 0; i < 50 && shownNamed("Kelvaran") > 0; ++i) std::this_thread::sleep_for(100ms);
        const xcb_window_t again = startAtMainScreen();
        EXPECT_NE(again, 0u) << "the next start takes the folder over";
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        program = 0;
    }
    {
        SCOPED_TRACE("a holder that does not answer");
        const int held = ::open(elsewhere.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        const pid_t blocked = startOn(elsewhere, elsewhere);
        ASSERT_TRUE(WaitEnd(blocked, &status, 20s));
        ::close(held);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
        const std::string out = ReadFile(elsewhere + "/out.txt");
        size_t ours = 0;
        for (size_t at = out.find("kelvaran: "); at != std::string::npos; at = out.find("kelvaran: ", at + 1)) ++ours;
        EXPECT_EQ(ours, 1u) << out;
        EXPECT_NE(out.find("already running"), std::string::npos) << out;
    }
}

}  // namespace

// During the splash the program handles none of its own messages, yet the window system is
// served: the window manager's ping is answered, a key shows the main screen at once, and
// the close button ends the program before anything is loaded, so nothing is written.
TEST_F(RealProgram, DuringTheSplashThePingIsAnsweredAndACloseEndsItSavingNothing) {
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    startProgram();
    const xcb_window_t main = waitForWindow("Kelvaran");
    ASSERT_NE(main, 0u);
    std::this_thread::sleep_for(1500ms);  // well inside the splash's ten seconds

    auto atom = [&](const char* name) {
        auto* r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    };
    // The ping as a window manager sends it; the answer comes back to the root window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = main;
    ping.type = atom("WM_PROTOCOLS");
    ping.data.data32[0] = atom("_NET_WM_PING");
    ping.data.data32[1] = 4242;  // the time stamp the answer carries back
    ping.data.data32[2] = main;
    xcb_send_event(x, 0, main, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
    xcb_flush(x);
    bool answered = false;
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (!answered && std::chrono::steady_clock::now() < until) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                answered = answered || (m->data.data32[0] == ping.data.data32[0] && m->data.data32[1] == 4242);
            }
            free(e);
        }
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(answered) << "the ping had no answer within 3 s";

    askToClose(main);
    int status = 0;
    ASSERT_TRUE(WaitEnd(program, &status, 5s)) << "the close during the splash was not acted on";
    program = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadFile(dir + "/KelvaUsr.lsn"), records) << "nothing was loaded, so nothing is saved";
}

TEST_F(RealProgram, AKeyDuringTheSplashShowsTheMainScreenAtOnce) {
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    if (!Have("xdotool")) GTEST_SKIP() << "no xdotool";
    startProgram();
    const xcb_window_t main = waitForWindow("Kelvaran");
    ASSERT_NE(main, 0u);
    std::this_thread::sleep_for(1s);
    const auto pressed = std::chrono::steady_clock::now();
    keys("Escape");
    ASSERT_TRUE(waitForMainScreen(main));
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 4s) << "the splash ran on";
}

// The window's pixels come back whole after another window has covered them and gone: the
// screen is redrawn from what the program drew, with no help from a compositor or a window
// manager. A lesson line on screen, so the keyboard, the text and the caret are all covered.
// (With no user chosen the lesson asks for one first; Return takes the one there is.)
TEST_F(RealProgram, AWindowThatCoveredItAndWentLeavesNoTrace) {
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    if (!Have("xdotool")) GTEST_SKIP() << "no xdotool";
    const xcb_window_t main = startAtMainScreen();
    ASSERT_NE(main, 0u);
    keys("alt+l h 1");
    std::this_thread::sleep_for(800ms);
    keys("Return");
    std::this_thread::sleep_for(1500ms);

    auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, main), nullptr);
    ASSERT_TRUE(g);
    const uint16_t w = g->width, h = g->height;
    free(g);
    auto picture = [&] {
        std::string px;
        if (auto* img = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, main, 0, 0, w, h, ~0u),
                                            nullptr)) {
            px.assign(reinterpret_cast<const char*>(xcb_get_image_data(img)), size_t(xcb_get_image_data_length(img)));
            free(img);
        }
        return px;
    };
    const std::string before = picture();
    ASSERT_FALSE(before.empty());

    coverForAMoment(0, 0, w, h);

    std::string after;
    for (int i = 0; i < 30 && after != before; ++i) {
        std::this_thread::sleep_for(100ms);
        after = picture();
    }
    size_t differ = 0;
    for (size_t i = 0; i + 3 < std::min(before.size(), after.size()); i += 4)
        differ += before.compare(i, 3, after, i, 3) != 0;
    EXPECT_EQ(before.size(), after.size());
    EXPECT_EQ(differ, 0u) << "pixels not redrawn after the cover went";
}

// On a screen of 1.5 device pixels to a pixel a click lands on what is drawn under it: the
// point is the program's own, the device's divided by the scale. The Home button covers
// (3, 3) to (67, 67) of the drawing area: a click 90 device pixels down is at 60 and
// presses it (taken as it came it would be below the toolbar); one 120 down is at 80 and
// misses it.
TEST_F(RealProgram, OnAScaledScreenAClickLandsWhereItsPixelsAre) {
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    if (!Have("xdotool")) GTEST_SKIP() << "no xdotool";
    const xcb_window_t main = startAtMainScreen("1.5");
    ASSERT_NE(main, 0u);
    // The drawing area is the main window's largest child; its top is under the menu bar.
    xcb_window_t canvas = 0;
    uint32_t area = 0;
    if (auto* tree = xcb_query_tree_reply(x, xcb_query_tree(x, main), nullptr)) {
        const xcb_window_t* kids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, kids[i]), nullptr)) {
                if (uint32_t(g->width) * g->height > area) area = uint32_t(g->width) * g->height, canvas = kids[i];
                free(g);
            }
        free(tree);
    }
    ASSERT_NE(canvas, 0u) << "no drawing area of its own";
    auto home = [&] {  // the Home button's pixels, 110 device pixels square
        std::string px;
        if (auto* img = xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, canvas, 0, 0, 110, 110, ~0u),
                                            nullptr)) {
            px.assign(reinterpret_cast<const char*>(xcb_get_image_data(img)), size_t(xcb_get_image_data_length(img)));
            free(img);
        }
        return px;
    };
    auto click = [&](int deviceX, int deviceY) {
        const std::string cmd = "DISPLAY=" + display + " xdotool mousemove --window " + std::to_string(canvas) + " " +
                                std::to_string(deviceX) + " " + std::to_string(deviceY) + " click 1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::this_thread::sleep_for(1000ms);
    };
    const std::string up = home();
    ASSERT_FALSE(up.empty());
    click(45, 120);
    EXPECT_TRUE(home() == up) << "a click below the toolbar pressed the button";
    click(45, 90);
    EXPECT_TRUE(home() != up) << "the click did not press the Home button";
}

// Anonymous memory of the running program, in KiB.
static long AnonKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

// A window made very large and then small again gives its memory back: nothing sized by the
// largest window ever seen stays behind (its framebuffer, the buffers that take its pixels to
// the X server).
TEST_F(RealProgram, AWindowMadeLargeAndSmallAgainGivesItsMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks resident on purpose";
#endif
    if (!startServer()) GTEST_SKIP() << "no X server to be had";
    if (!Have("xdotool")) GTEST_SKIP() << "no xdotool";
    const xcb_window_t main = startAtMainScreen();
    ASSERT_NE(main, 0u);
    auto resize = [&](uint32_t w, uint32_t h) {
        const uint32_t size[] = {w, h};
        xcb_configure_window(x, main, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(x);
        std::this_thread::sleep_for(1500ms);
    };
    resize(900, 700);
    const long before = AnonKiB(program);
    ASSERT_GT(before, 0);
    for (int i = 0; i < 2; ++i) {
        resize(4000, 3000);
        coverForAMoment(100, 50, 700, 700);  // a part of the window, not whole rows, redrawn
        std::this_thread::sleep_for(500ms);
        resize(900, 700);
    }
    const long after = AnonKiB(program);
    EXPECT_LT(after - before, 1024) << "KiB more than before the window was made large";
}
