#include "TestSupport/PrivateXServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// How long Xvfb may take to come up or to stop. Only a broken server waits this out:
// a loaded machine starts one in well under a second.
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kStopLimit = std::chrono::seconds(10);
constexpr auto kRetryPause = std::chrono::milliseconds(20);

// One server per program: what the tests ask about it is process-wide.
struct ServerState {
    bool running = false;
    std::string problem = "the X server was not started (no PrivateXServer environment is registered)";
    Display* connection = nullptr; // the program's own, open while the server runs
    std::mutex errorsMutex;
    std::string errors;
};

ServerState& State()
{
    static ServerState state;
    return state;
}

// Installed for every connection of the program (Xlib has one handler per process):
// the default one would end the program at the first error.
int RecordError(Display* display, XErrorEvent* event)
{
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    const std::string code = std::to_string(event->request_code);
    char request[128] = {};
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), code.c_str(), request, sizeof request);
    std::ostringstream line;
    line << "X error " << text << " in " << request << " on resource 0x" << std::hex << event->resourceid << '\n';
    std::lock_guard<std::mutex> lock(State().errorsMutex);
    State().errors += line.str();
    return 0;
}

std::string FindXvfb()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool Exited(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

} // namespace

PrivateXServer::PrivateXServer(int screenWidth, int screenHeight)
    : mScreenWidth(screenWidth), mScreenHeight(screenHeight)
{
}

bool PrivateXServer::Installed()
{
    return !FindXvfb().empty();
}

bool PrivateXServer::Running()
{
    return State().running;
}

std::string PrivateXServer::Problem()
{
    return State().problem;
}

std::string PrivateXServer::TakeErrors()
{
    std::lock_guard<std::mutex> lock(State().errorsMutex);
    return std::exchange(State().errors, {});
}

void PrivateXServer::SetUp()
{
    ServerState& state = State();
    TakeErrors();
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        state.problem = "Xvfb is not installed";
        return;
    }
    XSetErrorHandler(&RecordError);

    // What Xvfb prints goes to a file of its own, shown when it fails: on the test's
    // own output it would keep the runner's pipe open after a crash.
    std::string logTemplate = (std::filesystem::temp_directory_path() / "tk-xvfb-XXXXXX").string();
    const int log = mkstemp(logTemplate.data());
    if (log < 0) return Fail("cannot create a file for Xvfb's messages");
    mLogPath = logTemplate;

    // Xvfb picks a free display itself and writes its number to a pipe (-displayfd).
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        close(log);
        return Fail("cannot make a pipe for Xvfb's display number");
    }
    const std::string displayFd = std::to_string(fds[1]);
    const std::string screen = std::to_string(mScreenWidth) + "x" + std::to_string(mScreenHeight) + "x24";
    std::vector<std::string> arguments{"Xvfb", "-displayfd", displayFd, "-screen", "0", screen,
                                       "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    mPid = fork();
    if (mPid == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        fcntl(fds[1], F_SETFD, 0); // the one descriptor Xvfb is meant to keep
        execv(xvfb.c_str(), argv.data());
        _exit(127);
    }
    close(log);
    close(fds[1]);
    if (mPid < 0) {
        close(fds[0]);
        return Fail("cannot start Xvfb");
    }

    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&readable, 1, 100) <= 0) continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break; // Xvfb closed the pipe without a number: it has failed
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    number = number.substr(0, number.find('\n'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return Fail("Xvfb gave no display number");

    // The number is written once Xvfb listens; connect until it answers, and keep that
    // connection for the program's life.
    const std::string display = ":" + number;
    while (!state.connection && std::chrono::steady_clock::now() < deadline) {
        state.connection = XOpenDisplay(display.c_str());
        if (state.connection) break;
        if (Exited(mPid)) {
            mPid = -1;
            return Fail("Xvfb on display " + display + " exited before it accepted a connection");
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    if (!state.connection) return Fail("Xvfb on display " + display + " accepted no connection");
    setenv("DISPLAY", display.c_str(), 1);
    state.running = true;
}

void PrivateXServer::TearDown()
{
    Stop();
    if (!mLogPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(mLogPath, ignored);
        mLogPath.clear();
    }
}

void PrivateXServer::Stop()
{
    ServerState& state = State();
    if (state.running) state.problem = "the X server has been stopped";
    state.running = false;
    if (state.connection) {
        XCloseDisplay(state.connection);
        state.connection = nullptr;
    }
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    while (!Exited(mPid)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    mPid = -1;
}

// Stops what was started, so that everything Xvfb printed is in its file.
void PrivateXServer::Fail(std::string reason)
{
    Stop();
    const std::string output = XvfbOutput();
    if (!output.empty()) reason += "; Xvfb said:\n" + output;
    TearDown();
    State().problem = std::move(reason);
}

std::string PrivateXServer::XvfbOutput() const
{
    if (mLogPath.empty()) return {};
    std::ifstream in(mLogPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

XWindowPixels PrivateXServer::ReadWindow(unsigned long window, int x, int y, int width, int height)
{
    XWindowPixels result;
    Display* connection = State().connection;
    if (!connection) {
        result.problem = Problem();
        return result;
    }
    XImage* image = XGetImage(connection, static_cast<Window>(window), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        const std::string errors = TakeErrors();
        result.problem = "the X server gave no image of window " + std::to_string(window) +
                         (errors.empty() ? std::string() : ": " + errors);
        return result;
    }
    result.width = width;
    result.height = height;
    result.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            result.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return result;
}
