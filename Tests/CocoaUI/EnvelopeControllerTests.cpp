// The envelope section on its page with the real instrument: every control sends to
// the selected envelope of the edited pad with its gesture, the segment editor's drags
// send what they changed, the host's changes show, the selectors switch envelopes.
#include "support/SectionTestSupport.h"

#include "TaVo_CheckButton.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_Env1Controller.h"
#include "TaVo_LineView.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_TriangleSlider.h"

#include <cmath>

namespace {

class EnvelopeTest : public SectionTest {
protected:
    void SetUp() override
    {
        SectionTest::SetUp();
        Load("Envelope");
        env = dynamic_cast<TaVo_Env1Controller*>(controller);
        ASSERT_NE(env, nil);
        segmentEditor = Control<TaVo_LineView>("envelopeView");
        ASSERT_NE(segmentEditor, nil);
    }
    // Where a press grabs point j of the segment editor: the view's grab rule, in its
    // own coordinates (the curve's box is the view inset by the handles' radius).
    NSPoint PointOfEditor(UInt32 j)
    {
        const double W = segmentEditor->bounds().size.width - 8, H = segmentEditor->bounds().size.height - 8;
        double x = 0;
        for (UInt32 k = 0; k < j; ++k) x += std::trunc(W * segmentEditor->timeForSegment(k) / segmentEditor->numSegments());
        if (segmentEditor->mode() == 2 && j == segmentEditor->numSegments()) x = W;
        return NSMakePoint(x, std::trunc(H * segmentEditor->valueForPoint(j)));
    }
    std::string Shown(const char* field) { return FieldText(field); }
    std::string DisplayOf(UInt32 index, float value) { return SectionTest::DisplayOf(standard, index, value, false); }

    TaVo_Env1Controller* env = nil;
    TaVo_LineView* segmentEditor = nil;
};

TEST_F(EnvelopeTest, EveryControlSendsToTheSelectedEnvelopeOfTheEditedPad)
{
    for (SInt32 envelope = 0; envelope < 3; ++envelope)
        for (UInt32 pad = 0; pad < 3; ++pad) {
            SCOPED_TRACE("envelope " + std::to_string(envelope) + ", pad " + std::to_string(pad));
            env->setSelectedEnv(envelope);
            ShowPad(pad);
            const UInt32 base = pad * 99 + 8 * static_cast<UInt32>(envelope);
            ParameterEvents events(unit, ParameterEvents::AllPads(14, 37));
            // The four fields: a drag up moves each value and sends it as one gesture.
            const char* fields[] = {"attackBox", "decayBox", "sustainBox", "releaseBox"};
            for (UInt32 k = 0; k < 4; ++k) {
                auto* field = Control<TaVo_NumberField>(fields[k]);
                Drag(field, NSMakePoint(10, 7), 0, 24);
                EXPECT_TRUE(IsOneGesture(events.Take(), base + 14 + k)) << fields[k];
                EXPECT_FLOAT_EQ(Get(base + 14 + k), standard->map(14 + 8 * envelope + k, field->linearValue())) << fields[k];
            }
            // The curve sliders: the attack's runs inverted.
            auto* attack = Control<TaVo_TriangleSlider>("attackCurve");
            Drag(attack, NSMakePoint(8, 100), 0, -30);
            EXPECT_TRUE(IsOneGesture(events.Take(), base + 18));
            EXPECT_FLOAT_EQ(Get(base + 18), standard->map(18, 1.0f - attack->floatValue()));
            auto* release = Control<TaVo_TriangleSlider>("releaseCurve");
            Drag(release, NSMakePoint(8, 40), 0, 30);
            EXPECT_TRUE(IsOneGesture(events.Take(), base + 19));
            EXPECT_FLOAT_EQ(Get(base + 19), standard->map(19, release->floatValue()));
            // The check boxes: begin, value and end in one step.
            for (auto [outlet, index] : {std::pair{"triggerMode", 20u}, std::pair{"expMode", 21u}}) {
                auto* box = Control<TaVo_CheckButton>(outlet);
                const NSInteger before = box->integerValue();
                user().click(CentreOf(box));
                EXPECT_EQ(events.Take(), OneStep(base + index)) << outlet;
                EXPECT_EQ(Get(base + index), static_cast<float>(1 - before)) << outlet;
            }
        }
}

TEST_F(EnvelopeTest, DraggingTheSustainPointSendsTheLevelThenTheDecayEachAsItsOwnGesture)
{
    // The editor's last edit was the attack's; the press must open the sustain's gestures.
    ParameterEvents events(unit, {14, 15, 16, 17});
    Drag(segmentEditor, PointOfEditor(2), 10, -15);
    const auto heard = events.Take();
    // Each step: the level, then the decay; the press opens both, the release closes both.
    ASSERT_GE(heard.size(), 8u);
    EXPECT_EQ(heard[0], Begin(16));
    EXPECT_EQ(heard[1], Value(16));
    EXPECT_EQ(heard[2], Begin(15));
    EXPECT_EQ(heard[3], Value(15));
    EXPECT_EQ(heard[heard.size() - 2], End(16));
    EXPECT_EQ(heard.back(), End(15));
    for (std::size_t i = 4; i + 2 < heard.size(); i += 2) {
        EXPECT_EQ(heard[i], Value(16));
        EXPECT_EQ(heard[i + 1], Value(15));
    }
    EXPECT_FLOAT_EQ(Get(16), standard->map(16, segmentEditor->valueForPoint(2)));
    EXPECT_FLOAT_EQ(Get(15), standard->map(15, segmentEditor->timeForSegment(1)));
    EXPECT_FLOAT_EQ(Control<TaVo_NumberField>("sustainBox")->linearValue(), segmentEditor->valueForPoint(2));
    EXPECT_FLOAT_EQ(Control<TaVo_NumberField>("decayBox")->linearValue(), segmentEditor->timeForSegment(1));
}

TEST_F(EnvelopeTest, DraggingThePitchEnvelopesFirstPointSendsItsAttackAndRatio)
{
    env->setSelectedEnv(2);
    ShowPad(1);
    ParameterEvents events(unit, ParameterEvents::AllPads(14, 37));
    Drag(segmentEditor, PointOfEditor(1), 20, -20);
    const auto values = ParameterEvents::ValuesOf(events.Take());
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values[0], 99u + 30) << "Env3 Attack Time";
    EXPECT_EQ(values[1], 99u + 31) << "Env3 Ratio";
    EXPECT_FLOAT_EQ(Get(99 + 31), standard->map(31, segmentEditor->valueForPoint(1)));
}

TEST_F(EnvelopeTest, TheCurveSlidersEndsSendTheTablesEndsAndBendTheCurve)
{
    auto* attack = Control<TaVo_TriangleSlider>("attackCurve");
    Drag(attack, NSMakePoint(8, 60), 0, -400);
    EXPECT_EQ(attack->floatValue(), 0.0f);
    EXPECT_FLOAT_EQ(Get(18), 4.0f) << "the slider's bottom is the table's maximum";
    EXPECT_FLOAT_EQ(segmentEditor->curveForSegment(0), 4.0f);
    Drag(attack, NSMakePoint(8, 60), 0, 400);
    EXPECT_FLOAT_EQ(Get(18), -4.0f);
    auto* release = Control<TaVo_TriangleSlider>("releaseCurve");
    Drag(release, NSMakePoint(8, 60), 0, 400);
    EXPECT_FLOAT_EQ(Get(19), 8.0f);
    EXPECT_FLOAT_EQ(segmentEditor->curveForSegment(1), 4.0f) << "half on each of the two segments";
    EXPECT_FLOAT_EQ(segmentEditor->curveForSegment(2), 4.0f);
}

TEST_F(EnvelopeTest, AHostsChangeShowsOnlyWhileItsEnvelopeIsSelected)
{
    env->setSelectedEnv(1);
    ShowPad(2);
    HostSets(198 + 14, 0.5f); // Env1 Attack Time of pad 3
    HostSets(198 + 24, 0.6f); // Env2 Sustain Level
    Deliver();
    EXPECT_EQ(Shown("sustainBox"), DisplayOf(24, 0.6f)) << "the selected envelope follows";
    EXPECT_FLOAT_EQ(segmentEditor->valueForPoint(2), standard->unmap(24, 0.6f));
    EXPECT_NE(Shown("attackBox"), DisplayOf(14, 0.5f)) << "Env1 is not shown";
    env->setSelectedEnv(0);
    EXPECT_EQ(Shown("attackBox"), DisplayOf(14, 0.5f));
    EXPECT_FLOAT_EQ(segmentEditor->timeForSegment(0), standard->unmap(14, 0.5f));
    // Another pad's change reaches no control.
    HostSets(14, 2.0f);
    Deliver();
    EXPECT_EQ(Shown("attackBox"), DisplayOf(14, 0.5f));
    // The curves and the boxes follow as well.
    HostSets(198 + 18, -2.0f);
    HostSets(198 + 21, 0.0f);
    Deliver();
    EXPECT_FLOAT_EQ(Control<TaVo_TriangleSlider>("attackCurve")->floatValue(), 1.0f - standard->unmap(18, -2.0f));
    EXPECT_FLOAT_EQ(segmentEditor->curveForSegment(0), -2.0f);
    EXPECT_EQ(Control<TaVo_CheckButton>("expMode")->integerValue(), 0);
}

TEST_F(EnvelopeTest, TheSelectorShowsThePitchEnvelopeWithItsOwnLayoutAndCaptions)
{
    Set(31, 0.25f); // Env3 Ratio of pad 1
    Choose(Control<TaVo_PopUpButton>("envSelector"), "Pitch Envelope");
    EXPECT_EQ(env->selectedEnv(), 2);
    EXPECT_EQ(segmentEditor->mode(), 2u);
    EXPECT_EQ(Control<TaVo_ControlLabel>("label2")->stringValue()->stdString(), "Ratio");
    EXPECT_EQ(Control<TaVo_ControlLabel>("label3")->stringValue()->stdString(), "Decay");
    EXPECT_EQ(Control<TaVo_ControlLabel>("label4")->stringValue()->stdString(), "Bend");
    EXPECT_EQ(Shown("decayBox"), DisplayOf(31, 0.25f)) << "the second field shows the ratio";
    EXPECT_FLOAT_EQ(segmentEditor->valueForPoint(1), standard->unmap(31, 0.25f));
    Shot("Envelope-pitch");
    // The main view's menu selects too, and the selector follows it.
    env->setSelectedEnv(1);
    EXPECT_EQ(Control<TaVo_PopUpButton>("envSelector")->indexOfSelectedItem(), 1);
    EXPECT_EQ(segmentEditor->mode(), 1u);
    EXPECT_EQ(Control<TaVo_ControlLabel>("label2")->stringValue()->stdString(), "Decay");
}

TEST_F(EnvelopeTest, AnEnvelopeOutsideTheThreeIsRefusedAndTheControlsKeepTheirEnvelope)
{
    env->setSelectedEnv(1);
    for (SInt32 wrong : {-1, 3, 1000}) {
        env->setSelectedEnv(wrong);
        EXPECT_EQ(env->selectedEnv(), 1) << wrong;
    }
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "no envelope 3"));
    ParameterEvents events(unit, ParameterEvents::AllPads(0, 98));
    Drag(Control<TaVo_NumberField>("attackBox"), NSMakePoint(10, 7), 0, 20);
    EXPECT_TRUE(IsOneGesture(events.Take(), 22)) << "Env2 Attack Time, nothing of another section";
    EXPECT_EQ(env->paramForSelectedEnv(14), 22u);
}

} // namespace
