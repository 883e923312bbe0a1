// The main view with the real instrument and the real interface files, in a headless
// window: what every control shows after linking, what a host's changes show, the
// meters and pad flashes following rendered sound, the pages switching, the three pad
// strips each bound to its own pad, and the timer and listener stopping when the view
// leaves its window (and starting again in a new one). Pictures of the two pages go to
// Tests/artifacts/editor/.
#include "support/EditorFixture.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_ContainerViews.h"
#include "TaVo_GridSelector.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_Meter.h"
#include "TaVo_NumberField.h"
#include "TaVo_PadController.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_PowerButton.h"
#include "TaVo_PushButton.h"
#include "TaVo_SimpleSlider.h"
#include "TaVo_SoloButton.h"
#include "TaVo_Switch.h"
#include "TaVo_TargetButton.h"
#include "TaVo_TextField.h"
#include "TaVo_VelocityCurveView.h"

#include <AudioUnit/AUViewParameterBinding.h>

#include <Host/MidiScheduler.h>
#include <Host/OfflineRenderer.h>

#include <AppKit/TkEventDriver.h>

#include <limits>

namespace {

using namespace TarvokinelleProperty;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Unity gain on the volume law: the fader position 0.76 (its option-click reset).
constexpr float kUnityPosition = 0.76f;

std::string Text(NSString* text) { return text ? text->stdString() : "(nil)"; }

// The brightness of a window pixel (0 to 765).
int Brightness(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

class MainView : public EditorFixture {
protected:
    // Renders blocks of the instrument on this thread, the way a host's render thread
    // would, with no run loop between them.
    void Render(int blocks)
    {
        if (!renderer) {
            renderer = std::make_unique<Host::OfflineRenderer>(*instrument, scheduler, 512);
            ASSERT_EQ(renderer->Prepare(), noErr);
            renderer->SetRunsRunLoop(false);
        }
        for (int block = 0; block < blocks; ++block) ASSERT_EQ(renderer->RenderBlock(512), noErr);
    }
    void PlayPad(UInt32 note) { ASSERT_EQ(instrument->MIDIEvent(0x90, note, 127, 0), noErr); }

    Host::MidiScheduler scheduler;
    std::unique_ptr<Host::OfflineRenderer> renderer;
};

TEST_F(MainView, AfterLinkingEveryControlShowsTheInstrumentsValues)
{
    // The edited pad (pad 1, part 0).
    Set(0, 2);        // Model: the electro hi-hat
    Set(1, 40);       // MIDI Root Key
    Set(2, 30);       // MIDI Low Key
    Set(3, 50);       // MIDI High Key
    Set(4, 6);        // Tuning: a quarter of the way above the centre of -12...12
    Set(5, -0.5f);    // Pan: a quarter of the way from the left
    Set(7, 1);        // Mono/Poly Mode: polyphonic
    Set(8, 1.0f);     // Volume: unity
    Set(9, 0);        // Mute: silenced
    Set(10, 1);       // Solo
    Set(38, 1);       // LFO1 Switch
    Set(56, 1);       // Distortion Switch
    Set(65, 0);       // Filter Switch
    Set(297, 2);      // Velocity Curve: the middle of -2...6
    // The two other pads, each with its own values.
    Set(99 + 4, -12);
    Set(99 + 5, 1);
    Set(99 + 9, 0);
    Set(198 + 4, 12);
    Set(198 + 5, -1);
    Set(198 + 10, 1);
    SetKitName("Groove");
    SetPadName(0, "Kick");
    SetPadName(1, "Block");
    SetPadName(2, "Hat");
    SetProperty(kProperty_GlobalVolume, Float32{0.5f});
    SetProperty(kProperty_GlobalMIDIChannel, UInt32{5});

    OpenEditor();
    EXPECT_EQ(view->frame(), NSMakeRect(0, 0, 1184, 712)) << "the interface file's size";
    EXPECT_EQ(view->editedPad(), 0);
    EXPECT_EQ(view->editedModel(), 2);
    EXPECT_EQ(Control<NSBox>("modelsView")->contentView(), Control<NSView>("mElectroHiHatView"));
    EXPECT_EQ(Control<TaVo_PopUpButton>("modelListField")->indexOfSelectedItem(), 2);
    EXPECT_EQ(Text(Control<TaVo_PopUpButton>("modelListField")->titleOfSelectedItem()), "ElectroHiHat");
    EXPECT_EQ(Control<TaVo_MIDINoteField>("midiRootKey")->noteValue(), 40);
    EXPECT_EQ(Control<TaVo_MIDINoteField>("midiLowKey")->noteValue(), 30);
    EXPECT_EQ(Control<TaVo_MIDINoteField>("midiHighKey")->noteValue(), 50);
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>("tuning")->floatValue(), 0.75f);
    EXPECT_FLOAT_EQ(Control<TaVo_SimpleSlider>("pan")->floatValue(), 0.25f);
    EXPECT_NEAR(Control<TaVo_BarSlider>("volume")->floatValue(), kUnityPosition, 1e-4f);
    EXPECT_EQ(Control<TaVo_CheckButton>("polyphony")->integerValue(), 1);
    EXPECT_EQ(Control<TaVo_PowerButton>("mute")->integerValue(), 0);
    EXPECT_EQ(Control<TaVo_SoloButton>("solo")->integerValue(), 1);
    EXPECT_TRUE(Control<TaVo_PopUpButton>("lfoMenu")->toggleState()) << "LFO 1 is the LFO shown";
    EXPECT_TRUE(Control<TaVo_Switch>("effectsTabField")->getToggleForSegment(0));
    EXPECT_FALSE(Control<TaVo_Switch>("effectsTabField")->getToggleForSegment(1));
    EXPECT_FLOAT_EQ(Control<TaVo_VelocityCurveView>("velocityView")->floatValue(), 0.5f);
    EXPECT_EQ(Text(Control<TaVo_TextField>("kitName")->stringValue()), "Groove");
    EXPECT_EQ(Text(Control<TaVo_TextField>("editPartName")->stringValue()), "Kick");
    EXPECT_EQ(Control<TaVo_PopUpButton>("globalMIDIChannel")->indexOfSelectedItem(), 5);
    EXPECT_EQ(Control<TaVo_PopUpButton>("globalMIDIChannel")->numberOfItems(), 17) << "Omni and 1 to 16";
    // Half the gain is 20 log10(0.5) = -6.02 dB.
    EXPECT_NE(Text(Control<TaVo_NumberField>("globalVolume")->displayString()).find("-6.0"), std::string::npos)
        << Text(Control<TaVo_NumberField>("globalVolume")->displayString());

    // Each strip shows its own pad.
    const float tunings[] = {0.75f, 0.0f, 1.0f};
    const float pans[] = {0.25f, 1.0f, 0.0f};
    const NSInteger mutes[] = {0, 0, 1};
    const NSInteger solos[] = {1, 0, 1};
    const char* names[] = {"Kick", "Block", "Hat"};
    for (UInt32 pad = 0; pad < 3; ++pad) {
        SCOPED_TRACE(pad);
        EXPECT_FLOAT_EQ(StripControl<TaVo_BarSlider>(pad, "tuning")->floatValue(), tunings[pad]);
        EXPECT_FLOAT_EQ(StripControl<TaVo_SimpleSlider>(pad, "pan")->floatValue(), pans[pad]);
        EXPECT_EQ(StripControl<TaVo_CheckButton>(pad, "mute")->integerValue(), mutes[pad]);
        EXPECT_EQ(StripControl<TaVo_CheckButton>(pad, "solo")->integerValue(), solos[pad]);
        EXPECT_EQ(Text(StripControl<TaVo_TextField>(pad, "name")->stringValue()), names[pad]);
        EXPECT_EQ(Text(StripControl<TaVo_TargetButton>(pad, "edit")->label()), std::to_string(pad + 1));
        EXPECT_EQ(StripControl<TaVo_TargetButton>(pad, "edit")->targetOn(), pad == 0) << "the edited pad's mark";
        EXPECT_EQ(StripControl<TaVo_PopUpButton>(pad, "fileMenu")->numberOfItems(), 8) << "seven items and a separator";
        EXPECT_EQ(Text(view->padController(pad)->padName()), names[pad]);
    }
    EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "");

    const auto picture = EditorArtifact("editor-page.png");
    EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(picture.string())));
}

TEST_F(MainView, AHostsChangeShowsInTheControlsOfItsPad)
{
    OpenEditor();
    TaVo_BarSlider* tuning = Control<TaVo_BarSlider>("tuning");
    TaVo_SimpleSlider* pan = Control<TaVo_SimpleSlider>("pan");
    const float panBefore = pan->floatValue();

    // The edited pad's tuning: its slider and its strip's.
    Automate(4, 3);
    ASSERT_TRUE(RunLoopUntil([&] { return tuning->floatValue() == 0.625f; })) << tuning->floatValue();
    EXPECT_FLOAT_EQ(StripControl<TaVo_BarSlider>(0, "tuning")->floatValue(), 0.625f);
    EXPECT_FLOAT_EQ(StripControl<TaVo_BarSlider>(1, "tuning")->floatValue(), 0.5f) << "pad 2 keeps its own";
    // Pad 3's pan: its strip only.
    Automate(198 + 5, 0.5f);
    ASSERT_TRUE(RunLoopUntil([&] { return StripControl<TaVo_SimpleSlider>(2, "pan")->floatValue() == 0.75f; }));
    EXPECT_EQ(pan->floatValue(), panBefore);
    // The velocity curve, whatever pad is edited; the output switch changes nothing.
    Automate(297, -2);
    Automate(6, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return Control<TaVo_VelocityCurveView>("velocityView")->floatValue() == 0.0f; }));
    // The edited pad's model: the model page and the pop-up.
    Automate(0, 1);
    ASSERT_TRUE(RunLoopUntil([&] { return view->editedModel() == 1; }));
    EXPECT_EQ(Control<NSBox>("modelsView")->contentView(), Control<NSView>("mWoodDrumView"));
    EXPECT_EQ(Control<TaVo_PopUpButton>("modelListField")->indexOfSelectedItem(), 1);
    // Switches: mute, solo, polyphony, the LFO and effect lamps.
    Automate(9, 0);
    Automate(10, 1);
    Automate(7, 1);
    Automate(56, 1);
    Automate(65, 1);
    ASSERT_TRUE(RunLoopUntil([&] { return Control<TaVo_Switch>("effectsTabField")->getToggleForSegment(1); }));
    EXPECT_EQ(Control<TaVo_PowerButton>("mute")->integerValue(), 0);
    EXPECT_EQ(Control<TaVo_SoloButton>("solo")->integerValue(), 1);
    EXPECT_EQ(Control<TaVo_CheckButton>("polyphony")->integerValue(), 1);
    EXPECT_TRUE(Control<TaVo_Switch>("effectsTabField")->getToggleForSegment(0));

    // Properties: the kit name, the global volume and channel, the pad names of a kit.
    SetKitName("Night");
    SetProperty(kProperty_GlobalVolume, Float32{1.0f});
    SetProperty(kProperty_GlobalMIDIChannel, UInt32{16});
    ASSERT_TRUE(RunLoopUntil([&] { return Text(Control<TaVo_TextField>("kitName")->stringValue()) == "Night"; }));
    ASSERT_TRUE(RunLoopUntil([&] { return Control<TaVo_PopUpButton>("globalMIDIChannel")->indexOfSelectedItem() == 16; }));
    EXPECT_NEAR(Control<TaVo_NumberField>("globalVolume")->linearValue(), kUnityPosition, 1e-4f);
}

TEST_F(MainView, ValuesOutsideTheirRangeOrNotNumbersShowAsTheTableHoldsThem)
{
    OpenEditor();
    struct Case {
        UInt32 parameter;
        float value;
        const char* control;
        float shown;
    };
    // Tuning -12...12 (preset 0), Pan -1...1 (preset 0), Velocity Curve -2...6 (preset 2).
    const Case sliders[] = {{4, kNaN, "tuning", 0.5f},      {4, 100, "tuning", 1.0f},   {4, -1e30f, "tuning", 0.0f},
                            {5, kNaN, "pan", 0.5f},         {5, -7, "pan", 0.0f},       {297, kNaN, "velocityView", 0.5f},
                            {297, 1000, "velocityView", 1.0f}, {297, -9, "velocityView", 0.0f}};
    for (const Case& c : sliders) {
        view->refreshGUIControlWithParameter(c.parameter, c.value);
        EXPECT_FLOAT_EQ(Control<NSControl>(c.control)->floatValue(), c.shown) << c.parameter << " " << c.value;
    }
    // MIDI keys 0...127 (preset 36).
    view->refreshGUIControlWithParameter(1, 300);
    EXPECT_EQ(Control<TaVo_MIDINoteField>("midiRootKey")->noteValue(), 127);
    view->refreshGUIControlWithParameter(1, kNaN);
    EXPECT_EQ(Control<TaVo_MIDINoteField>("midiRootKey")->noteValue(), 36);
    // "Model" by the instrument's rule; not a number is the bass drum.
    const std::pair<float, SInt32> models[] = {{1.5f, 1}, {2, 2}, {7, 0}, {kNaN, 0}, {-3, 0}, {1, 1}};
    for (const auto& [value, model] : models) {
        view->refreshGUIControlWithParameter(0, value);
        EXPECT_EQ(view->editedModel(), model) << value;
        EXPECT_EQ(Control<TaVo_PopUpButton>("modelListField")->indexOfSelectedItem(), model) << value;
    }
    // Switches that are not numbers: their preset.
    view->refreshGUIControlWithParameter(9, kNaN); // Mute, preset 1: audible
    EXPECT_EQ(Control<TaVo_PowerButton>("mute")->integerValue(), 1);
    view->refreshGUIControlWithParameter(10, 1e9f); // Solo 0...1
    EXPECT_EQ(Control<TaVo_SoloButton>("solo")->integerValue(), 1);
}

TEST_F(MainView, MetersAndPadFlashesFollowTheRenderedSoundAndFallBack)
{
    OpenEditor();
    TaVo_PadTriggerButton* pad1 = StripControl<TaVo_PadTriggerButton>(0, "trigger");
    TaVo_PadTriggerButton* edited = Control<TaVo_PadTriggerButton>("trigger");
    const NSPoint padMiddle = pad1->convertPointToView(NSMakePoint(56, 56), nil);
    window->display();
    const int dark = Brightness(window->pixelAtPoint(padMiddle));

    // Pad 1 (note 36) plays: its strip's meter and the master meter rise, the others
    // stay silent; its pad button and the edited pad's flash. The poll the meter timer
    // makes is made here directly, before the run loop turns again: a busy machine that
    // late-fires two polls in one turn would otherwise show the flash come and go unseen.
    PlayPad(36);
    Render(20);
    ASSERT_EQ(instrument->MIDIEvent(0x80, 36, 0, 0), noErr);
    view->refreshMeterViaTimer(view->meterTimer());
    ASSERT_EQ(pad1->integerValue(), 1);
    window->display();
    EXPECT_GT(Brightness(window->pixelAtPoint(padMiddle)), dark + 30) << "the pad lights up";
    EXPECT_EQ(edited->integerValue(), 1) << "the edited pad is pad 1";
    EXPECT_EQ(StripControl<TaVo_PadTriggerButton>(1, "trigger")->integerValue(), 0);
    EXPECT_EQ(StripControl<TaVo_PadTriggerButton>(2, "trigger")->integerValue(), 0);
    TaVo_Meter* meter1 = StripControl<TaVo_Meter>(0, "meter");
    TaVo_Meter* master = Control<TaVo_Meter>("globalMeter");
    EXPECT_GT(meter1->amp1(), 0.05f);
    EXPECT_GT(master->amp1(), 0.05f);
    EXPECT_EQ(StripControl<TaVo_Meter>(1, "meter")->amp1(), 0.0f);
    EXPECT_EQ(StripControl<TaVo_Meter>(2, "meter")->amp2(), 0.0f);

    // From here on the editor's own timer polls: the flash goes out without a new note,
    // and the meters fall back.
    ASSERT_TRUE(RunLoopUntil([&] { return pad1->integerValue() == 0; }));
    RunLoopFor(0.25);
    window->display();
    EXPECT_LE(Brightness(window->pixelAtPoint(padMiddle)), dark + 3) << "the pad is dark again";

    // The sound ends: the meters fall back to nothing.
    Render(400);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((meter1->amp1() > 0 || master->amp1() > 0) && std::chrono::steady_clock::now() < end) {
        Render(2);
        RunLoopFor(0.02);
    }
    EXPECT_EQ(meter1->amp1(), 0.0f);
    EXPECT_EQ(master->amp1(), 0.0f);
}

// The meter timer redraws only what it changed (the meters, the pad buttons' flashes,
// the selector's): a tick in silence marks nothing, and after ticks that each redrew
// their own parts while the sound rose and fell, the window shows what a redraw of the
// whole window shows, pixel for pixel.
TEST_F(MainView, TheMeterTimersRedrawsShowWhatAWholeRedrawShows)
{
    OpenEditor();
    window->display();
    view->refreshMeterViaTimer(view->meterTimer());
    EXPECT_FALSE(window->viewsNeedDisplay()) << "a tick in silence redraws nothing";

    const NSSize size = window->contentView()->frame().size;
    const auto width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    auto pixels = [&] {
        std::vector<std::uint32_t> all;
        all.reserve(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) all.push_back(window->pixelAtPoint(NSMakePoint(x, y)));
        return all;
    };
    TaVo_PadTriggerButton* pad1 = StripControl<TaVo_PadTriggerButton>(0, "trigger");
    TaVo_Meter* meter1 = StripControl<TaVo_Meter>(0, "meter");
    bool sawFlash = false, sawLevel = false;
    for (int tick = 0; tick < 12; ++tick) {
        if (tick == 0 || tick == 5) {
            PlayPad(36);
            PlayPad(38);
        }
        Render(4);
        view->refreshMeterViaTimer(view->meterTimer());
        sawFlash = sawFlash || pad1->integerValue() == 1;
        sawLevel = sawLevel || meter1->amp1() > 0.05f;
        window->displayIfNeeded();
        if (tick != 3 && tick != 9) continue;
        const std::vector<std::uint32_t> drawnInParts = pixels();
        const auto picture = EditorArtifact("editor-meters-" + std::to_string(tick) + ".png");
        EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(picture.string())));
        window->display();
        const std::vector<std::uint32_t> drawnWhole = pixels();
        int differing = 0;
        for (std::size_t i = 0; i < drawnWhole.size(); ++i) {
            if (drawnInParts[i] == drawnWhole[i]) continue;
            if (++differing <= 5)
                ADD_FAILURE() << "tick " << tick << ": pixel (" << i % width << ", " << i / width << ") "
                              << std::hex << drawnInParts[i] << " redrawn whole " << drawnWhole[i];
        }
        EXPECT_EQ(differing, 0) << "tick " << tick;
    }
    EXPECT_TRUE(sawFlash);
    EXPECT_TRUE(sawLevel);
    ASSERT_EQ(instrument->MIDIEvent(0x80, 36, 0, 0), noErr);
    ASSERT_EQ(instrument->MIDIEvent(0x80, 38, 0, 0), noErr);
}

TEST_F(MainView, TheEditedPadsPagesSwitch)
{
    OpenEditor();
    NSBox* modulations = Control<NSBox>("modulationsView");
    NSBox* effects = Control<NSBox>("effectsView");
    NSBox* pages = Control<NSBox>("mEditorBox");
    EXPECT_EQ(modulations->contentView(), Control<NSView>("mEnv1View")) << "the envelopes first";
    EXPECT_EQ(effects->contentView(), Control<NSView>("mDistortionView")) << "the distortion first";
    view->selectModulationsTab(1);
    EXPECT_EQ(modulations->contentView(), Control<NSView>("mLFO1View"));
    view->selectEffectsTab(1);
    EXPECT_EQ(effects->contentView(), Control<NSView>("mFilterView"));
    view->selectModulationsTab(2);
    view->selectEffectsTab(-1);
    EXPECT_EQ(modulations->contentView(), Control<NSView>("mLFO1View")) << "no such tab: nothing";
    EXPECT_EQ(effects->contentView(), Control<NSView>("mFilterView"));
    // A page a box gave up is still there to come back.
    view->selectModulationsTab(0);
    view->selectEffectsTab(0);
    EXPECT_EQ(modulations->contentView(), Control<NSView>("mEnv1View"));
    EXPECT_EQ(effects->contentView(), Control<NSView>("mDistortionView"));
    for (int model : {1, 2, 0}) {
        view->selectModelsTab(model);
        const char* names[] = {"mBassDrumView", "mWoodDrumView", "mElectroHiHatView"};
        EXPECT_EQ(Control<NSBox>("modelsView")->contentView(), Control<NSView>(names[model]));
    }

    // The setup page from the toolbar's button, hiding the toolbar and the model bar.
    TkEventDriver user(window);
    NSView* setupButton = nil;
    for (NSView* control : Control<NSView>("toolbarRect")->subviewList())
        if (auto* button = dynamic_cast<TaVo_PushButton*>(control); button && Text(button->title()) == "Setup")
            setupButton = button;
    ASSERT_NE(setupButton, nil);
    user.click(user.pointIn(setupButton, NSMakePoint(20, 10)));
    EXPECT_EQ(pages->contentView(), Control<NSView>("mSetupView"));
    EXPECT_TRUE(Control<NSView>("toolbarRect")->isHidden());
    EXPECT_TRUE(Control<NSView>("modelbarRect")->isHidden());
    EXPECT_TRUE(Control<NSView>("mainLogo")->isHidden());
    window->display();
    const auto picture = EditorArtifact("setup-page.png");
    EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(picture.string())));
    // A click on the page's background brings the editor page back.
    user.click(NSMakePoint(40, 40));
    EXPECT_EQ(pages->contentView(), Control<NSView>("mEditorView"));
    EXPECT_FALSE(Control<NSView>("toolbarRect")->isHidden());
    EXPECT_FALSE(Control<NSView>("modelbarRect")->isHidden());
    // So does the setup page's Close button.
    view->openSetupView(nil);
    TaVo_PushButton* close = Control<TaVo_PushButton>("closeInfoView");
    EXPECT_EQ(Text(close->title()), "Close");
    user.click(user.pointIn(close, NSMakePoint(20, 10)));
    EXPECT_EQ(pages->contentView(), Control<NSView>("mEditorView"));
}

TEST_F(MainView, ThreePadStripsEachTalkToTheirOwnPad)
{
    OpenEditor();
    const float before[] = {Get(4), Get(99 + 4), Get(198 + 4)};
    // A drag on pad 2's tuning slider tunes pad 2 only.
    TkEventDriver user(window);
    TaVo_BarSlider* strip2 = StripControl<TaVo_BarSlider>(1, "tuning");
    const NSPoint start = user.pointIn(strip2, NSMakePoint(84, 9));
    user.moveTo(start);
    user.mouseDown(start);
    user.dragTo(NSMakePoint(start.x + 40, start.y));
    user.mouseUp(NSMakePoint(start.x + 40, start.y));
    EXPECT_GT(Get(99 + 4), before[1]);
    EXPECT_EQ(Get(4), before[0]);
    EXPECT_EQ(Get(198 + 4), before[2]);
    // Pad 1's strip: the edited pad, whose controls in the model bar follow it.
    TaVo_BarSlider* strip1 = StripControl<TaVo_BarSlider>(0, "volume");
    const NSPoint from = user.pointIn(strip1, NSMakePoint(84, 9));
    user.moveTo(from);
    user.mouseDown(from);
    user.dragTo(NSMakePoint(from.x - 50, from.y));
    user.mouseUp(NSMakePoint(from.x - 50, from.y));
    EXPECT_LT(Get(8), 1.0f);
    TaVo_BarSlider* edited = Control<TaVo_BarSlider>("volume");
    ASSERT_TRUE(RunLoopUntil([&] { return std::abs(edited->floatValue() - strip1->floatValue()) < 1e-4f; }))
        << edited->floatValue() << " " << strip1->floatValue();
    EXPECT_EQ(StripControl<TaVo_BarSlider>(1, "volume")->floatValue(), StripControl<TaVo_BarSlider>(2, "volume")->floatValue())
        << "the other pads' levels stay where they were";
}

TEST_F(MainView, ThePadSelectorNamesThePadUnderThePointer)
{
    SetPadName(0, "Kick");
    SetPadName(2, "Hat");
    OpenEditor();
    TaVo_GridSelector* selector = Control<TaVo_GridSelector>("partSelector");
    TaVo_TextField* name = Control<TaVo_TextField>("editPartName");
    ASSERT_EQ(selector->numColumns(), 3);
    TkEventDriver user(window);
    const NSRect bounds = selector->bounds();
    // The third cell (the selector counts its rows down from the top).
    user.moveTo(user.pointIn(selector, NSMakePoint(bounds.size.width * 5 / 6, bounds.size.height / 2)));
    EXPECT_EQ(Text(name->stringValue()), "Hat");
    user.moveTo(NSMakePoint(5, 5));
    EXPECT_EQ(Text(name->stringValue()), "Kick") << "back to the edited pad's name";
    EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "");
}

TEST_F(MainView, ViewsNameTheParametersTheyShow)
{
    OpenEditor();
    struct Case {
        const char* control;
        SInt64 identifier;
    };
    const Case own[] = {{"modelListField", 0}, {"midiRootKey", 1}, {"midiLowKey", 2}, {"midiHighKey", 3},
                        {"tuning", 4},         {"pan", 5},         {"polyphony", 7},  {"volume", 8},
                        {"mute", 9},           {"solo", 10},       {"velocityView", 297}};
    for (const Case& c : own) EXPECT_EQ(view->parameterIDForView(Control<NSView>(c.control)), c.identifier) << c.control;
    const Case strip[] = {{"tuning", 4}, {"pan", 5}, {"volume", 8}, {"mute", 9}, {"solo", 10}};
    for (UInt32 pad = 0; pad < 3; ++pad)
        for (const Case& c : strip)
            EXPECT_EQ(view->parameterIDForView(StripControl<NSView>(pad, c.control)), pad * 99 + c.identifier) << c.control;
    for (const char* none : {"kitName", "globalMeter", "toolbarRect", "partSelector"})
        EXPECT_EQ(view->parameterIDForView(Control<NSView>(none)), -1) << none;
    EXPECT_EQ(view->parameterIDForView(view), -1);
    EXPECT_EQ(view->parameterIDForView(nil), -1);
    // Through the call a host makes.
    EXPECT_EQ(AUViewParameterIDForView(view, Control<NSView>("tuning")), 4);
}

TEST_F(MainView, LeavingTheWindowStopsTheTimerAndListenerAndANewWindowStartsThemAgain)
{
    OpenEditor();
    EXPECT_NE(view->meterTimer(), nil);
    EXPECT_TRUE(view->isListening());
    const std::size_t shown = AudioToolboxPlatform::LiveListenerCount();
    window->setContentView(nil);
    EXPECT_EQ(view->meterTimer(), nil);
    EXPECT_FALSE(view->isListening());
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), shown - 1) << "the view's own listener";

    // Changes made while it is out of a window show when it enters another.
    Set(4, -12);
    SetKitName("Later");
    NSWindow* other = MakeWindow(view->frame().size);
    other->setContentView(view);
    EXPECT_NE(view->meterTimer(), nil);
    EXPECT_TRUE(view->isListening());
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>("tuning")->floatValue(), 0.0f);
    EXPECT_EQ(Text(Control<TaVo_TextField>("kitName")->stringValue()), "Later");
    Automate(4, 12);
    ASSERT_TRUE(RunLoopUntil([&] { return Control<TaVo_BarSlider>("tuning")->floatValue() == 1.0f; }));

    // Out of its superview: stopped as well.
    NSView* holder = NSView::alloc()->initWithFrame(view->frame());
    holder->addSubview(view);
    EXPECT_EQ(view->meterTimer(), nil) << "it left the other window";
    view->removeFromSuperview();
    EXPECT_EQ(view->meterTimer(), nil);
    EXPECT_FALSE(view->isListening());
    holder->release();
    other->release();
}

TEST_F(MainView, AfterTheWindowClosesTheInstrumentCanBeClosedBeforeTheView)
{
    OpenEditor();
    // A window released when it closes lets the view go.
    window->setReleasedWhenClosed(YES);
    window->close();
    window = nil;
    EXPECT_EQ(view->meterTimer(), nil);
    EXPECT_FALSE(view->isListening());
    // The host closes the instrument, then lets the view go; the run loop turns on
    // between, with whatever was queued for the view.
    const std::size_t withInstrument = AudioToolboxPlatform::LiveListenerCount();
    instrument.reset();
    const std::size_t instrumentsOwn = withInstrument - AudioToolboxPlatform::LiveListenerCount();
    RunLoopFor(0.2);
    CloseEditor();
    RunLoopFor(0.1);
    pool.reset();
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), liveListeners - instrumentsOwn)
        << "the controllers' listeners went with the view";
    EXPECT_EQ(NSPlatform::LiveObjectCount(), liveObjects);
    pool.emplace();
}

TEST_F(MainView, ReleasingAViewThatWasNeverShownStopsItsTimer)
{
    factory = Tarvokinelle_ViewFactory::allocInit();
    {
        NSAutoreleaseScope scope;
        ASSERT_NE(AUCocoaUIBaseViewForAudioUnit(factory, unit, NSMakeSize(0, 0)), nil);
    }
    // The autoreleased view is gone with its scope, though its timer was running.
    RunLoopFor(0.15);
}

TEST_F(MainView, ASecondLinkReplacesTheTimerAndBuildsTheStripsOnce)
{
    OpenEditor();
    NSTimer* first = NSRetain(view->meterTimer());
    NSView* strip = StripControl<NSView>(1, "standardView");
    ASSERT_NE(strip, nil);
    pool.reset();
    const NSUInteger objects = NSPlatform::LiveObjectCount();
    pool.emplace();
    Set(99 + 4, 12);
    view->setAU(unit);
    EXPECT_FALSE(first->isValid()) << "the first timer stopped";
    EXPECT_TRUE(view->meterTimer()->isValid());
    EXPECT_EQ(StripControl<NSView>(1, "standardView"), strip) << "the same strip";
    EXPECT_TRUE(view->padController(1)->hasStrip());
    EXPECT_FLOAT_EQ(StripControl<TaVo_BarSlider>(1, "tuning")->floatValue(), 1.0f) << "linked again, refreshed";
    first->release();
    pool.reset();
    EXPECT_EQ(NSPlatform::LiveObjectCount(), objects) << "nothing made twice";
    pool.emplace();
    EXPECT_FALSE(LoggedLine(NSPlatform::TakeLogMessages(), "made already"));
}

TEST_F(MainView, AFailedReadIsReportedAndTheRefreshGoesOn)
{
    Set(5, -0.5f);
    Set(8, 1.0f);
    UnitWithAFailingRead failing(unit, 4); // the edited pad's tuning
    OpenEditor(failing.Unit());
    const std::string log = LogText(NSPlatform::TakeLogMessages());
    EXPECT_NE(log.find("[Tarvokinelle_View refreshGUIWithCurEditPart] GetParameter()"), std::string::npos) << log;
    EXPECT_NE(log.find("[RK_PadController refreshGUI] GetParameter()"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(Control<TaVo_SimpleSlider>("pan")->floatValue(), 0.25f) << "the values after it still show";
    EXPECT_NEAR(Control<TaVo_BarSlider>("volume")->floatValue(), kUnityPosition, 1e-4f);
    EXPECT_FLOAT_EQ(StripControl<TaVo_SimpleSlider>(0, "pan")->floatValue(), 0.25f);
    CloseEditor();
}

// The factory with the real interface file.
class RealFactory : public EditorFixture {};

TEST_F(RealFactory, AnySizeAskedForGivesAViewOfTheFilesSize)
{
    factory = Tarvokinelle_ViewFactory::allocInit();
    for (NSSize size : {NSMakeSize(0, 0), NSMakeSize(100, 50), NSMakeSize(5000, 3000)}) {
        NSView* made = AUCocoaUIBaseViewForAudioUnit(factory, unit, size);
        ASSERT_NE(made, nil);
        EXPECT_EQ(made->frame(), NSMakeRect(0, 0, 1184, 712));
        EXPECT_NE(dynamic_cast<Tarvokinelle_View*>(made), nil);
        made->removeFromSuperview();
    }
    EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "") << "the file loads without a complaint";
}

TEST_F(RealFactory, TwoViewsOfOneInstrumentBothFollowIt)
{
    OpenEditor();
    Tarvokinelle_View* second = dynamic_cast<Tarvokinelle_View*>(
        NSRetain(AUCocoaUIBaseViewForAudioUnit(factory, unit, NSMakeSize(0, 0))));
    ASSERT_NE(second, nil);
    NSWindow* secondWindow = MakeWindow(second->frame().size);
    secondWindow->setContentView(second);
    Automate(4, -6);
    ASSERT_TRUE(RunLoopUntil([&] {
        return Control<TaVo_BarSlider>("tuning")->floatValue() == 0.25f &&
               Outlet<TaVo_BarSlider>(second, "tuning")->floatValue() == 0.25f;
    }));
    EXPECT_NE(Outlet<NSView>(second, "tuning"), Control<NSView>("tuning")) << "two editors, each its own";
    secondWindow->setContentView(nil);
    secondWindow->release();
    second->release();
}

} // namespace
