// What `tkhost edit --headless --audio none` costs while nobody touches it: the
// instrument rendering the demo loop at real time into the null sink, the editor's
// timer and listeners, the run loop and the drawing they cause. Measured with the
// stand-in editor of the tests in the instrument's resources (tkhost's own share), and
// with the instrument's own editor (its meters and pad flashes following the loop), as
// CPU seconds (user and system, all threads) per second of wall time, over a few
// seconds after start-up. Each is measured with off-screen windows (--headless) and in
// an X11 window on a private Xvfb (left out when Xvfb cannot be started); the meters
// of either editor poll at 20 Hz.
#include "StandInComponent.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double kMeasureSeconds = 3.0;

// A copy of the instrument with the stand-in editor as its Cocoa view.
fs::path StandInComponent()
{
    static const fs::path component = [] {
        const fs::path at = MakeStandInComponent(fs::temp_directory_path() / ("tk-edit-bench-" + std::to_string(getpid())));
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("tk-edit-bench-" + std::to_string(getpid())), ignored);
        });
        return at;
    }();
    return component;
}

// User and system CPU seconds of a process so far, all its threads.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A private Xvfb for the X11 runs, started at the first use and killed at exit; its
// display (":N"), or "" when it could not be started.
std::string PrivateDisplay()
{
    static pid_t server = -1;
    static const std::string display = [] {
        int fds[2];
        if (pipe(fds) != 0) return std::string();
        server = fork();
        if (server == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[32] = {};
        const ssize_t got = server > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (got <= 0) return std::string();
        std::atexit([] {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        });
        std::string text(number, static_cast<std::size_t>(got));
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return ":" + text;
    }();
    return display;
}

// With display empty, off-screen windows; otherwise X11 windows on that display.
void EditIdleCpuPerWallSecond(benchmark::State& state, const std::string& component, const std::string& display = {})
{
    // The editor's preferences go to the scratch folder, not the user's.
    const std::string preferences = (StandInComponent().parent_path() / "config").string();
    for (auto _ : state) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            state.SkipWithError("no pipes");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            setenv("XDG_CONFIG_HOME", preferences.c_str(), 1);
            if (display.empty()) {
                unsetenv("DISPLAY");
                execl(TKHOST_PROGRAM, TKHOST_PROGRAM, "edit", "--component", component.c_str(), "--headless",
                      "--control", "--audio", "none", static_cast<char*>(nullptr));
            } else {
                setenv("DISPLAY", display.c_str(), 1);
                execl(TKHOST_PROGRAM, TKHOST_PROGRAM, "edit", "--component", component.c_str(), "--control", "--audio",
                      "none", static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        // The first answer: the editor is up and the render runs.
        const char ask[] = "get 4\n";
        (void)!write(in[1], ask, sizeof ask - 1);
        char answer[256];
        (void)!read(out[0], answer, sizeof answer);
        const double cpuStart = CpuSeconds(pid);
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        const double cpu = CpuSeconds(pid) - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const char quit[] = "quit\n";
        (void)!write(in[1], quit, sizeof quit - 1);
        close(in[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        close(out[0]);
        state.SetIterationTime(wall);
        state.counters["cpu_per_wall_second"] = cpu / wall;
    }
}
void BM_EditIdleCpuPerWallSecond(benchmark::State& state) { EditIdleCpuPerWallSecond(state, StandInComponent().string()); }
BENCHMARK(BM_EditIdleCpuPerWallSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_EditIdleWithTheEditorCpuPerWallSecond(benchmark::State& state)
{
    EditIdleCpuPerWallSecond(state, TK_INSTRUMENT_BUNDLE);
}
BENCHMARK(BM_EditIdleWithTheEditorCpuPerWallSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void IdleInX11(benchmark::State& state, const std::string& component)
{
    const std::string display = PrivateDisplay();
    if (display.empty()) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    EditIdleCpuPerWallSecond(state, component, display);
}
void BM_EditIdleX11CpuPerWallSecond(benchmark::State& state) { IdleInX11(state, StandInComponent().string()); }
BENCHMARK(BM_EditIdleX11CpuPerWallSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_EditIdleX11WithTheEditorCpuPerWallSecond(benchmark::State& state) { IdleInX11(state, TK_INSTRUMENT_BUNDLE); }
BENCHMARK(BM_EditIdleX11WithTheEditorCpuPerWallSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
