// The distortion section on its page with the real instrument: every control sends to
// the edited pad with its gesture, the tone captions follow the algorithm, and a mode
// or an algorithm past the menus shows as their nearest item.
#include "support/SectionTestSupport.h"

#include "TaVo_BarSlider.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_DistortionController.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"

#include <limits>

namespace {

class DistortionTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        Load("Distortion");
    }
    std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (const char* outlet : {"param1Name", "param2Name", "param3Name"})
            captions.push_back(Control<TaVo_ControlLabel>(outlet)->stringValue()->stdString());
        return captions;
    }
};

TEST_F(DistortionTest, EveryControlSendsToTheEditedPad)
{
    for (UInt32 pad = 0; pad < 3; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        ShowPad(pad);
        const UInt32 base = pad * 99;
        ParameterEvents events(unit, ParameterEvents::AllPads(56, 64));
        ExpectChoice(events, "filterMode", "BRF", base + 58, 4.0f);
        ExpectChoice(events, "algorithm", "Decimate", base + 60, 1.0f);
        EXPECT_EQ(Captions(), (std::vector<std::string>{"Rate", "Bits", "Noise"}));
        const std::pair<const char*, UInt32> sliders[] = {
            {"filterCutoff", 59}, {"param1", 61}, {"param2", 62}, {"param3", 63}, {"mix", 64}};
        for (auto [outlet, index] : sliders)
            ExpectSliderAndField(events, outlet, (std::string(outlet) + "Box").c_str(), base + index, StandardValue(index));
    }
}

TEST_F(DistortionTest, TheHostsValuesShowAndTheCaptionsFollowTheAlgorithm)
{
    Choose(Control<TaVo_PopUpButton>("algorithm"), "Decimate");
    HostSets(60, 0.0f); // a kit load writes the algorithm
    HostSets(59, 5000.0f);
    Deliver();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Asym", "Pusher", "Damp"}));
    EXPECT_EQ(Control<TaVo_PopUpButton>("algorithm")->indexOfSelectedItem(), 0);
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>("filterCutoff")->floatValue(), standard->unmap(59, 5000.0f));
    for (const char* outlet : {"param1", "param2", "param3"}) EXPECT_TRUE(Control<TaVo_BarSlider>(outlet)->isEnabled());
}

TEST_F(DistortionTest, AModeOrAnAlgorithmPastTheMenusShowsAsTheirNearestItem)
{
    const struct {
        UInt32 index;
        float value;
        const char* menu;
        NSInteger item;
    } cases[] = {
        {60, 4.0f, "algorithm", 1},       // the "Bit Crush" preset's value
        {60, -3.0f, "algorithm", 0},
        {60, std::numeric_limits<float>::quiet_NaN(), "algorithm", 0},
        {60, 1e30f, "algorithm", 1},
        {58, 5.0f, "filterMode", 4},      // in the table's range, past the menu's
        {58, std::numeric_limits<float>::infinity(), "filterMode", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.value));
        HostSets(c.index, 2.0f); // something else first, so that the case's value is a change
        HostSets(c.index, c.value);
        Deliver();
        EXPECT_EQ(Control<TaVo_PopUpButton>(c.menu)->indexOfSelectedItem(), c.item);
    }
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Rate", "Bits", "Noise"}));
}

} // namespace
