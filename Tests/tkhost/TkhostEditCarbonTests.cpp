// tkhost edit --carbon end to end, headless, with the stand-in editor and the null sink:
// the start-up line names the view component and its panel; show, hide and close act on
// the host window and the panel follows; views and shot see the panel; the editor in it
// hears the instrument, what it sends reaches the trace, and its meter moves while the
// demo loops; close ends the run with its saves; the failures
// name their reason and exit 1; without --carbon the host-window commands are refused.
#include "CarbonLayout.h"
#include "StandInEditor.h"

#include <array>
#include <cstdio>
#include <set>

namespace {

struct Finished {
    int status = -1;
    std::string output; // standard output and standard error
};

Finished Program(const std::string& arguments)
{
    Finished run;
    FILE* pipe = popen((std::string(TKHOST_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The lit pixels of the stand-in's meter in a shot of the panel.
int MeterLitPixels(const fs::path& shot)
{
    CGContextRef image = CGBitmapContextCreateWithPNGFile(shot.c_str());
    if (!image) return -1;
    int lit = 0;
    // The middle row of the meter, counted from the bottom as the context does.
    const auto row = static_cast<std::size_t>(kStandInMeter[1] + kStandInMeter[3] / 2);
    for (auto x = static_cast<std::size_t>(kStandInMeter[0]); x < kStandInMeter[0] + kStandInMeter[2]; ++x)
        if (CGBitmapContextGetPixel(image, x, row).green == kStandInMeterLitGreen) ++lit;
    CGContextRelease(image);
    return lit;
}

class TkhostEditCarbon : public ::testing::Test {
protected:
    CarbonEnvironment environment;
};

TEST_F(TkhostEditCarbon, ThePanelFollowsTheHostWindowItsEditorMovesAndCloseEndsTheRun)
{
    const fs::path state = StandInScratch() / "carbon-state.plist";
    const fs::path trace = StandInScratch() / "carbon-trace.txt";
    EditSession edit({"--carbon", "--headless", "--control", "--audio", "none", "--set", "4=3", "--trace",
                      trace.string(), "--state-out", state.string()},
                     "carbon");
    ASSERT_TRUE(edit.Started());
    // Shown from the start; a show changes nothing.
    EXPECT_EQ(edit.Ask("show"), "host window shown, panel shown") << edit.ErrorOutput();
    const std::string started = edit.ErrorOutput();
    EXPECT_NE(started.find("editor: StandInEditorView 480x300 in the floating panel of " +
                           (CarbonLayout::Shared().components / "TarvokinelleCarbon.component").string() +
                           " beside its host window, off screen (headless)\n"),
              std::string::npos)
        << started;

    // The views are the panel's: the editor's view fills it.
    const std::vector<std::string> views = edit.AskBlock("views");
    ASSERT_EQ(views.size(), 4u) << edit.ErrorOutput();
    EXPECT_EQ(views[0], "0 StandInEditorView 0 0 480 300 shown");
    EXPECT_EQ(views[2].rfind("2 StandInTuningControl ", 0), 0u);
    EXPECT_NE(views[2].find(" param 4"), std::string::npos);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(edit.Ask("hide"), "host window hidden, panel hidden") << round;
        EXPECT_EQ(edit.AskBlock("views").size(), 4u) << "the hidden panel keeps the editor";
        EXPECT_EQ(edit.Ask("show"), "host window shown, panel shown") << round;
    }
    EXPECT_EQ(edit.Ask("get 4"), "3 +25%") << "the instrument behind the panel";
    // The editor in the panel listens: it hears the velocity curve and answers with
    // its control's sends (the tuning one up), which the trace records as the editor's.
    EXPECT_EQ(edit.Ask("set 297 5.5"), "ok");
    std::string tuning;
    for (int tries = 0; tries < 200 && tuning != "4 +33%"; ++tries) {
        tuning = edit.Ask("get 4");
        if (tuning != "4 +33%") {
            ASSERT_EQ(edit.Ask("wait 0.05"), "ok");
        }
    }
    EXPECT_EQ(tuning, "4 +33%");

    // The editor's timer polls the meters while the demo loops: shots of the panel
    // show its meter at more than one level. A guard on the tries, not on the time.
    const fs::path artifacts = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "tkhost";
    fs::create_directories(artifacts);
    std::set<int> levels;
    for (int tries = 0; tries < 300 && levels.size() < 2; ++tries) {
        const fs::path shot = StandInScratch() / ("carbon-meter-" + std::to_string(tries % 2) + ".png");
        ASSERT_EQ(edit.Ask("shot " + shot.string()), "ok");
        levels.insert(MeterLitPixels(shot));
        ASSERT_EQ(edit.Ask("wait 0.05"), "ok");
    }
    EXPECT_GE(levels.size(), 2u) << "the meter never moved";
    EXPECT_GT(*levels.rbegin(), 0) << "the meter never lit";
    EXPECT_EQ(edit.Ask("shot " + (artifacts / "edit-carbon-stand-in-headless.png").string()), "ok");

    EXPECT_EQ(edit.Ask("close"), "ok");
    EXPECT_EQ(edit.Line(), "(no answer)") << "nothing runs after the close";
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    EXPECT_TRUE(fs::exists(state)) << "saved as the editor closed";
    EXPECT_EQ(TracedEvents(trace), (std::vector<std::string>{"begin 4", "param 4", "end 4", "property 0x10040"}))
        << "the editor's sends, none of the host's";
}

TEST_F(TkhostEditCarbon, WithoutControlTheStartUpLinesGoOutAndQuitAfterEndsTheRun)
{
    EditSession edit({"--carbon", "--headless", "--audio", "none", "--quit-after", "0.3"}, "carbon-timed");
    EXPECT_EQ(edit.Line().rfind("editor: StandInEditorView 480x300 in the floating panel of ", 0), 0u);
    EXPECT_EQ(edit.Line().rfind("audio: null sink", 0), 0u);
    EXPECT_EQ(edit.Line().rfind("playing: the demo pattern", 0), 0u);
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
}

struct FailedRun {
    const char* name;
    bool bareInstrument;     // without an editor anywhere
    bool emptyComponentPath; // TK_COMPONENT_PATH names a folder without the view component
    bool headless;           // otherwise on an X display that cannot be reached
    const char* message;
    const char* logged;      // a line before it; null: none to look for
};

void PrintTo(const FailedRun& c, std::ostream* os) { *os << c.name; }

class FailedCarbonRuns : public TkhostEditCarbon, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(FailedCarbonRuns, NameTheReasonAndExit1)
{
    const FailedRun& c = GetParam();
    const CarbonLayout& layout = CarbonLayout::Shared();
    if (c.emptyComponentPath) environment.Set("TK_COMPONENT_PATH", layout.empty.c_str());
    if (!c.headless) environment.Set("DISPLAY", "");
    const fs::path component = c.bareInstrument ? layout.bareInstrument : StandInComponent();
    const Finished run = Program(std::string("edit --carbon --audio none --quit-after 5") +
                                 (c.headless ? " --headless" : "") + " --component " + component.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    if (c.logged) {
        EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.output.find("editor: "), std::string::npos) << "nothing ran: " << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    TkhostEditCarbon, FailedCarbonRuns,
    ::testing::Values(
        FailedRun{"TheViewComponentFindsNoEditor", true, false, true,
                  "TarvokinelleCarbon.component could not create its view: kAudioUnitErr_FailedInitialization (-10875) "
                  "(its reason is logged above)\n",
                  "Tarvokinelle: gui bundle could not be located for Carbon GUI."},
        FailedRun{"NoFolderHoldsTheViewComponent", true, true, true,
                  "tkhost: no bundle in the component folders lists the view component auvw tkpc Pldv (looked in ",
                  nullptr},
        FailedRun{"NoXDisplay", false, false, false,
                  "tkhost: no X display to show the editor on (set DISPLAY, or use --headless)\n", nullptr}),
    [](const ::testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.name); });

TEST_F(TkhostEditCarbon, WithoutCarbonThereIsNoHostWindowToAct)
{
    EditSession edit({"--headless", "--control", "--audio", "none"}, "plain");
    for (const char* command : {"show", "hide", "close"})
        EXPECT_EQ(edit.Ask(command), std::string("error: ") + command + " acts on the host window of --carbon");
    EXPECT_EQ(edit.AskBlock("views").size(), 4u) << "the plain window's views, as before";
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
}

} // namespace
