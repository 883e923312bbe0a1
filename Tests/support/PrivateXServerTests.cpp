// The private X server of the window test programs: a server that cannot be had is
// reported at once with what Xvfb said (and a missing Xvfb skips), a real one takes
// every connection, X errors are recorded instead of ending the program, and the
// server dies with its program without holding the program's output open.
#include <TestSupport/PrivateXServer.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

// How long a check waits for something that happens at once on a working machine.
constexpr auto kPatience = std::chrono::seconds(60);

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A folder of its own as the whole PATH, holding a stand-in "Xvfb" shell script when
// one is given; the real PATH comes back afterwards.
class FakePath {
public:
    explicit FakePath(const char* xvfbScript)
    {
        mFolder = std::filesystem::temp_directory_path() / ("tk-fake-xvfb-" + std::to_string(getpid()));
        std::filesystem::create_directories(mFolder);
        if (xvfbScript) {
            const std::filesystem::path script = mFolder / "Xvfb";
            std::ofstream(script) << "#!/bin/sh\n" << xvfbScript << "\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        mPath = path ? path : "";
        setenv("PATH", mFolder.c_str(), 1);
    }
    ~FakePath()
    {
        setenv("PATH", mPath.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

private:
    std::filesystem::path mFolder;
    std::string mPath;
};

// Runs the start-up check a window test begins with, and answers what it recorded.
std::vector<::testing::TestPartResult> NeedsXServer()
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        [] { TK_NEEDS_X_SERVER(); }();
    }
    std::vector<::testing::TestPartResult> recorded;
    for (int i = 0; i < results.size(); ++i) recorded.push_back(results.GetTestPartResult(i));
    return recorded;
}

TEST(PrivateXServer, WithoutXvfbTheWindowTestsAreSkipped)
{
    FakePath path(nullptr);
    EXPECT_FALSE(PrivateXServer::Installed());
    PrivateXServer server(320, 240);
    server.SetUp();
    EXPECT_FALSE(PrivateXServer::Running());
    EXPECT_EQ(PrivateXServer::Problem(), "Xvfb is not installed");
    const auto results = NeedsXServer();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].skipped());
    server.TearDown();
}

struct BrokenXvfb {
    const char* name;
    const char* script; // $2 is the descriptor Xvfb writes its display number to
    const char* problem;
    const char* printed;
};

void PrintTo(const BrokenXvfb& broken, std::ostream* out)
{
    *out << broken.name;
}

class PrivateXServerThatFails : public ::testing::TestWithParam<BrokenXvfb> {};

TEST_P(PrivateXServerThatFails, FailsEachWindowTestWithWhatXvfbSaid)
{
    FakePath path(GetParam().script);
    ASSERT_TRUE(PrivateXServer::Installed());
    PrivateXServer server(320, 240);
    server.SetUp();
    EXPECT_FALSE(PrivateXServer::Running());
    const std::string problem = PrivateXServer::Problem();
    EXPECT_TRUE(Contains(problem, GetParam().problem)) << problem;
    EXPECT_TRUE(Contains(problem, GetParam().printed)) << problem;
    const auto results = NeedsXServer();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].fatally_failed());
    EXPECT_TRUE(Contains(results[0].message(), GetParam().printed));
    server.TearDown();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, PrivateXServerThatFails,
    ::testing::Values(
        BrokenXvfb{"ExitsAtOnce", "echo 'Fatal server error: no screens found' >&2; exit 1",
                   "Xvfb gave no display number", "no screens found"},
        BrokenXvfb{"WritesNoNumber", "echo 'bad display' >&2; eval \"echo none >&$2\"",
                   "Xvfb gave no display number", "bad display"},
        BrokenXvfb{"ExitsWithoutListening",
                   "eval \"echo 4093 >&$2\"; echo 'cannot establish any listening sockets' >&2",
                   "Xvfb on display :4093 exited before it accepted a connection", "listening sockets"}),
    [](const ::testing::TestParamInfo<BrokenXvfb>& info) { return std::string(info.param.name); });

class RealXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        server.SetUp();
        ASSERT_TRUE(PrivateXServer::Running()) << PrivateXServer::Problem();
    }
    void TearDown() override { server.TearDown(); }

    PrivateXServer server{320, 240};
};

TEST_F(RealXServer, TakesEveryConnectionATestOpens)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display[0], ':');
    EXPECT_TRUE(NeedsXServer().empty());
    // Short connections one after the other, as test code and helper programs make them.
    for (int i = 0; i < 20; ++i) {
        Display* connection = XOpenDisplay(nullptr);
        ASSERT_NE(connection, nullptr) << "connection " << i;
        EXPECT_EQ(DisplayWidth(connection, DefaultScreen(connection)), 320);
        XCloseDisplay(connection);
    }
}

TEST_F(RealXServer, RecordsXErrorsInsteadOfEndingTheProgram)
{
    const XWindowPixels none = PrivateXServer::ReadWindow(0, 0, 0, 1, 1);
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_TRUE(Contains(none.problem, "X_GetImage")) << none.problem;
    EXPECT_EQ(PrivateXServer::TakeErrors(), "");

    // Errors of any connection of the program are kept for the test.
    Display* connection = XOpenDisplay(nullptr);
    ASSERT_NE(connection, nullptr);
    XDestroyWindow(connection, 0x7FFFFF);
    XSync(connection, False);
    const std::string errors = PrivateXServer::TakeErrors();
    EXPECT_TRUE(Contains(errors, "BadWindow")) << errors;
    EXPECT_TRUE(Contains(errors, "X_DestroyWindow")) << errors;
    XCloseDisplay(connection);
}

TEST_F(RealXServer, ReadsWhatAWindowShows)
{
    Display* connection = XOpenDisplay(nullptr);
    ASSERT_NE(connection, nullptr);
    const int screen = DefaultScreen(connection);
    const Window window = XCreateSimpleWindow(connection, RootWindow(connection, screen), 0, 0, 8, 4, 0, 0, 0x3366CC);
    XSelectInput(connection, window, StructureNotifyMask);
    XMapWindow(connection, window);
    XEvent event;
    do {
        XWindowEvent(connection, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    XSync(connection, False);
    const XWindowPixels shown = PrivateXServer::ReadWindow(window, 0, 0, 8, 4);
    ASSERT_EQ(shown.problem, "");
    ASSERT_EQ(shown.pixels.size(), 32u);
    for (std::uint32_t pixel : shown.pixels) EXPECT_EQ(pixel, 0x3366CCu);
    XDestroyWindow(connection, window);
    XCloseDisplay(connection);
}

// A program that dies without its environment's tear-down (as Xlib's own error
// handler ends it): the server goes too, and the program's output closes, so the test
// runner reading it is not left waiting.
TEST(PrivateXServerOfADeadProgram, DiesWithItAndLeavesItsOutputClosed)
{
    if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        PrivateXServer server(320, 240);
        server.SetUp();
        const char* display = std::getenv("DISPLAY");
        const std::string line = PrivateXServer::Running() && display ? std::string(display) + "\n" : "failed\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(2);
        _exit(1);
    }
    close(output[1]);
    std::string text;
    bool closed = false;
    pollfd readable{output[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!closed && std::chrono::steady_clock::now() < deadline) {
        if (poll(&readable, 1, 100) <= 0) continue;
        char buffer[64];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n <= 0) closed = true;
        else text.append(buffer, static_cast<std::size_t>(n));
    }
    close(output[0]);
    waitpid(program, nullptr, 0);
    EXPECT_TRUE(closed) << "something still holds the dead program's output open";
    ASSERT_EQ(text.substr(0, 1), ":") << text;
    const std::string display = text.substr(0, text.find('\n'));

    bool gone = false;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!gone && std::chrono::steady_clock::now() < end) {
        if (Display* connection = XOpenDisplay(display.c_str())) {
            XCloseDisplay(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            gone = true;
        }
    }
    EXPECT_TRUE(gone) << "the server on " << display << " outlived its program";
}

} // namespace
