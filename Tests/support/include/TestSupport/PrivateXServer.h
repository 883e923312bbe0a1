// One private X server for a test program that shows real windows: an Xvfb on a
// display it picks itself, so programs running side by side never share one. Register
// it once per program as a GoogleTest environment; it is up before the first test and
// stopped after the last.
//
// The server runs with -noreset: without it Xvfb resets whenever its last client
// leaves, and a connection opened during the reset is refused. The program keeps one
// connection of its own open for its whole life as well, and starts no test before
// that connection is made.
//
// A test that needs the server begins with TK_NEEDS_X_SERVER(): it is skipped when
// Xvfb is not installed, and fails at once with the reason (and what Xvfb printed)
// when Xvfb is installed but could not be started or reached. X protocol errors do not
// end the program: they are recorded, and a test takes them with TakeErrors().
//
// The server is killed with the program, however the program ends, so nothing is left
// holding the test runner's output open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Pixels read back from an X window, 0xRRGGBB each, row by row from the window's top.
struct XWindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::string problem; // empty when the read succeeded

    std::uint32_t at(int x, int row) const { return pixels[static_cast<std::size_t>(row * width + x)]; }
};

class PrivateXServer : public ::testing::Environment {
public:
    PrivateXServer(int screenWidth, int screenHeight);

    void SetUp() override;
    void TearDown() override;

    static bool Installed();
    // True once the server accepts connections and DISPLAY names it.
    static bool Running();
    // Why the server is not running, with what Xvfb printed.
    static std::string Problem();
    // The X errors recorded since the last call, one line each ("" when none).
    static std::string TakeErrors();
    // Reads a rectangle of a window (its own coordinates, top left origin) through the
    // program's own connection. The server answers each connection in order, but not
    // the connections among themselves: another client's drawing is surely there once
    // that client has waited for an answer of the server after it (for the toolkit,
    // NSWindow::mouseLocationOutsideOfEventStream asks the server where the pointer is).
    static XWindowPixels ReadWindow(unsigned long window, int x, int y, int width, int height);

private:
    void Stop();
    void Fail(std::string reason);
    std::string XvfbOutput() const;

    int mScreenWidth;
    int mScreenHeight;
    pid_t mPid = -1;
    std::string mLogPath;
};

// Skips the test when Xvfb is not installed; fails it at once when the server is not
// running. For a test body or a fixture's SetUp.
#define TK_NEEDS_X_SERVER()                                                                                  \
    do {                                                                                                     \
        if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";                           \
        ASSERT_TRUE(PrivateXServer::Running()) << PrivateXServer::Problem();                                 \
    } while (false)
