// Every command the README shows is run here, block by block and in order, so that a
// stale one fails: tkhost commands and test programs as written (on this build's
// tree), the demo script in the release tree, the preset and test-selection commands
// with their listing and dry-run flags (a test cannot build or run the whole suite it
// belongs to), and the test script, which runs this test, checked but not run.
#include "MidiFileWriting.h"
#include "ProgramRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ReadmeBlock {
    std::string name; // the heading above it, in one word
    std::vector<std::string> commands;
};

void PrintTo(const ReadmeBlock& block, std::ostream* out) { *out << block.name; }

std::string OneWord(const std::string& heading)
{
    std::string word;
    bool upper = true;
    for (const char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else if (c == ' ') {
            upper = true;
        }
    }
    return word;
}

// The commands of each fenced block, without their comments ("  # ...").
std::vector<ReadmeBlock> ReadmeBlocks()
{
    std::ifstream readme(std::string(TK_SOURCE_DIR) + "/README.md");
    std::vector<ReadmeBlock> blocks;
    std::string line, heading;
    bool inside = false;
    while (std::getline(readme, line)) {
        if (line.rfind("```", 0) == 0) {
            inside = !inside;
            if (inside)
                blocks.push_back({OneWord(heading) + std::to_string(blocks.size()), {}});
            continue;
        }
        if (!inside) {
            if (line.rfind("#", 0) == 0)
                heading = line;
            continue;
        }
        if (const auto comment = line.find("  #"); comment != std::string::npos)
            line.erase(comment);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            blocks.back().commands.push_back(line);
    }
    return blocks;
}

// Runs a command line in a folder, with nothing on standard input.
ProgramRun Shell(const std::string& folder, const std::string& command)
{
    return RunShell("cd '" + folder + "' && " + command + " < /dev/null");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

long long Frames(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    return info.frames;
}

bool IsPNG(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, sizeof signature);
    return in && std::string(signature, sizeof signature) == "\x89PNG\r\n\x1a\n";
}

long long ListedTests(const std::string& output)
{
    std::smatch match;
    return std::regex_search(output, match, std::regex("Total Tests: ([0-9]+)")) ? std::stoll(match[1]) : -1;
}

const std::string kSource = TK_SOURCE_DIR;
const std::string kBinary = TK_BINARY_DIR;
const bool kReleaseTree = std::filesystem::equivalent(kSource + "/build/release", kBinary);

class ReadmeCommands : public ::testing::TestWithParam<ReadmeBlock> {
protected:
    void SetUp() override
    {
        // The reader's own MIDI file.
        MidiFileWriting::Write(mFolder.Path("song.mid"), 96,
                               {{0, {0x99, 36, 100}}, {48, {0x89, 36, 0}}, {96, {0x99, 38, 100}}});
    }

    // Runs one README command the way the file comment says.
    void RunCommand(const std::string& command)
    {
        SCOPED_TRACE(command);
        const std::string folder = mFolder.String();
        if (command.rfind("build/release/Tools/tkhost/tkhost ", 0) == 0) {
            // An editor keeps its preferences in the test's folder, not the user's.
            const ProgramRun run = Shell(folder, "XDG_CONFIG_HOME='" + folder + "' " +
                                                     Replaced(command, "build/release/", kBinary + "/"));
            ASSERT_EQ(run.status, 0) << run.output;
            std::smatch output;
            if (std::regex_search(command, output, std::regex("-o ([^ ]+)"))) {
                EXPECT_GT(Frames(mFolder.Path(output[1].str())), 0) << run.output;
            }
            if (std::regex_search(command, output, std::regex("--screenshot ([^ ]+)"))) {
                EXPECT_TRUE(IsPNG(mFolder.Path(output[1].str()))) << run.output;
            }
            if (std::regex_search(command, output, std::regex("--save-kit ([^ ]+)"))) {
                EXPECT_TRUE(std::filesystem::is_regular_file(mFolder.Path(output[1].str()))) << run.output;
            }
        } else if (command.rfind("build/release/", 0) == 0) {
            const ProgramRun run = Shell(folder, Replaced(command, "build/release/", kBinary + "/"));
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_NE(run.output.find("[  PASSED  ]"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("[  PASSED  ] 0 tests"), std::string::npos) << run.output;
        } else if (command == "./scripts/demo") {
            if (!kReleaseTree) {
                mSkipped.push_back(command + " builds the release tree; this is " + kBinary);
                return;
            }
            // The output goes to the test's folder instead of the source tree.
            const ProgramRun run = Shell(folder, kSource + "/scripts/demo -o " + folder + "/demo.wav");
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_GT(Frames(folder + "/demo.wav"), 0) << run.output;
        } else if (command == "./scripts/test") {
            // It runs this very test: only looked at.
            EXPECT_EQ(::access((kSource + "/scripts/test").c_str(), X_OK), 0);
            EXPECT_EQ(Shell(folder, "bash -n " + kSource + "/scripts/test").status, 0);
        } else if (command == "cmake --preset release && cmake --build --preset release") {
            const ProgramRun presets = Shell(kSource, "cmake --list-presets");
            EXPECT_NE(presets.output.find("\"release\""), std::string::npos) << presets.output;
            const ProgramRun build = Shell(kSource, "cmake --build " + kBinary + " -- -n");
            EXPECT_EQ(build.status, 0) << build.output;
        } else if (command.rfind("ctest --preset release", 0) == 0) {
            // Listed, not run: the suite this test belongs to.
            const ProgramRun run = Shell(kSource, Replaced(command, "--preset release", "--test-dir " + kBinary) + " -N");
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_GT(ListedTests(run.output), 0) << run.output;
        } else {
            ADD_FAILURE() << "no rule here runs this README command";
        }
    }

    TestFolder mFolder{"readme"};
    std::vector<std::string> mSkipped;
};

TEST_P(ReadmeCommands, RunAsWritten)
{
    ASSERT_FALSE(GetParam().commands.empty());
    for (const std::string& command : GetParam().commands)
        RunCommand(command);
    if (!mSkipped.empty())
        GTEST_SKIP() << mSkipped.front();
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeCommands, ::testing::ValuesIn(ReadmeBlocks()),
                         [](const ::testing::TestParamInfo<ReadmeBlock>& info) { return info.param.name; });

TEST(ReadmeCommands, TheReadmeHasItsBlocks)
{
    EXPECT_GE(ReadmeBlocks().size(), 3u);
}

TEST(ReadmeCommands, ThePicturesItShowsAreInTheTree)
{
    std::ifstream readme(std::string(TK_SOURCE_DIR) + "/README.md");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    const std::regex picture(R"(!\[[^\]]*\]\(([^)]+)\))");
    std::size_t pictures = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), picture); it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(IsPNG(std::string(TK_SOURCE_DIR) + "/" + (*it)[1].str())) << (*it)[1].str();
        ++pictures;
    }
    EXPECT_GE(pictures, 1u) << "the editor's picture";
}

} // namespace
