// The filter section on its page with the real instrument: every control sends to the
// edited pad with its gesture, a drag on the response picture sends the cutoff and the
// resonance as two gestures, and the picture follows the host.
#include "support/SectionTestSupport.h"

#include "TaVo_BarSlider.h"
#include "TaVo_FilterController.h"
#include "TaVo_FilterView.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_TriangleSlider.h"

#include <limits>

namespace {

// Runs the filter section's controls and its response picture against the instrument in both
// directions. User input goes from a control or a drag to a parameter, and the tests read back
// both the events sent and the value stored. Host input goes through HostSets, and Deliver must
// run before the controls and the picture are read. The picture holds slider positions while the
// parameters hold mapped values, so comparisons pass through standard->map or standard->unmap.
class FilterTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        Load("Filter");
        picture = Control<TaVo_FilterView>("filterView");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // picture without checking it again.
        ASSERT_NE(picture, nil);
    }
    TaVo_FilterView* picture = nil;
};

TEST_F(FilterTest, EveryControlSendsToTheEditedPad)
{
    for (UInt32 pad = 0; pad < 3; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        ShowPad(pad);
        // Parameter numbers repeat every 99: cutoff 68 is 167 on pad 1 and 266 on pad 2.
        // StandardValue takes the number without this base.
        const UInt32 base = pad * 99;
        ParameterEvents events(unit, ParameterEvents::AllPads(65, 74));
        ExpectChoice(events, "type", "High Pass", base + 66, 1.0f);
        EXPECT_EQ(picture->mode(), 1u) << "the high-pass curve";
        ExpectChoice(events, "lfoModSource", "Env2", base + 71, 1.0f);
        ExpectSliderAndField(events, "cutoff", "cutoffBox", base + 68, StandardValue(68));
        EXPECT_FLOAT_EQ(picture->frequency(), Control<NSControl>("cutoff")->floatValue()) << "the picture follows";
        ExpectSliderAndField(events, "resonance", "resonanceBox", base + 69, StandardValue(69));
        EXPECT_FLOAT_EQ(picture->res(), Control<NSControl>("resonance")->floatValue());
        ExpectSliderAndField(events, "lfoModDepth", nullptr, base + 72, StandardValue(72));
    }
}

TEST_F(FilterTest, ADragOnThePictureSendsTheCutoffThenTheResonanceAsTwoGestures)
{
    HostSets(68, 1000.0f);
    HostSets(69, 1.0f);
    Deliver();
    // Made after Deliver, so the two host settings above cannot be among the events heard.
    ParameterEvents events(unit, ParameterEvents::AllPads(65, 74));
    Drag(picture, NSMakePoint(60, 50), 60, 30);
    const auto heard = events.Take();
    // Four opening events, at least one further pair of values and two ends make 8; the iterator
    // ranges below rely on this minimum.
    ASSERT_GE(heard.size(), 8u);
    EXPECT_EQ(std::vector(heard.begin(), heard.begin() + 4),
              (std::vector<ParameterEvents::Event>{Begin(68), Value(68), Begin(69), Value(69)}));
    EXPECT_EQ(std::vector(heard.end() - 2, heard.end()), (std::vector<ParameterEvents::Event>{End(68), End(69)}));
    // Stops before the two End events: with 8 events only the pair at 4 and 5 is checked.
    for (std::size_t i = 4; i + 2 < heard.size(); i += 2) {
        EXPECT_EQ(heard[i], Value(68));
        EXPECT_EQ(heard[i + 1], Value(69));
    }
    EXPECT_GT(picture->frequency(), standard->unmap(68, 1000.0f)) << "right raises the cutoff";
    EXPECT_FLOAT_EQ(Get(68), standard->map(68, picture->frequency()));
    EXPECT_FLOAT_EQ(Get(69), standard->map(69, picture->res()));
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>("cutoff")->floatValue(), picture->frequency());
    EXPECT_FLOAT_EQ(Control<TaVo_NumberField>("resonanceBox")->linearValue(), picture->res());
}

TEST_F(FilterTest, ThePictureAndTheMenusFollowTheHost)
{
    HostSets(68, 440.0f);
    HostSets(69, 2.0f);
    HostSets(66, 1.0f);
    Deliver();
    EXPECT_FLOAT_EQ(picture->frequency(), standard->unmap(68, 440.0f));
    EXPECT_FLOAT_EQ(picture->res(), standard->unmap(69, 2.0f));
    EXPECT_EQ(picture->mode(), 1u);
    Shot("Filter-high-pass");
    // Out-of-range and NaN values must still select an existing item: 7 and 3 end on item 1, -1
    // and NaN on item 0.
    const struct {
        UInt32 index;
        float value;
        const char* menu;
        NSInteger item;
        UInt32 mode;
    } cases[] = {{66, 7.0f, "type", 1, 1}, {66, std::numeric_limits<float>::quiet_NaN(), "type", 0, 0},
                 {66, -1.0f, "type", 0, 0}, {71, 3.0f, "lfoModSource", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // No case uses 0.5, so the value set next is a change whatever the previous case left
        // behind.
        HostSets(c.index, 0.5f);
        HostSets(c.index, c.value);
        Deliver();
        EXPECT_EQ(Control<TaVo_PopUpButton>(c.menu)->indexOfSelectedItem(), c.item);
        if (c.index == 66) {
            EXPECT_EQ(picture->mode(), c.mode);
        }
    }
}

} // namespace
