// session_test.cpp - the session ending without Quit: a signal from logout, the terminal or
// Ctrl-C, or the toolkit calling exit() when the display goes. The tutor runs its message
// loop in a child process; whatever ends it, the user records reach the disk first.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/tutor_fixture.h"
#include "core/globals.h"
#include "platform/host.h"
#include "users/records.h"

namespace {

std::string ReadRecords() {
    std::ifstream in("KelvaUsr.lsn", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Session : public TutorTest {
protected:
    // Starts the loop in a child with user 0 renamed Zed; `inside` runs in the child once
    // the loop turns. Returns the child's wait status.
    int runChild(const std::function<void()>& inside, const std::function<void(pid_t)>& outside) {
        std::ofstream("KelvaUsr.lsn", std::ios::binary) << std::string("Asha", 4) + std::string(161, '\0');
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            PlatformCatchSessionEnd();
            GetUserInfo();
            jonce = 0;
            std::strcpy(UserList[0], "Zed");
            bool told = false;
            host->onIdle = [&] {
                if (!told && ::write(ready[1], "R", 1) == 1) told = true;
                inside();
                ::usleep(1000);
            };
            RunMessageLoop(window);
            ::_exit(99);  // the loop ended by itself: not what is tested
        }
        char r;
        const bool started = ::read(ready[0], &r, 1) == 1;
        outside(pid);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        return started ? status : -1;
    }
};

TEST_F(Session, SigtermSighupAndSigintSaveTheRecordsAsQuitDoesThenEndByTheSignal) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        const int status = runChild([] {}, [sig](pid_t pid) { ::kill(pid, sig); });
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        const std::string saved = ReadRecords();
        ASSERT_EQ(saved.size(), 165u);
        EXPECT_EQ(saved.substr(0, 4), std::string("Zed\0", 4)) << "the rename of the session is kept";
    }
}

TEST_F(Session, TheToolkitEndingTheProcessWhenTheDisplayGoesSavesToo) {
    const int status = runChild([] { std::exit(1); }, [](pid_t) {});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadRecords().substr(0, 4), std::string("Zed\0", 4));
}

TEST_F(Session, NothingIsSavedBeforeTheUsersAreLoaded) {
    std::ofstream("KelvaUsr.lsn", std::ios::binary) << std::string("Asha", 4) + std::string(161, '\0');
    std::strcpy(UserList[0], "Zed");
    jonce = 1;  // still in the splash: the arrays hold nothing of the file yet
    SendMessage(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(ReadRecords().substr(0, 4), "Asha");
    jonce = 0;
    SendMessage(window, WM_ENDSESSION, FALSE, 0);  // a session end that was called off
    EXPECT_EQ(ReadRecords().substr(0, 4), "Asha");
}

}  // namespace
