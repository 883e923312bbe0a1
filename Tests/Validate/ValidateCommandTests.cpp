// tkhost validate run as a program against the broken build of the instrument: it
// must end with status 1 and name each of the component's faults in its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun RunTkhost(const std::string& arguments) {
    ProgramRun run;
    const std::string command = std::string(TKHOST_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool HasLine(const std::string& output, const std::string& pattern) {
    return std::regex_search(output, std::regex("(^|\n)" + pattern));
}

// What a run depends on: its arguments and the programs involved, as built now.
std::string Fingerprint(const std::string& arguments) {
    std::ostringstream text;
    text << arguments;
    for (const std::string& file : {std::string(TKHOST_PROGRAM), std::string(BROKEN_SYNTH_MODULE),
                                    std::filesystem::read_symlink("/proc/self/exe").string()}) {
        struct stat info {};
        stat(file.c_str(), &info);
        text << '|' << file << ':' << info.st_size << ':' << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec;
    }
    return text.str();
}

// One run of the arguments shared by every test process (the test runner starts one
// per test, several at once): the first process to take the lock runs tkhost and keeps
// the result in the file; the others wait for the lock and read it. A change of the
// arguments or a rebuild of either program makes a new run.
ProgramRun SharedRun(const std::string& arguments, const std::string& file) {
    const std::string fingerprint = Fingerprint(arguments);
    const int lock = open((file + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) close(lock);
        return RunTkhost(arguments);
    }
    ProgramRun run;
    std::ifstream in(file);
    std::string kept;
    if (std::getline(in, kept) && kept == fingerprint && in >> run.status && in.get() == '\n') {
        std::ostringstream output;
        output << in.rdbuf();
        run.output = output.str();
    } else {
        run = RunTkhost(arguments);
        const std::string partial = file + ".partial";
        std::ofstream(partial, std::ios::binary | std::ios::trunc) << fingerprint << '\n' << run.status << '\n'
                                                                   << run.output;
        std::filesystem::rename(partial, file);
    }
    flock(lock, LOCK_UN);
    close(lock);
    return run;
}

const std::string kBrokenComponentArguments =
    std::string("validate --quick --seed 1234 --component ") + BROKEN_SYNTH_BUNDLE;

class BrokenComponent : public testing::Test {
protected:
    static void SetUpTestSuite() { sRun = SharedRun(kBrokenComponentArguments, VALIDATE_RUN_FILE); }
    static ProgramRun sRun;
};
ProgramRun BrokenComponent::sRun;

TEST_F(BrokenComponent, EndsWithStatusOneAndTheCounts) {
    EXPECT_EQ(sRun.status, 1) << sRun.output;
    EXPECT_TRUE(HasLine(sRun.output, "validate: seed 1234, quick\n")) << sRun.output;
    std::smatch counts;
    ASSERT_TRUE(
        std::regex_search(sRun.output, counts, std::regex("\n([0-9]+) passed, ([0-9]+) failed\n$")))
        << sRun.output;
    EXPECT_GT(std::stoi(counts[1]), 10);
    EXPECT_GE(std::stoi(counts[2]), 3);
}

TEST_F(BrokenComponent, EveryLineIsAPassAFailOrNarration) {
    std::size_t start = 0;
    while (start < sRun.output.size()) {
        const std::size_t end = sRun.output.find('\n', start);
        const std::string line = sRun.output.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(
            line, std::regex("(PASS [a-z0-9-]+(: .*)?|FAIL [a-z0-9-]+: .+|validate: .*|"
                             "component: .*|[0-9]+ passed, [0-9]+ failed)")))
            << line;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

TEST_F(BrokenComponent, NamesTheAcceptedThreeChannels) {
    EXPECT_TRUE(HasLine(
        sRun.output, "FAIL format-refuses-3-channels: 3 output channels expected to be refused .*"
                     "Initialize answered noErr"))
        << sRun.output;
    EXPECT_TRUE(HasLine(sRun.output, "PASS format-refuses-0-channels")) << sRun.output;
}

TEST_F(BrokenComponent, NamesTheWritePastTheFrames) {
    EXPECT_TRUE(HasLine(
        sRun.output, "FAIL render-fewer-frames-than-maximum: nothing written outside the buffers "
                     "expected: buffer 0 written at sample [0-9]+, past its [0-9]+ frames"))
        << sRun.output;
}

TEST_F(BrokenComponent, NamesTheNaN) {
    EXPECT_TRUE(HasLine(
        sRun.output, "FAIL initialize-cleanup-cycles: after Initialize 1: finite samples expected, "
                     "[0-9]+ were not \\(first nan at frame [0-9]+\\)"))
        << sRun.output;
    EXPECT_TRUE(
        HasLine(sRun.output,
                "FAIL fuzz-random-values-hihat: sub-block 0 after parameter .*: finite samples "
                "expected"))
        << sRun.output;
    // Silence holds no NaN: the component only spoils blocks with sound.
    EXPECT_TRUE(HasLine(sRun.output, "PASS process-silence-exact-zeros")) << sRun.output;
}

// The random choices come from the seed alone: the same seed replays the same
// random settings, down to the values named in the lines.
TEST_F(BrokenComponent, TheSeedReplaysTheRandomSettings) {
    const auto randomLines = [](const std::string& output) {
        std::string lines;
        std::smatch match;
        for (auto at = output.cbegin(); std::regex_search(
                 at, output.cend(), match, std::regex("\nFAIL fuzz-random-values-[a-z]+: [^\n]*"));
             at = match.suffix().first)
            lines += match.str();
        return lines;
    };
    // A run of its own, to compare with the shared one.
    const ProgramRun again = RunTkhost(kBrokenComponentArguments);
    ASSERT_FALSE(randomLines(sRun.output).empty()) << sRun.output;
    EXPECT_EQ(randomLines(again.output), randomLines(sRun.output));
}

TEST(ValidateCommand, AMissingComponentIsOneFailedCheck) {
    const ProgramRun run =
        RunTkhost("validate --quick --seed 5 --component /nonexistent/Nothing.component");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(HasLine(run.output, "FAIL open-bundle: .*not found")) << run.output;
    EXPECT_TRUE(HasLine(run.output, "0 passed, 1 failed\n")) << run.output;
}

} // namespace
