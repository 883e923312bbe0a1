#include "CommandLine.h"

#include <gtest/gtest.h>

using tkhost::CommandLine;
using tkhost::UsageError;

namespace {

CommandLine Parse(std::vector<std::string> arguments) { return CommandLine::Parse(arguments); }

} // namespace

TEST(CommandLine, RenderDefaults)
{
    const CommandLine line = Parse({"render"});
    ASSERT_EQ(line.command, CommandLine::Command::Render);
    EXPECT_EQ(line.render.outputPath, "out.wav");
    EXPECT_TRUE(line.render.midiPath.empty());
    EXPECT_EQ(line.render.sampleRate, 44100.0);
    EXPECT_EQ(line.render.channels, 2u);
    EXPECT_EQ(line.render.blockFrames, 512u);
    EXPECT_EQ(line.render.format, tkhost::SampleFormat::Float32);
    EXPECT_TRUE(line.render.settings.empty());
}

TEST(CommandLine, RenderOptions)
{
    const CommandLine line = Parse({"render", "-o", "x.wav", "--midi", "a.mid", "--rate", "48000", "--channels", "1",
                                    "--block", "64", "--tail", "0.5", "--set", "8=0.25", "--set", "297=-2",
                                    "--format", "s24", "--component", "/tmp/T.component"});
    EXPECT_EQ(line.render.outputPath, "x.wav");
    EXPECT_EQ(line.render.midiPath, "a.mid");
    EXPECT_EQ(line.render.sampleRate, 48000.0);
    EXPECT_EQ(line.render.channels, 1u);
    EXPECT_EQ(line.render.blockFrames, 64u);
    EXPECT_EQ(line.render.tailSeconds, 0.5);
    ASSERT_EQ(line.render.settings.size(), 2u);
    EXPECT_EQ(line.render.settings[0].id, 8u);
    EXPECT_EQ(line.render.settings[0].value, 0.25f);
    EXPECT_EQ(line.render.settings[1].id, 297u);
    EXPECT_EQ(line.render.settings[1].value, -2.0f);
    EXPECT_EQ(line.render.format, tkhost::SampleFormat::Int24);
    EXPECT_EQ(line.render.componentPath, "/tmp/T.component");
}

TEST(CommandLine, ParamsOptions)
{
    const CommandLine line = Parse({"params", "--set", "0=2"});
    ASSERT_EQ(line.command, CommandLine::Command::Params);
    ASSERT_EQ(line.params.settings.size(), 1u);
    EXPECT_EQ(line.params.settings[0].id, 0u);
    EXPECT_EQ(line.params.settings[0].value, 2.0f);
}

class BadCommandLines : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLines, AreUsageErrors) { EXPECT_THROW(Parse(GetParam()), UsageError); }

INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLines,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"play"},
                      std::vector<std::string>{"render", "--bogus"}, std::vector<std::string>{"render", "-o"},
                      std::vector<std::string>{"render", "--rate", "fast"},
                      std::vector<std::string>{"render", "--rate", "0"},
                      std::vector<std::string>{"render", "--rate", "nan"},
                      std::vector<std::string>{"render", "--channels", "0"},
                      std::vector<std::string>{"render", "--channels", "65"},
                      std::vector<std::string>{"render", "--channels", "-1"},
                      std::vector<std::string>{"render", "--block", "0"},
                      std::vector<std::string>{"render", "--block", "12x"},
                      std::vector<std::string>{"render", "--tail", "-1"},
                      std::vector<std::string>{"render", "--format", "mp3"},
                      std::vector<std::string>{"render", "--set", "8"},
                      std::vector<std::string>{"render", "--set", "=1"},
                      std::vector<std::string>{"render", "--set", "8="},
                      std::vector<std::string>{"render", "--set", "a=1"},
                      std::vector<std::string>{"render", "--set", "-3=1"},
                      std::vector<std::string>{"params", "-o", "x.wav"}));
