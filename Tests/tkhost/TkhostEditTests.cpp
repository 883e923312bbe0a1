// tkhost edit end to end, headless, with the stand-in editor in the instrument's
// resources and the null sink: the window takes the view's size; every control
// command answers; the trace holds what the editor sent and nothing the host did;
// --state-out writes a state that restores; the start-up lines say how it plays.
#include "EditSession.h"
#include "StandInEditor.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The frame of a rectangle of the view (from the bottom left) in window pixels from
// the top left, as the views command gives it.
std::string TopLeft(double x, double y, double width, double height)
{
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", x, kStandInHeight - y - height, width, height);
    return text;
}

std::string Program(const std::string& arguments)
{
    std::string output;
    FILE* pipe = popen((std::string(TKHOST_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    pclose(pipe);
    return output;
}

class TkhostEdit : public ::testing::Test {
protected:
    fs::path Scratch(const std::string& name) const
    {
        return StandInScratch() / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name);
    }
};

TEST_F(TkhostEdit, TheControlChannelDrivesTheEditorAndTheInstrument)
{
    const fs::path trace = Scratch("trace.txt");
    const fs::path state = Scratch("state.plist");
    const fs::path before = Scratch("before.png");
    // Kept among the test artifacts, to be looked at.
    const fs::path artifacts = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "tkhost";
    fs::create_directories(artifacts);
    const fs::path after = artifacts / "edit-stand-in-headless.png";
    EditSession edit({"--headless", "--control", "--audio", "none", "--trace", trace.string(), "--state-out",
                      state.string(), "--set", "4=3"});
    ASSERT_TRUE(edit.Started());

    // The views: the window's content is the editor's view, at its own size.
    const std::vector<std::string> views = edit.AskBlock("views");
    ASSERT_EQ(views.size(), 4u) << edit.ErrorOutput();
    EXPECT_EQ(views[0], "0 StandInEditorView " + TopLeft(0, 0, kStandInWidth, kStandInHeight) + " shown");
    EXPECT_EQ(views[1], "1 StandInPanel " + TopLeft(kStandInPanel[0], kStandInPanel[1], kStandInPanel[2], kStandInPanel[3]) +
                            " shown");
    EXPECT_EQ(views[2], "2 StandInTuningControl " +
                            TopLeft(kStandInPanel[0] + kStandInControl[0], kStandInPanel[1] + kStandInControl[1],
                                    kStandInControl[2], kStandInControl[3]) +
                            " shown param 4");
    EXPECT_EQ(views[3], "1 StandInPanel " +
                            TopLeft(kStandInHiddenPanel[0], kStandInHiddenPanel[1], kStandInHiddenPanel[2],
                                    kStandInHiddenPanel[3]) +
                            " hidden");

    // get: the value and its display string (Tuning +3 semitones, shown as percent
    // either side of the centre: (3 + 12) / 24 of the way, +25 %).
    EXPECT_EQ(edit.Ask("get 4"), "3 +25%");
    EXPECT_EQ(edit.Ask("get 297").rfind("1 ", 0), 0u) << "the velocity curve starts at 1";
    EXPECT_EQ(edit.Ask("get 999").rfind("error: parameter 999: ", 0), 0u);

    EXPECT_EQ(edit.Ask("shot " + before.string()), "ok");
    // set, as host automation: the stand-in hears the velocity curve and answers with
    // its control's sends.
    EXPECT_EQ(edit.Ask("set 297 5.5"), "ok");
    EXPECT_EQ(edit.Ask("get 297").rfind("5.5 ", 0), 0u);
    EXPECT_EQ(edit.Ask("wait 0.5"), "ok");
    EXPECT_EQ(edit.Ask("get 4"), "4 +33%") << "the stand-in's control sent the tuning one up";
    EXPECT_EQ(edit.Ask("shot " + after.string()), "ok");

    const std::vector<std::string> props = edit.AskBlock("props");
    EXPECT_EQ(props, (std::vector<std::string>{"kit Stand-in", "pad 0 untitled", "pad 1 untitled", "pad 2 untitled",
                                               "volume 1", "channel 0"}))
        << "the kit name the stand-in set";

    EXPECT_EQ(edit.Ask("note 0 100"), "ok");
    EXPECT_EQ(edit.Ask("note 3 100").rfind("error: note PAD VELOCITY", 0), 0u);
    EXPECT_EQ(edit.Ask("note 1 0").rfind("error: note PAD VELOCITY", 0), 0u);
    EXPECT_EQ(edit.Ask("set 4").rfind("error: set ID VALUE", 0), 0u);
    EXPECT_EQ(edit.Ask("set 4 nan").rfind("error: set ID VALUE", 0), 0u);
    EXPECT_EQ(edit.Ask("set 5000 1").rfind("error: set 5000: ", 0), 0u);
    EXPECT_EQ(edit.Ask("wait -1").rfind("error: wait SECONDS", 0), 0u);
    EXPECT_EQ(edit.Ask("shot"), "error: shot FILE (a PNG file to write)");
    EXPECT_EQ(edit.Ask("shot /no/such/folder/x.png"), "error: /no/such/folder/x.png: cannot be written");
    EXPECT_EQ(edit.Ask("dance").rfind("error: unknown command 'dance'", 0), 0u);
    // Several commands at once run one after the other, a wait holding the rest back.
    edit.Send("wait 0.2");
    edit.Send("get 4");
    EXPECT_EQ(edit.Line(), "ok");
    EXPECT_EQ(edit.Line(), "4 +33%");
    EXPECT_EQ(edit.Ask("quit"), "ok");
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();

    // The shots: the window's size, and the colour the velocity curve gave the view.
    const Picture first = ReadPicture(before, 5, 5);
    const Picture second = ReadPicture(after, 5, 5);
    EXPECT_EQ(first.width, static_cast<std::size_t>(kStandInWidth));
    EXPECT_EQ(first.height, static_cast<std::size_t>(kStandInHeight));
    EXPECT_LT(first.pixel.red, second.pixel.red) << "a curve of 5.5 is redder than 1";

    // The trace: the stand-in's begin, set, end and property, and none of the host's
    // own sets (the --set, the set and note commands).
    const std::vector<std::string> lines = FileLines(trace);
    std::vector<std::string> events;
    for (const std::string& line : lines) {
        std::vector<std::string> words = Words(line);
        ASSERT_GE(words.size(), 2u) << line;
        EXPECT_GE(std::stod(words[0]), 0.0) << "seconds first: " << line;
        words.erase(words.begin());
        std::string rest;
        for (const std::string& word : words) rest += (rest.empty() ? "" : " ") + word;
        events.push_back(rest);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"begin 4", "param 4 4", "end 4", "property 0x10040 KitName \"Stand-in\""}));

    // The state saved as the editor closed restores.
    EditSession restored({"--headless", "--control", "--audio", "none", "--state-in", state.string()}, "restored");
    EXPECT_EQ(restored.Ask("get 4"), "4 +33%") << restored.ErrorOutput();
    EXPECT_EQ(restored.Ask("get 297").rfind("5.5 ", 0), 0u);
    EXPECT_EQ(restored.AskBlock("props").front(), "kit Stand-in");
    EXPECT_EQ(restored.Finish(), 0) << "the end of the input ends the run";
}

TEST_F(TkhostEdit, StartUpSaysHowItPlaysAndTimedOptionsEndTheRun)
{
    const fs::path shot = Scratch("shot.png");
    EditSession edit({"--headless", "--audio", "none", "--screenshot", shot.string(), "--after", "0.2", "--quit-after",
                      "0.6"});
    // Without --control the start-up lines go to standard output.
    const std::string editor = edit.Line();
    const std::string audio = edit.Line();
    const std::string playing = edit.Line();
    EXPECT_EQ(editor, "editor: StandInEditorView 480x300 off screen (headless)");
    EXPECT_EQ(audio, "audio: null sink (paced by the clock), 512-frame blocks at 44100 Hz, latency 11.6 ms");
    EXPECT_EQ(playing.rfind("playing: the demo pattern in a loop of 8.727", 0), 0u) << playing << ": four bars at 110 BPM";
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    const Picture picture = ReadPicture(shot, 0, 0);
    EXPECT_EQ(picture.width, static_cast<std::size_t>(kStandInWidth));
    EXPECT_EQ(picture.height, static_cast<std::size_t>(kStandInHeight));
}

TEST_F(TkhostEdit, AnInterruptEndsTheRunWithItsSaves)
{
    const fs::path state = Scratch("state.plist");
    for (int number : {SIGINT, SIGTERM}) {
        fs::remove(state);
        EditSession edit({"--headless", "--control", "--audio", "none", "--state-out", state.string()});
        EXPECT_EQ(edit.Ask("get 4"), "0 0%") << "up and running";
        edit.Signal(number);
        EXPECT_EQ(edit.Line(), "(no answer)");
        EXPECT_EQ(edit.Finish(), 0) << number << ": " << edit.ErrorOutput();
        EXPECT_TRUE(fs::exists(state)) << number;
    }
}

TEST_F(TkhostEdit, AnInstrumentWithoutAnEditorIsNamedAndNothingRuns)
{
    // A copy of the instrument without an editor bundle in its resources names none.
    const fs::path bare = StandInScratch() / "Bare.component";
    fs::create_directories(bare / "Contents" / "x86_64-linux");
    fs::copy_file(StandInComponent() / "Contents" / "Info.plist", bare / "Contents" / "Info.plist",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(StandInComponent() / "Contents" / "x86_64-linux" / "Tarvokinelle.so",
                  bare / "Contents" / "x86_64-linux" / "Tarvokinelle.so", fs::copy_options::overwrite_existing);
    const std::string output = Program("edit --headless --audio none --component " + bare.string());
    EXPECT_NE(output.find("tkhost: the instrument names no Cocoa view"), std::string::npos) << output;
    const std::string trace = Program("edit --headless --audio none --trace /no/such/folder/t.txt --component " +
                                      StandInComponent().string());
    EXPECT_NE(trace.find("tkhost: --trace /no/such/folder/t.txt: cannot be written"), std::string::npos) << trace;
}

TEST(TkhostDevices, ListsTheSoundOutputsOrSaysThereAreNone)
{
    const std::string output = Program("devices");
    EXPECT_TRUE(output.rfind("index\tname\tinterface", 0) == 0 || output.rfind("no sound outputs", 0) == 0) << output;
}

} // namespace
