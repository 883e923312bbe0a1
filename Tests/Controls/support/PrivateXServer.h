// A private X server for the test programs that show windows: Xvfb on a display it
// chooses itself (-displayfd), so that programs running side by side never share one,
// started once per program with -noreset and stopped at its end. When it cannot be
// started the X11 cases skip. The control tests have moved to the shared harness
// (TestSupport/PrivateXServer.h); this copy stays only for the tkhost edit program that
// still includes it from here, and goes when that program moves too.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, Status) would clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

class PrivateXServer : public ::testing::Environment {
public:
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    void SetUp() override
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        mPid = fork();
        if (mPid < 0) return;
        if (mPid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&wait, 1, 100) <= 0) continue;
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            TearDown();
            return;
        }
        std::string display = ":";
        display.append(number, 0, number.find('\n'));
        if (Display* d = XOpenDisplay(display.c_str())) {
            XCloseDisplay(d);
            setenv("DISPLAY", display.c_str(), 1);
            sReady = true;
        }
    }
    void TearDown() override
    {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
            mPid = -1;
        }
    }
    static bool ready() noexcept { return sReady; }

private:
    static inline bool sReady = false;
    pid_t mPid = -1;
};
