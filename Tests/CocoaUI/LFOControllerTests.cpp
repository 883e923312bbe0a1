// The LFO section on its page with the real instrument: every control sends to the
// selected LFO of the edited pad, the frequency travels as base times multiplier and
// comes back split, only the menu's multipliers are used, the host's changes show
// and the selectors switch LFOs.
#include "support/SectionTestSupport.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_LFO1Controller.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_Switch.h"
#include "TaVo_WaveShapeView.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FrequencyMultiplier, MenuItemsAndMultipliersMapBothWays)
{
    // An item outside 0 to 3, such as the -1 or the 7 here, must give 1, so that the frequency
    // passes through unscaled.
    const std::pair<SInt32, float> items[] = {{0, 4.0f}, {1, 2.0f}, {2, 1.0f}, {3, 0.5f}, {-1, 1.0f}, {7, 1.0f}};
    for (auto [item, multiplier] : items) EXPECT_EQ(getFrequencyMultiplierFromIndex(item), multiplier) << item;
    // Fractions above 1 are cut, not rounded: 2.7 counts as 2 and 4.9 as 4. A 3 must read as "x4",
    // because that is what the held scalar parameter returns. Below 1 only an exact 0.5 matches,
    // so 0.51 falls to "x1" like zero, negatives, infinities and 1e30.
    const std::pair<float, SInt32> multipliers[] = {{4.0f, 0}, {4.9f, 0}, {3.0f, 0}, {3.9f, 0}, {2.0f, 1},
                                                    {2.7f, 1}, {1.0f, 2}, {0.5f, 3}, {0.51f, 2}, {0.0f, 2},
                                                    {-2.0f, 2}, {kNaN, 2}, {kInf, 2}, {-kInf, 2}, {1e30f, 2}};
    for (auto [multiplier, item] : multipliers)
        EXPECT_EQ(getIndexFromFrequencyMultiplier(multiplier), item) << multiplier;
}

class LFOTest : public SectionTest {
protected:
    void SetUp() override
    {
        // The base set-up and Load come first, because the cast needs the controller they provide.
        // A controller of another type stops the test here, before lfo is used.
        SectionTest::SetUp();
        Load("LFO");
        lfo = dynamic_cast<TaVo_LFO1Controller*>(controller);
        ASSERT_NE(lfo, nil);
    }
    // Builds the expected field text through the same table the tests map with, so no number
    // format is written out here. The position and the frequency are separate arguments because
    // under a multiplier they differ.
    std::string HertzString(float linear, float hertz)
    {
        CFStringRef s = nullptr;
        standard->createDisplayString(&s, linear, hertz, 7);
        // The text is copied out before the release on the next line; the string is the caller's
        // to release.
        std::string text = NSBridgeToNS(s)->stdString();
        CFRelease(s);
        return text;
    }
    std::string FrequencyShown() { return Control<TaVo_NumberField>("frequencyBox")->displayString()->stdString(); }
    void SelectLFO2ByHand()
    {
        auto* selector = Control<TaVo_Switch>("lfoSelector");
        const NSRect b = selector->bounds();
        // Three quarters of the width is the middle of the right half, where the second of two
        // equal segments lies.
        user().click(user().pointIn(selector, NSMakePoint(b.size.width * 0.75, b.size.height / 2)));
    }

    TaVo_LFO1Controller* lfo = nil;
};

TEST_F(LFOTest, EveryControlSendsToTheSelectedLFOOfTheEditedPad)
{
    for (SInt32 which = 0; which < 2; ++which)
        for (UInt32 pad = 0; pad < 3; ++pad) {
            SCOPED_TRACE("LFO " + std::to_string(which + 1) + ", pad " + std::to_string(pad));
            lfo->setSelectedLFO(which);
            ShowPad(pad);
            // Each pad's parameters start 99 after the last pad's, and LFO 2's lie 9 after LFO
            // 1's. For pad 2 and LFO 2 the base is 198 + 9 = 207, so its frequency is 207 + 41 =
            // 248.
            const UInt32 base = pad * 99 + 9 * static_cast<UInt32>(which);
            // Recording starts after the LFO and the pad are chosen, and it watches both LFOs'
            // numbers on the pads, so a change sent to the wrong one would show up in the lists
            // below.
            ParameterEvents events(unit, ParameterEvents::AllPads(38, 55));

            ExpectChoice(events, "shape", "Saw Down", base + 39, 4.0f);
            EXPECT_EQ(Control<TaVo_WaveShapeView>("waveView")->waveShape(), 4u);

            Choose(Control<TaVo_PopUpButton>("freqMode"), "x0.5");
            // One choice makes two complete gestures, the multiplier first and then the frequency,
            // since the frequency parameter holds the product and changes with it.
            EXPECT_EQ(events.Take(), (std::vector<ParameterEvents::Event>{Begin(base + 40), Value(base + 40), End(base + 40),
                                                                          Begin(base + 41), Value(base + 41), End(base + 41)}));
            EXPECT_EQ(Get(base + 40), 0.5f);

            auto* slider = Control<TaVo_BarSlider>("frequency");
            Drag(slider, NSMakePoint(8, 20), 0, 40);
            EXPECT_TRUE(IsOneGesture(events.Take(), base + 41));
            // The multiplier 0.5 chosen above is still in force, so the value sent is half of what
            // the slider's position maps to. Number 41 serves as the table entry for every pad and
            // both LFOs.
            EXPECT_FLOAT_EQ(Get(base + 41), standard->map(41, slider->floatValue()) * 0.5f) << "base times multiplier";
            auto* field = Control<TaVo_NumberField>("frequencyBox");
            Drag(field, NSMakePoint(10, 7), 0, -16);
            EXPECT_TRUE(IsOneGesture(events.Take(), base + 41));
            EXPECT_FLOAT_EQ(slider->floatValue(), field->linearValue()) << "the slider follows the field";
            EXPECT_FLOAT_EQ(Get(base + 41), standard->map(41, field->linearValue()) * 0.5f);

            // The envelope shape is checked for LFO 1 only and the retrigger box for LFO 2 only,
            // as each is hidden while the other LFO is selected.
            if (which == 0) {
                ExpectSliderAndField(events, "envShape", "envShapeBox", base + 45, StandardValue(45));
            } else {
                auto* box = Control<TaVo_CheckButton>("retrigger");
                // The state is read first because the click toggles it: the value sent is 1 minus
                // the old one.
                const NSInteger before = box->integerValue();
                user().click(CentreOf(box));
                EXPECT_EQ(events.Take(), OneStep(base + 46));
                EXPECT_EQ(Get(base + 46), static_cast<float>(1 - before));
            }
        }
}

TEST_F(LFOTest, AMultiplierScalesTheBaseAndTheFieldShowsTheProductWhileTheSliderStays)
{
    HostSets(40, 1.0f);
    HostSets(41, 3.0f);
    Deliver();
    auto* slider = Control<TaVo_BarSlider>("frequency");
    const float at3Hz = standard->unmap(41, 3.0f);
    EXPECT_FLOAT_EQ(slider->floatValue(), at3Hz);
    Choose(Control<TaVo_PopUpButton>("freqMode"), "x2");
    EXPECT_EQ(Get(40), 2.0f);
    EXPECT_NEAR(Get(41), 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(slider->floatValue(), at3Hz);
    // The field is given the slider's position but the product in hertz, so it must read as 6 Hz
    // while the slider stays at 3.
    EXPECT_EQ(FrequencyShown(), HertzString(at3Hz, Get(41)));
    // From the host: 6 Hz under the multiplier 2 is the slider's 3 Hz.
    HostSets(41, 7.0f);
    // Passing through 7 makes this 6 a change of value, since the menu choice above already left
    // the parameter there.
    HostSets(41, 6.0f);
    Deliver();
    EXPECT_FLOAT_EQ(slider->floatValue(), at3Hz);
}

// "x4" makes products past the table's own range of the frequency (20 Hz) and of the
// scalar (3). The instrument plays them held to those ends, so they are sent held, and
// they come back as what plays: x4 over a base of 5 Hz.
TEST_F(LFOTest, TheLargestMultiplierIsSentHeldToItsRangesAndShownAsWhatPlays)
{
    HostSets(41, 10.0f);
    Deliver();
    Choose(Control<TaVo_PopUpButton>("freqMode"), "x4");
    EXPECT_EQ(Get(40), 3.0f);
    EXPECT_NEAR(Get(41), 20.0f, 1e-3f);
    // Leaving the pad and returning makes the controls read the instrument again: the held scalar
    // 3 means "x4", and 20 / 4 gives the base of 5 Hz.
    ShowPad(1);
    ShowPad(0);
    EXPECT_EQ(Control<TaVo_PopUpButton>("freqMode")->indexOfSelectedItem(), 0) << "x4";
    EXPECT_NEAR(Control<TaVo_BarSlider>("frequency")->floatValue(), standard->unmap(41, 5.0f), 1e-5f);
    // The slider under x4 never sends past the range either.
    Control<TaVo_BarSlider>("frequency")->setFloatValue(1.0f);
    // The action is called directly in place of a drag; at the top of the slider the product would
    // be 20 * 4 = 80 Hz.
    lfo->frequency(Control<TaVo_BarSlider>("frequency"));
    EXPECT_NEAR(Get(41), 20.0f, 1e-3f);
}

TEST_F(LFOTest, OnlyTheMenusMultipliersAreUsedAndABadScalarCountsAsOne)
{
    // The divisor is the menu's multiplier, not the raw scalar: 2.7 divides by 2, and 3 divides by
    // 4.
    const struct {
        float scalar;
        NSInteger item;
        float divisor;
    } cases[] = {{2.7f, 1, 2.0f}, {0.5f, 3, 0.5f}, {3.0f, 0, 4.0f}, {0.0f, 2, 1.0f},
                 {-4.0f, 2, 1.0f}, {kNaN, 2, 1.0f}, {kInf, 2, 1.0f}, {1e30f, 2, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scalar);
        Set(40, c.scalar);
        Set(41, 2.0f);
        ShowPad(0);
        EXPECT_EQ(Control<TaVo_PopUpButton>("freqMode")->indexOfSelectedItem(), c.item);
        EXPECT_EQ(lfo->multiplierOf(0), getFrequencyMultiplierFromIndex(static_cast<SInt32>(c.item)));
        const float position = Control<TaVo_BarSlider>("frequency")->floatValue();
        EXPECT_TRUE(std::isfinite(position));
        // With the frequency at 2 Hz, a scalar of 3 gives a base of 2 / 4 = 0.5 Hz. The clamp
        // keeps the expected position on the slider when a base lies outside the table's range.
        EXPECT_NEAR(position, std::clamp(standard->unmap(41, 2.0f / c.divisor), 0.0f, 1.0f), 1e-6f);
        EXPECT_EQ(FrequencyShown().find("nan"), std::string::npos);
        EXPECT_EQ(FrequencyShown().find("inf"), std::string::npos);
    }
}

TEST_F(LFOTest, LinkingReadsEachLFOsMultiplierAndBase)
{
    // This controller loads no interface, and it is linked only after the values are set, so what
    // it reports was read by linkAU.
    TaVo_LFO1Controller* fresh = TaVo_LFO1Controller::allocInit();
    Set(40, 2.0f);
    Set(41, 6.0f);
    Set(49, 0.5f);
    Set(50, 1.0f);
    fresh->linkAU(unit);
    EXPECT_EQ(fresh->multiplierOf(0), 2.0f);
    EXPECT_NEAR(fresh->linearFrequencyOf(0), standard->unmap(41, 3.0f), 1e-6f);
    EXPECT_EQ(fresh->multiplierOf(1), 0.5f);
    // LFO 2's multiplier and frequency are 40 + 9 and 41 + 9, and 1 Hz under 0.5 is a base of 2
    // Hz.
    EXPECT_NEAR(fresh->linearFrequencyOf(1), standard->unmap(50, 2.0f), 1e-6f);
    fresh->release();
}

TEST_F(LFOTest, EachLFOShowsItsOwnControlsAndIgnoresTheOthersChangesUntilSelected)
{
    auto* retrigger = Control<TaVo_CheckButton>("retrigger");
    EXPECT_TRUE(retrigger->isHidden());
    EXPECT_FALSE(Control<TaVo_BarSlider>("envShape")->isHidden());
    EXPECT_EQ(retrigger->buttonLabel()->stdString(), "Note-on Sync");
    HostSets(48, 2.0f); // LFO2 Shape
    Deliver();
    // The host changed LFO 2 while LFO 1 was shown, so the menu must not take the value.
    EXPECT_NE(Control<TaVo_PopUpButton>("shape")->indexOfSelectedItem(), 2);
    SelectLFO2ByHand();
    EXPECT_EQ(lfo->selectedLFO(), 1);
    // No Deliver comes between the click and this check: switching must itself bring up the shape
    // set earlier.
    EXPECT_EQ(Control<TaVo_PopUpButton>("shape")->indexOfSelectedItem(), 2);
    EXPECT_EQ(Control<TaVo_WaveShapeView>("waveView")->waveShape(), 2u);
    EXPECT_FALSE(retrigger->isHidden());
    for (const char* outlet : {"envShape", "envShapeBox", "envShapeLabel"})
        EXPECT_TRUE(Control<NSView>(outlet)->isHidden()) << outlet;
    Shot("LFO-2");
    // The picture follows the host too.
    HostSets(48, 5.0f);
    Deliver();
    EXPECT_EQ(Control<TaVo_WaveShapeView>("waveView")->waveShape(), 5u);
    // A shape past the menu shows as its last.
    HostSets(48, 9.0f);
    Deliver();
    EXPECT_EQ(Control<TaVo_PopUpButton>("shape")->indexOfSelectedItem(), 5);
    // The main view's menu selects as well; the selector follows it.
    lfo->setSelectedLFO(0);
    EXPECT_EQ(Control<TaVo_Switch>("lfoSelector")->selectedSegment(), 0u);
    EXPECT_TRUE(retrigger->isHidden());
}

TEST_F(LFOTest, AnLFOOutsideTheTwoIsRefusedAndTheSwitchIndexStaysTheSelectedLFOs)
{
    // LFO 2 is selected first, so that a wrong index falling back to 0 would be noticed.
    lfo->setSelectedLFO(1);
    for (SInt32 wrong : {-1, 2, 99}) {
        lfo->setSelectedLFO(wrong);
        EXPECT_EQ(lfo->selectedLFO(), 1) << wrong;
    }
    // 38 + 9 = 47, the switch of the LFO still selected after the refusals.
    EXPECT_EQ(lfo->paramForSelectedLFO(38), 47u) << "the main view switches LFO2";
    // The 2 in the message is the refused index as passed, counted from zero.
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "no LFO 2"));
}

} // namespace
