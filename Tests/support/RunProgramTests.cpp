// The runner of the tests' helper programs: the program's own exit status, the
// arguments untouched by any shell, and -1 for a program that cannot be started or
// that a signal ends (not the 127 a shell would answer).
#include <TestSupport/RunProgram.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class RunProgramExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(RunProgramExits, AnswersTheProgramsExitStatus)
{
    EXPECT_EQ(RunProgram(GetParam().arguments), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RunProgramExits,
    ::testing::Values(ExitCase{"Succeeds", {"true"}, 0}, ExitCase{"Fails", {"false"}, 1},
                      ExitCase{"ExitsWithItsOwnStatus", {"sh", "-c", "exit 42"}, 42},
                      ExitCase{"ExitsWith127Itself", {"sh", "-c", "exit 127"}, 127},
                      ExitCase{"IsNotThere", {"tk-no-such-program-anywhere"}, -1},
                      ExitCase{"IsNotAProgram", {"/dev/null"}, -1},
                      ExitCase{"EndedByASignal", {"sh", "-c", "kill -KILL $$"}, -1},
                      ExitCase{"NothingToRun", {}, -1}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST(RunProgram, HandsTheArgumentsOverAsGiven)
{
    const auto out = std::filesystem::temp_directory_path() / ("tk-run-program-" + std::to_string(getpid()));
    // $1 is the file, then each argument on a line of its own.
    const std::string script = "f=$1; shift; for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$f\"; done";
    ASSERT_EQ(RunProgram({"sh", "-c", script, "sh", out.string(), "two words", "$HOME", "*", "'quoted'", ""}), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(out);
    EXPECT_EQ(text.str(), "two words\n$HOME\n*\n'quoted'\n\n");
}

} // namespace
