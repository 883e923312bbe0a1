// tkhost edit with the instrument's own editor, headless and with the null sink: the
// window takes the editor's size, the views name the parameters their controls show,
// a set from the control channel moves the controls bound to it on screen, and the
// demo loop moves the meters.
#include "EditSession.h"

#include <set>

namespace {

// Checks a plug-in editor drawn off screen by comparing what a control channel reports with the
// pixels of saved pictures. Each test starts its own session, asks for the list of views, picks
// the controls it wants by class and bound parameter, and uses the rectangle in each view's line
// to compare just that part of two shots. The views must therefore be read before the comparisons,
// and the editor must keep its layout between the two.
constexpr int kEditorWidth = 1184;
constexpr int kEditorHeight = 712;

class TkhostEditor : public ::testing::Test {
protected:
    // The running test's name goes in front, so tests that use the same file name in the shared
    // scratch folder do not overwrite each other's pictures.
    fs::path Scratch(const std::string& name) const
    {
        return StandInScratch() / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name);
    }
    // Pictures meant to be looked at after the run go into the build tree. The name carries no
    // test prefix, so a second run replaces the picture of the first.
    static fs::path Artifact(const std::string& name)
    {
        const fs::path folder = fs::path(TK_BINARY_DIR) / "Tests" / "artifacts" / "tkhost";
        fs::create_directories(folder);
        return folder / name;
    }
};

// Takes a split line of the views answer, whose words 2 to 5 are x, y, width and height: "0
// Tarvokinelle_View 0 0 1184 712 shown" compares 1184 by 712 pixels from the corner 0, 0. A line
// with fewer words must not be passed.
long Differing(const fs::path& first, const fs::path& second, const std::vector<std::string>& view)
{
    return DifferingPixels(first, second, std::stoi(view[2]), std::stoi(view[3]), std::stoi(view[4]), std::stoi(view[5]));
}

TEST_F(TkhostEditor, TheEditorShowsAtItsSizeAndNamesTheParametersOfItsControls)
{
    EditSession edit({"--headless", "--control", "--audio", "none"}, "editor", RealComponent());
    ASSERT_TRUE(edit.Started());
    const std::vector<std::string> views = edit.AskBlock("views");
    ASSERT_FALSE(views.empty()) << edit.ErrorOutput();
    EXPECT_EQ(views.front(), "0 Tarvokinelle_View 0 0 " + std::to_string(kEditorWidth) + " " +
                                 std::to_string(kEditorHeight) + " shown");
    // The edited pad's tuning in the model bar and in pad 1's strip; each strip's own.
    std::multiset<long> tunings;
    // A multiset keeps duplicates, which a set would drop: the checks below count how many sliders
    // show the same parameter. Ids step by 99 from pad to pad, so 4, 103 and 202 are one setting
    // on three pads.
    for (const auto& slider : ViewsOfClass(views, "TaVo_BarSlider")) tunings.insert(BoundParameter(slider));
    EXPECT_EQ(tunings.count(4), 2u);
    EXPECT_EQ(tunings.count(99 + 4), 1u);
    EXPECT_EQ(tunings.count(198 + 4), 1u);
    EXPECT_EQ(tunings.count(8), 2u) << "the volume faders";
    const auto curve = ViewsOfClass(views, "TaVo_VelocityCurveView");
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(BoundParameter(curve[0]), 297);
    EXPECT_EQ(ViewsOfClass(views, "TaVo_Meter").size(), 4u) << "three pads and the master";
    EXPECT_EQ(edit.Ask("quit"), "ok");
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    EXPECT_NE(edit.ErrorOutput().find("editor: Tarvokinelle_View 1184x712 off screen (headless)"), std::string::npos)
        << edit.ErrorOutput();
}

TEST_F(TkhostEditor, ASetFromTheControlChannelMovesTheControlsBoundToIt)
{
    const fs::path before = Scratch("before.png");
    const fs::path after = Artifact("edit-editor-headless.png");
    EditSession edit({"--headless", "--control", "--audio", "none"}, "editor-set", RealComponent());
    const std::vector<std::string> views = edit.AskBlock("views");
    std::vector<std::vector<std::string>> tuning;
    for (const auto& slider : ViewsOfClass(views, "TaVo_BarSlider"))
        if (BoundParameter(slider) == 4) tuning.push_back(slider);
    ASSERT_EQ(tuning.size(), 2u) << edit.ErrorOutput();
    std::vector<std::string> otherPad;
    for (const auto& slider : ViewsOfClass(views, "TaVo_BarSlider"))
        if (BoundParameter(slider) == 99 + 4) otherPad = slider;
    // The slider of a pad that is not set is the control sample: it shows that the redraw is
    // confined to the bound controls.
    ASSERT_FALSE(otherPad.empty());

    EXPECT_EQ(edit.Ask("get 4"), "0 0%");
    EXPECT_EQ(edit.Ask("shot " + before.string()), "ok");
    EXPECT_EQ(edit.Ask("set 4 12"), "ok");
    EXPECT_EQ(edit.Ask("get 4"), "12 +100%");
    // The value answers at once, as the line above shows, but the picture needs time to be redrawn
    // before the second shot.
    EXPECT_EQ(edit.Ask("wait 0.4"), "ok");
    EXPECT_EQ(edit.Ask("shot " + after.string()), "ok");
    for (const auto& slider : tuning) EXPECT_GT(Differing(before, after, slider), 20) << "a tuning slider moved";
    EXPECT_EQ(Differing(before, after, otherPad), 0) << "pad 2's tuning stays";
    const Picture picture = ReadPicture(after, 0, 0);
    EXPECT_EQ(picture.width, static_cast<std::size_t>(kEditorWidth));
    EXPECT_EQ(picture.height, static_cast<std::size_t>(kEditorHeight));
    EXPECT_EQ(edit.Ask("quit"), "ok");
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
}

TEST_F(TkhostEditor, TheDemoLoopMovesTheMeters)
{
    EditSession edit({"--headless", "--control", "--audio", "none"}, "editor-meters", RealComponent());
    const std::vector<std::string> views = edit.AskBlock("views");
    const auto meters = ViewsOfClass(views, "TaVo_Meter");
    ASSERT_EQ(meters.size(), 4u) << edit.ErrorOutput();
    std::vector<fs::path> shots;
    for (int shot = 0; shot < 6; ++shot) {
        shots.push_back(Scratch("meters-" + std::to_string(shot) + ".png"));
        EXPECT_EQ(edit.Ask("wait 0.3"), "ok");
        EXPECT_EQ(edit.Ask("shot " + shots.back().string()), "ok");
    }
    EXPECT_EQ(edit.Ask("quit"), "ok");
    EXPECT_EQ(edit.Finish(), 0) << edit.ErrorOutput();
    // Every meter of a pad the pattern plays, and the master, moves from shot to shot.
    for (const auto& meter : meters) {
        long moves = 0;
        // Six shots give five neighbouring pairs; each pair that differs within the meter's
        // rectangle adds one. Two of five are enough, since a meter may rest between notes.
        for (std::size_t i = 1; i < shots.size(); ++i) moves += Differing(shots[i - 1], shots[i], meter) > 0;
        EXPECT_GE(moves, 2) << "the meter at " << meter[2] << "," << meter[3];
    }
}

} // namespace
