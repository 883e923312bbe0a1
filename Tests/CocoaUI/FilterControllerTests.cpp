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

class FilterTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        Load("Filter");
        table = TaVo_StdParamMapWrapper::allocInit();
        picture = Control<TaVo_FilterView>("filterView");
        ASSERT_NE(picture, nil);
    }
    void TearDown() override
    {
        NSRelease(table);
        SectionTest::TearDown();
    }
    TaVo_StdParamMapWrapper* table = nil;
    TaVo_FilterView* picture = nil;
};

TEST_F(FilterTest, EveryControlSendsToTheEditedPad)
{
    for (UInt32 pad = 0; pad < 3; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        ShowPad(pad);
        const UInt32 base = pad * 99;
        ParameterEvents events(unit, ParameterEvents::AllPads(65, 74));
        Choose(Control<TaVo_PopUpButton>("type"), "High Pass");
        EXPECT_EQ(events.Take(), (std::vector<ParameterEvents::Event>{Begin(base + 66), Value(base + 66), End(base + 66)}));
        EXPECT_EQ(Get(base + 66), 1.0f);
        EXPECT_EQ(picture->mode(), 1u) << "the high-pass curve";
        Choose(Control<TaVo_PopUpButton>("lfoModSource"), "Env2");
        EXPECT_EQ(events.Take(), (std::vector<ParameterEvents::Event>{Begin(base + 71), Value(base + 71), End(base + 71)}));
        EXPECT_EQ(Get(base + 71), 1.0f);

        const std::pair<const char*, UInt32> sliders[] = {{"cutoff", 68}, {"resonance", 69}};
        for (auto [outlet, index] : sliders) {
            auto* slider = Control<TaVo_BarSlider>(outlet);
            auto* field = Control<TaVo_NumberField>((std::string(outlet) + "Box").c_str());
            Drag(slider, NSMakePoint(8, 100), 0, -40);
            EXPECT_TRUE(IsOneGesture(events.Take(), base + index)) << outlet;
            EXPECT_FLOAT_EQ(Get(base + index), table->map(index, slider->floatValue())) << outlet;
            EXPECT_FLOAT_EQ(field->linearValue(), slider->floatValue());
            EXPECT_FLOAT_EQ(index == 68 ? picture->frequency() : picture->res(), slider->floatValue()) << "the picture";
            Drag(field, NSMakePoint(10, 7), 0, 14);
            EXPECT_TRUE(IsOneGesture(events.Take(), base + index)) << outlet << "Box";
            EXPECT_FLOAT_EQ(slider->floatValue(), field->linearValue());
            EXPECT_FLOAT_EQ(index == 68 ? picture->frequency() : picture->res(), field->linearValue());
        }
        auto* depth = Control<TaVo_TriangleSlider>("lfoModDepth");
        Drag(depth, NSMakePoint(8, 60), 0, 30);
        EXPECT_TRUE(IsOneGesture(events.Take(), base + 72));
        EXPECT_FLOAT_EQ(Get(base + 72), table->map(72, depth->floatValue()));
    }
}

TEST_F(FilterTest, ADragOnThePictureSendsTheCutoffThenTheResonanceAsTwoGestures)
{
    HostSets(68, 1000.0f);
    HostSets(69, 1.0f);
    Deliver();
    ParameterEvents events(unit, ParameterEvents::AllPads(65, 74));
    Drag(picture, NSMakePoint(60, 50), 60, 30);
    const auto heard = events.Take();
    ASSERT_GE(heard.size(), 8u);
    EXPECT_EQ(std::vector(heard.begin(), heard.begin() + 4),
              (std::vector<ParameterEvents::Event>{Begin(68), Value(68), Begin(69), Value(69)}));
    EXPECT_EQ(std::vector(heard.end() - 2, heard.end()), (std::vector<ParameterEvents::Event>{End(68), End(69)}));
    for (std::size_t i = 4; i + 2 < heard.size(); i += 2) {
        EXPECT_EQ(heard[i], Value(68));
        EXPECT_EQ(heard[i + 1], Value(69));
    }
    EXPECT_GT(picture->frequency(), table->unmap(68, 1000.0f)) << "right raises the cutoff";
    EXPECT_FLOAT_EQ(Get(68), table->map(68, picture->frequency()));
    EXPECT_FLOAT_EQ(Get(69), table->map(69, picture->res()));
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>("cutoff")->floatValue(), picture->frequency());
    EXPECT_FLOAT_EQ(Control<TaVo_NumberField>("resonanceBox")->linearValue(), picture->res());
}

TEST_F(FilterTest, ThePictureAndTheMenusFollowTheHost)
{
    HostSets(68, 440.0f);
    HostSets(69, 2.0f);
    HostSets(66, 1.0f);
    Deliver();
    EXPECT_FLOAT_EQ(picture->frequency(), table->unmap(68, 440.0f));
    EXPECT_FLOAT_EQ(picture->res(), table->unmap(69, 2.0f));
    EXPECT_EQ(picture->mode(), 1u);
    Shot("Filter-high-pass");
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
        HostSets(c.index, 0.5f);
        HostSets(c.index, c.value);
        Deliver();
        EXPECT_EQ(Control<TaVo_PopUpButton>(c.menu)->indexOfSelectedItem(), c.item);
        if (c.index == 66) EXPECT_EQ(picture->mode(), c.mode);
    }
}

} // namespace
