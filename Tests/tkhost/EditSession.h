// tkhost edit run by the tests: with the stand-in editor in the place of the
// instrument's (a copy of the instrument whose resources name it) for what tkhost does
// alone, or with the instrument built in this tree and its own editor; the program
// started with pipes on its standard input and output, and its control commands sent
// and answered line by line. Standard error goes to a file the test reads at the end;
// the editor's preferences to a scratch folder.
//
// One scratch folder per test process: CTest runs the cases as parallel processes.
#pragma once

#include "StandInComponent.h"

#include <gtest/gtest.h>

#include <CoreGraphics/CoreGraphics.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The instrument with the stand-in editor, laid out once per process.
inline const fs::path& StandInScratch()
{
    // Never destroyed: the handler that removes the folder at exit still needs it.
    static const fs::path* const root = [] {
        auto* at = new fs::path(fs::path(TK_BINARY_DIR) / "Tests" / "tkhost" / "scratch" / std::to_string(getpid()));
        fs::remove_all(*at);
        MakeStandInComponent(*at);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(StandInScratch(), ignored);
        });
        return at;
    }();
    return *root;
}

inline fs::path StandInComponent() { return StandInScratch() / "Tarvokinelle.component"; }
// The instrument of the build tree, which names its own editor.
inline fs::path RealComponent() { return fs::path(TK_INSTRUMENT_BUNDLE); }

class EditSession {
public:
    // How long an answer may take before the test gives up on the program; a guard
    // against a hang, never a measure of speed.
    static constexpr int kAnswerTimeoutMs = 60000;

    explicit EditSession(const std::vector<std::string>& arguments, const std::string& name = "edit",
                         const fs::path& component = StandInComponent())
        : mErrorPath(StandInScratch() / (name + ".stderr"))
    {
        const std::string preferences = (StandInScratch() / "config").string();
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        mPid = fork();
        if (mPid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            const int err = open(mErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            setenv("XDG_CONFIG_HOME", preferences.c_str(), 1);
            std::vector<std::string> all = {TKHOST_PROGRAM, "edit", "--component", component.string()};
            all.insert(all.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& argument : all) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        mInput = in[1];
        mOutput = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~EditSession()
    {
        if (mInput >= 0) close(mInput);
        if (mPid > 0 && !mExited) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (mOutput >= 0) close(mOutput);
    }

    bool Started() const { return mPid > 0; }
    void Signal(int number) const
    {
        if (mPid > 0) kill(mPid, number);
    }

    void Send(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(write(mInput, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next line of standard output; "(no answer)" when the program ended or took
    // far too long.
    std::string Line()
    {
        for (;;) {
            const std::size_t end = mPending.find('\n');
            if (end != std::string::npos) {
                std::string line = mPending.substr(0, end);
                mPending.erase(0, end + 1);
                return line;
            }
            pollfd wait{mOutput, POLLIN, 0};
            if (poll(&wait, 1, kAnswerTimeoutMs) <= 0) return "(no answer)";
            char buffer[4096];
            const ssize_t n = read(mOutput, buffer, sizeof buffer);
            if (n <= 0) return "(no answer)";
            mPending.append(buffer, static_cast<std::size_t>(n));
        }
    }
    std::string Ask(const std::string& command)
    {
        Send(command);
        return Line();
    }
    // The lines of a block answer, without its closing "ok" (or with the error line).
    std::vector<std::string> AskBlock(const std::string& command)
    {
        Send(command);
        std::vector<std::string> lines;
        for (std::string line = Line(); line != "ok"; line = Line()) {
            lines.push_back(line);
            if (line.rfind("error", 0) == 0 || line == "(no answer)") break;
        }
        return lines;
    }
    // Closes the input and waits for the program; its exit status (-1 for a signal).
    int Finish()
    {
        if (mInput >= 0) close(mInput);
        mInput = -1;
        int status = 0;
        waitpid(mPid, &status, 0);
        mExited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string ErrorOutput() const
    {
        std::ifstream in(mErrorPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path mErrorPath;
    pid_t mPid = -1;
    int mInput = -1;
    int mOutput = -1;
    bool mExited = false;
    std::string mPending;
};

inline std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The lines of a views answer naming a class, split into words: depth, class, x, y,
// width, height (window pixels from the top left), shown or hidden, then "param" and
// the identifier for a bound view.
inline std::vector<std::vector<std::string>> ViewsOfClass(const std::vector<std::string>& views, const std::string& cls)
{
    std::vector<std::vector<std::string>> found;
    for (const std::string& line : views) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string word; in >> word;) words.push_back(word);
        if (words.size() >= 7 && words[1] == cls) found.push_back(words);
    }
    return found;
}
inline long BoundParameter(const std::vector<std::string>& view)
{
    return view.size() >= 9 && view[7] == "param" ? std::stol(view[8]) : -1;
}

inline std::vector<std::string> FileLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What each line of an edit trace records, without its time: "begin 4", "param 4",
// "property 0x10040" (lines with fewer words are left out).
inline std::vector<std::string> TracedEvents(const fs::path& trace)
{
    std::vector<std::string> events;
    for (const std::string& line : FileLines(trace)) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 3) events.push_back(words[1] + " " + words[2]);
    }
    return events;
}

// A written PNG: its size and the colour of one pixel (x, y from the top left).
struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    CGPixel pixel{};
};
// How many pixels of a rectangle (x, y from the top left) differ between two PNGs of
// one size; -1 when either cannot be read.
inline long DifferingPixels(const fs::path& first, const fs::path& second, int x, int y, int width, int height)
{
    CGContextRef a = CGBitmapContextCreateWithPNGFile(first.c_str());
    CGContextRef b = CGBitmapContextCreateWithPNGFile(second.c_str());
    long differing = -1;
    if (a && b && CGBitmapContextGetWidth(a) == CGBitmapContextGetWidth(b) &&
        CGBitmapContextGetHeight(a) == CGBitmapContextGetHeight(b)) {
        const long rows = static_cast<long>(CGBitmapContextGetHeight(a));
        differing = 0;
        for (int row = y; row < y + height && row < rows; ++row)
            for (int column = x; column < x + width && column < static_cast<int>(CGBitmapContextGetWidth(a)); ++column) {
                const CGPixel p = CGBitmapContextGetPixel(a, column, static_cast<std::size_t>(rows - 1 - row));
                const CGPixel q = CGBitmapContextGetPixel(b, column, static_cast<std::size_t>(rows - 1 - row));
                differing += p.red != q.red || p.green != q.green || p.blue != q.blue;
            }
    }
    if (a) CGContextRelease(a);
    if (b) CGContextRelease(b);
    return differing;
}

inline Picture ReadPicture(const fs::path& path, std::size_t x, std::size_t y)
{
    Picture picture;
    CGContextRef image = CGBitmapContextCreateWithPNGFile(path.c_str());
    if (!image) return picture;
    picture.width = CGBitmapContextGetWidth(image);
    picture.height = CGBitmapContextGetHeight(image);
    if (x < picture.width && y < picture.height)
        picture.pixel = CGBitmapContextGetPixel(image, x, picture.height - 1 - y); // the context counts from the bottom
    CGContextRelease(image);
    return picture;
}
