/*
 * Feeds argument lists, without the program's name, to the parser of tkhost and compares the
 * fields it fills in. Accepted lines are read back through the part that belongs to their command,
 * such as line.render or line.edit, where fields ending in Given tell an option that was typed
 * from one left at its default. Refused lines must throw UsageError. The tests share no state, so
 * their order does not matter.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using tkhost::CommandLine;
using tkhost::UsageError;

namespace {

// Lets a test write its arguments as a braced list; the first element is the command, not a
// program path.
CommandLine Parse(std::vector<std::string> arguments) { return CommandLine::Parse(arguments); }

} // namespace

TEST(CommandLine, RenderDefaults)
{
    const CommandLine line = Parse({"render"});
    // Asserted rather than expected, because the render fields mean nothing if another command was
    // recognised.
    ASSERT_EQ(line.command, CommandLine::Command::Render);
    EXPECT_EQ(line.render.outputPath, "out.wav");
    EXPECT_TRUE(line.render.midiPath.empty());
    EXPECT_EQ(line.render.sampleRate, 44100u);
    EXPECT_FALSE(line.render.tailGiven); // the tail follows the sound
    EXPECT_EQ(line.render.channels, 2u);
    EXPECT_EQ(line.render.blockFrames, 512u);
    EXPECT_EQ(line.render.format, tkhost::SampleFormat::Float32);
    EXPECT_TRUE(line.render.settings.empty());
}

// Gives each option a value other than its default, so an option that was parsed but not stored
// would show. The fractions 0.5 and 0.25 are exact in binary, which is why they can be compared
// with plain equality.
TEST(CommandLine, RenderOptions)
{
    const CommandLine line = Parse({"render", "-o", "x.wav", "--midi", "a.mid", "--rate", "48000", "--channels", "1",
                                    "--block", "64", "--tail", "0.5", "--set", "8=0.25", "--set", "297=-2",
                                    "--format", "s24", "--component", "/tmp/T.component"});
    EXPECT_EQ(line.render.outputPath, "x.wav");
    EXPECT_EQ(line.render.midiPath, "a.mid");
    EXPECT_EQ(line.render.sampleRate, 48000u);
    EXPECT_EQ(line.render.channels, 1u);
    EXPECT_EQ(line.render.blockFrames, 64u);
    EXPECT_TRUE(line.render.tailGiven);
    EXPECT_EQ(line.render.tailSeconds, 0.5);
    // The size is asserted before the elements are indexed. Repeated --set options add up and keep
    // the order in which they were typed.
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

// The kit options are accepted by both commands and land in a KitOptions of each. Options for a
// pad have the form PAD=VALUE and may be repeated: "2=p.tkpp" followed by "0=q.tkpp" gives pad 2
// and then pad 0, in typed order and not sorted by pad.
TEST(CommandLine, KitOptionsOnRenderAndParams)
{
    const CommandLine line =
        Parse({"render", "--state-in", "s.plist", "--kit", "k.tkpl", "--pad", "2=p.tkpp", "--pad", "0=q.tkpp",
               "--pad-keys", "--kit-name", "Live", "--pad-name", "1=Snare", "--pad-name", "2=", "--global-volume",
               "0.5", "--midi-channel", "10", "--save-kit", "o.tkpl", "--save-pad", "1=o.tkpp", "--state-out",
               "o.plist"});
    const tkhost::KitOptions& kit = line.render.kit;
    EXPECT_EQ(kit.stateInPath, "s.plist");
    EXPECT_EQ(kit.kitPath, "k.tkpl");
    ASSERT_EQ(kit.padFiles.size(), 2u);
    EXPECT_EQ(kit.padFiles[0].pad, 2);
    EXPECT_EQ(kit.padFiles[0].path, "p.tkpp");
    EXPECT_EQ(kit.padFiles[1].pad, 0);
    EXPECT_TRUE(kit.padKeys);
    EXPECT_TRUE(kit.kitNameGiven);
    EXPECT_EQ(kit.kitName, "Live");
    ASSERT_EQ(kit.padNames.size(), 2u);
    EXPECT_EQ(kit.padNames[0].pad, 1);
    EXPECT_EQ(kit.padNames[0].name, "Snare");
    // An empty name after the equals sign is accepted for a pad, unlike an empty path, which the
    // table of bad command lines expects to be refused.
    EXPECT_EQ(kit.padNames[1].name, "");
    EXPECT_TRUE(kit.globalVolumeGiven);
    EXPECT_EQ(kit.globalVolume, 0.5f);
    EXPECT_TRUE(kit.midiChannelGiven);
    EXPECT_EQ(kit.midiChannel, 10u);
    EXPECT_EQ(kit.saveKitPath, "o.tkpl");
    ASSERT_EQ(kit.savePads.size(), 1u);
    EXPECT_EQ(kit.savePads[0].pad, 1);
    EXPECT_EQ(kit.stateOutPath, "o.plist");

    // Channel 0 is a value like the others, so midiChannelGiven has to be true here; testing the
    // number against zero could not tell it from an option left out.
    const CommandLine params = Parse({"params", "--kit", "k.tkpl", "--midi-channel", "0"});
    EXPECT_EQ(params.params.kit.kitPath, "k.tkpl");
    EXPECT_TRUE(params.params.kit.midiChannelGiven);
    EXPECT_FALSE(params.params.kit.kitNameGiven);
    EXPECT_FALSE(Parse({"params"}).params.kit.globalVolumeGiven);
}

// A left side that is a plain number becomes the identifier and leaves the name empty; anything
// else is kept as a name, even when it starts with digits as "01:Filter Cutoff" does. Values may
// use an exponent: 2e3 gives 2000.
TEST(CommandLine, SetTakesAParameterByIdentifierOrByName)
{
    const CommandLine line = Parse({"render", "--set", "01:Filter Cutoff=500", "--set", "68=2e3", "--set",
                                    "Global:Velocity Curve=-1.5", "--set", "a=1"});
    const auto& settings = line.render.settings;
    ASSERT_EQ(settings.size(), 4u);
    EXPECT_EQ(settings[0].name, "01:Filter Cutoff");
    EXPECT_EQ(settings[0].value, 500.0f);
    // The argument is also kept as typed, beside its parsed halves.
    EXPECT_EQ(settings[0].text, "01:Filter Cutoff=500");
    EXPECT_TRUE(settings[1].name.empty());
    EXPECT_EQ(settings[1].id, 68u);
    EXPECT_EQ(settings[1].value, 2000.0f);
    EXPECT_EQ(settings[2].name, "Global:Velocity Curve");
    EXPECT_EQ(settings[2].value, -1.5f);
    EXPECT_EQ(settings[3].name, "a"); // looked up, and refused, when applied
}

// Both bounds are themselves accepted, and 7999 and 768001 lie just outside. What counts is the
// value and not the spelling: 96000.0 passes, 44100.5 does not.
TEST(CommandLine, SampleRatesAreWholeNumbersWithinTheBounds)
{
    EXPECT_EQ(Parse({"render", "--rate", "8000"}).render.sampleRate, 8000u);
    EXPECT_EQ(Parse({"render", "--rate", "768000"}).render.sampleRate, 768000u);
    EXPECT_EQ(Parse({"render", "--rate", "96000.0"}).render.sampleRate, 96000u);
    for (const char* rate : {"44100.5", "0.001", "7999", "768001", "1e12", "-44100"}) {
        try {
            Parse({"render", "--rate", rate});
            // Reached only when Parse did not throw; the loop then goes on, so one run reports all
            // the rates wrongly accepted.
            ADD_FAILURE() << rate << " accepted";
        } catch (const UsageError& error) {
            const std::string message = error.what();
            // The message has to quote the rate as it was typed and give one of two reasons,
            // either the whole number or the range, since a rate such as 0.001 breaks both rules.
            EXPECT_NE(message.find(rate), std::string::npos) << message;
            EXPECT_TRUE(message.find("whole number") != std::string::npos ||
                        message.find("8000 to 768000 Hz") != std::string::npos)
                << message;
        }
    }
}

// A request for help turns the command into Help, and helpTopic keeps the command it was asked
// about. Without a command before it, the topic is Help itself.
TEST(CommandLine, HelpOfEachCommandAndTheVersion)
{
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Command topic;
    };
    // Help wins over a mistake on the same line: "render --bogus --help" answers with the help of
    // render, although "render --bogus" alone is a usage error.
    for (const Case& c : {Case{{"--help"}, CommandLine::Command::Help},
                          Case{{"render", "--help"}, CommandLine::Command::Render},
                          Case{{"render", "-o", "x.wav", "-h"}, CommandLine::Command::Render},
                          Case{{"render", "--bogus", "--help"}, CommandLine::Command::Render},
                          Case{{"params", "--help"}, CommandLine::Command::Params},
                          Case{{"validate", "-h"}, CommandLine::Command::Validate}}) {
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.command, CommandLine::Command::Help) << c.arguments.back();
        EXPECT_EQ(line.helpTopic, c.topic) << c.arguments.front();
    }
    EXPECT_NE(tkhost::HelpText(CommandLine::Command::Render).find("--tail SECONDS"), std::string::npos);
    EXPECT_NE(tkhost::HelpText(CommandLine::Command::Render).find("--global-volume"), std::string::npos);
    // The help of one command must not list the options of another, so finding nothing is the
    // success here.
    EXPECT_EQ(tkhost::HelpText(CommandLine::Command::Validate).find("--tail"), std::string::npos);
    EXPECT_EQ(Parse({"--version"}).command, CommandLine::Command::Version);
    // The two literals are joined by the compiler, so TK_VERSION must be defined as a quoted
    // string.
    EXPECT_EQ(tkhost::VersionText(), "tkhost " TK_VERSION);
}

// The parameter is a whole command line, so a new bad case needs only a new row in the table.
class BadCommandLines : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLines, AreUsageErrors) { EXPECT_THROW(Parse(GetParam()), UsageError); }

// Many rows sit just past a limit: 0 and 65 channels, MIDI channel 17, a tail of 601 seconds, pad
// 3 where 0 to 2 are accepted elsewhere. Others drop one half of a NAME=VALUE pair. The value
// 1e300 is finite as a double but too large for a float, so a check made only before the
// conversion would miss it. The empty list stands for a call without a command.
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
                      std::vector<std::string>{"render", "--set", "01:Tuning"},
                      std::vector<std::string>{"render", "--set", "01:Tuning=loud"},
                      std::vector<std::string>{"render", "--midi", ""},
                      std::vector<std::string>{"render", "--tail", "601"},
                      std::vector<std::string>{"render", "--set", "-3=1"},
                      std::vector<std::string>{"params", "-o", "x.wav"},
                      std::vector<std::string>{"params", "--kit"}, std::vector<std::string>{"params", "--kit", ""},
                      std::vector<std::string>{"params", "--pad", "3=p.tkpp"},
                      std::vector<std::string>{"params", "--pad", "p.tkpp"},
                      std::vector<std::string>{"params", "--pad", "1="},
                      std::vector<std::string>{"params", "--save-pad", "-1=p.tkpp"},
                      std::vector<std::string>{"params", "--pad-name", "4=x"},
                      std::vector<std::string>{"render", "--midi-channel", "17"},
                      std::vector<std::string>{"render", "--global-volume", "inf"},
                      std::vector<std::string>{"render", "--global-volume", "1e300"}));

TEST(CommandLine, EditOptions)
{
    const CommandLine defaults = Parse({"edit"});
    ASSERT_EQ(defaults.command, CommandLine::Command::Edit);
    EXPECT_EQ(defaults.edit.audio, tkhost::AudioChoice::Auto);
    EXPECT_FALSE(defaults.edit.headless);
    EXPECT_FALSE(defaults.edit.carbon);
    EXPECT_FALSE(defaults.edit.control);
    EXPECT_FALSE(defaults.edit.quitAfterGiven);
    // The delay has a default although no screenshot was asked for; only typing --after without
    // --screenshot is refused.
    EXPECT_EQ(defaults.edit.screenshotAfter, 1.0);

    const CommandLine line =
        Parse({"edit", "--component", "/tmp/T.component", "--kit", "k.tkpl", "--set", "4=3", "--midi", "a.mid",
               "--audio", "none", "--headless", "--control", "--trace", "t.txt", "--screenshot", "s.png", "--after",
               "2.5", "--quit-after", "3", "--state-out", "state.plist", "--pad-name", "1=Snare"});
    EXPECT_EQ(line.edit.componentPath, "/tmp/T.component");
    EXPECT_EQ(line.editKit.kitPath, "k.tkpl");
    EXPECT_EQ(line.editKit.stateOutPath, "state.plist");
    ASSERT_EQ(line.editKit.padNames.size(), 1u);
    EXPECT_EQ(line.editKit.padNames[0].name, "Snare");
    ASSERT_EQ(line.editSettings.size(), 1u);
    EXPECT_EQ(line.editSettings[0].id, 4u);
    EXPECT_EQ(line.editSettings[0].value, 3.0f);
    EXPECT_EQ(line.edit.midiPath, "a.mid");
    EXPECT_EQ(line.edit.audio, tkhost::AudioChoice::None);
    EXPECT_TRUE(line.edit.headless);
    EXPECT_TRUE(line.edit.control);
    EXPECT_EQ(line.edit.tracePath, "t.txt");
    EXPECT_EQ(line.edit.screenshotPath, "s.png");
    EXPECT_EQ(line.edit.screenshotAfter, 2.5);
    EXPECT_TRUE(line.edit.quitAfterGiven);
    EXPECT_EQ(line.edit.quitAfter, 3.0);

    EXPECT_TRUE(Parse({"edit", "--carbon"}).edit.carbon);

    // A word that is not one of the fixed choices names a device. It is kept as text, so "2" stays
    // a string here and is not turned into an index.
    const CommandLine device = Parse({"edit", "--audio", "2"});
    EXPECT_EQ(device.edit.audio, tkhost::AudioChoice::Device);
    EXPECT_EQ(device.edit.audioDevice, "2");
    EXPECT_EQ(Parse({"devices"}).command, CommandLine::Command::Devices);
}

// The first row is wrong only through a missing companion: --after needs --screenshot. With the
// companion present, as in the fourth row, the delay must still be finite.
TEST(CommandLine, EditRefusesWhatItCannotUse)
{
    const std::vector<std::vector<std::string>> bad = {
        {"edit", "--after", "2"},                       // no --screenshot
        {"edit", "--quit-after", "-1"},
        {"edit", "--quit-after", "soon"},
        {"edit", "--screenshot", "s.png", "--after", "inf"},
        {"edit", "--audio", ""},
        {"edit", "--audio"},
        {"edit", "--trace", ""},
        {"edit", "--midi", ""},
        {"edit", "--rate", "48000"},                    // not an edit option
        {"edit", "--set", "5"},                         // no value
        {"devices", "--all"},
    };
    // The last argument labels a failure, which is enough to find the row in most cases.
    for (const auto& arguments : bad) EXPECT_THROW(Parse(arguments), UsageError) << arguments.back();
}

// The seed has its own flag, so a run without --seed can be told from one that was given a number.
TEST(CommandLine, ValidateOptions)
{
    const CommandLine plain = Parse({"validate"});
    ASSERT_EQ(plain.command, CommandLine::Command::Validate);
    EXPECT_FALSE(plain.validate.editorOnly);
    EXPECT_FALSE(plain.validate.quick);
    EXPECT_FALSE(plain.validate.seedGiven);

    const CommandLine line = Parse({"validate", "--editor", "--quick", "--seed", "20261218", "--component", "/tmp/T.component"});
    EXPECT_TRUE(line.validate.editorOnly);
    EXPECT_TRUE(line.validate.quick);
    EXPECT_TRUE(line.validate.seedGiven);
    EXPECT_EQ(line.validate.seed, 20261218u);
    EXPECT_EQ(line.validate.componentPath, "/tmp/T.component");
    // A switch takes no value, so text joined to it with an equals sign is refused rather than
    // ignored.
    EXPECT_THROW(Parse({"validate", "--editor=yes"}), UsageError);
}
