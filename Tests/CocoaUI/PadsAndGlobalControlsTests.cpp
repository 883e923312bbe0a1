// The editor's pads, names and global controls with the real instrument and the real
// interface files, in a headless window, driven as a user drives them (clicks, drags,
// keys and wheel steps through the window): each strip's controls against its own
// pad's parameters, auditions with their note-offs, pads dragged onto pads, names
// ended with Return, Tab or a click elsewhere, the pad selector, the key zone, the
// velocity curve, the model choice and the kit-wide properties.
#include "support/EditorFixture.h"
#include "support/InterfaceFileCheck.h"

#include "TaVo_BarSlider.h"
#include "TaVo_CheckButton.h"
#include "TaVo_Env1Controller.h"
#include "TaVo_GridSelector.h"
#include "TaVo_LFO1Controller.h"
#include "TaVo_MIDINoteField.h"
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

#include <AppKit/NSPasteboard.h>
#include <AppKit/NSWorkspace.h>
#include <AppKit/TkEventDriver.h>

namespace {

using namespace TarvokinelleProperty;
using Notes = std::vector<std::string>;

std::string Text(NSString* text) { return text ? text->stdString() : "(nil)"; }

// Key codes of the toolkit's keyboard (the platform's virtual key codes).
constexpr unsigned short kReturnKey = 36;
constexpr unsigned short kTabKey = 48;

class PadsAndGlobalControls : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // What lives for the process once made is counted as there before: the
        // pasteboards, and what the toolkit makes at the first click into a text field.
        const NSUInteger before = NSPlatform::LiveObjectCount();
        NSPasteboard::pasteboardWithName(NSDragPboard);
        NSPasteboard::generalPasteboard();
        NSWorkspace::sharedWorkspace();
        {
            NSAutoreleaseScope scratch;
            NSWindow* first = MakeWindow(NSMakeSize(200, 40));
            auto* field = static_cast<NSTextField*>(NSTextField::alloc()->initWithFrame(NSMakeRect(10, 10, 150, 20)));
            first->contentView()->addSubview(field);
            field->release();
            first->makeKeyAndOrderFront(nil);
            TkEventDriver(first).click(TkEventDriver(first).pointIn(field, NSMakePoint(5, 5)));
            first->makeFirstResponder(nil);
            first->close();
            first->release();
        }
        liveObjects += NSPlatform::LiveObjectCount() - before;
    }
    void TearDown() override
    {
        // What a drag or a test left on them goes.
        NSPasteboard::pasteboardWithName(NSDragPboard)->declareTypes(NSArray::array(), nil);
        NSPasteboard::generalPasteboard()->declareTypes(NSArray::array(), nil);
        EditorFixture::TearDown();
    }
    // The editor on a unit record that writes down the note triggers it is sent.
    void OpenRecordingEditor()
    {
        recorder.emplace(unit);
        OpenEditor(recorder->Unit());
        UnitRecordingNoteTriggers::Take();
    }
    // Host automation on the unit the editor was given, heard by its listeners.
    void AutomateRecorded(AudioUnitParameterID id, float value)
    {
        const AudioUnitParameter parameter{recorder->Unit(), id, kAudioUnitScope_Global, 0};
        ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, value, 0), noErr) << id;
    }
    NSPoint In(NSView* shown, double x, double y) { return TkEventDriver(window).pointIn(shown, NSMakePoint(x, y)); }
    NSPoint Middle(NSView* shown)
    {
        return In(shown, shown->bounds().size.width / 2, shown->bounds().size.height / 2);
    }
    void Click(NSView* shown, NSUInteger modifiers = 0) { TkEventDriver(window).click(Middle(shown), modifiers); }
    // A control set as a user leaves it, then its action sent as the control sends it.
    static void Act(NSControl* control) { control->sendAction(control->action(), control->target()); }
    // Queued to run after the press, inside the drag's modal session.
    void Queue(NSEventType type, NSPoint point, NSUInteger modifiers = 0)
    {
        NSApp->postEvent(NSEvent::mouseEventWithType(type, point, modifiers, 5.0, window->windowNumber(), nil, 0, 1, 1),
                         NO);
    }
    // The pad button of a strip dragged onto another strip's.
    void DragPad(UInt32 from, UInt32 onto, NSUInteger modifiers = 0)
    {
        NSView* source = StripControl<NSView>(from, "trigger");
        NSView* target = StripControl<NSView>(onto, "trigger");
        Queue(NSLeftMouseDragged, Middle(target), modifiers);
        Queue(NSLeftMouseUp, Middle(target), modifiers);
        TkEventDriver user(window);
        user.mouseDown(In(source, 50, 60), modifiers);
        user.dragTo(In(source, 50, 20), modifiers); // 40 points: the drag starts
    }

    // Unit records outlive the editor, which the fixture closes.
    std::optional<UnitRecordingNoteTriggers> recorder;
    std::optional<UnitWithAFailingCall> refusing;
};

TEST_F(PadsAndGlobalControls, EachStripsSlidersSetTheirOwnPad)
{
    OpenEditor();
    // Tuning -12...12 and pan -1...1 are linear; 0.76 is unity gain on the volume law.
    struct Case {
        const char* control;
        UInt32 index;
        float position;
        float value;
    };
    const Case cases[] = {{"tuning", 4, 0.75f, 6.0f}, {"tuning", 4, 0.0f, -12.0f}, {"pan", 5, 0.25f, -0.5f},
                          {"pan", 5, 1.0f, 1.0f},     {"volume", 8, 0.0f, 0.0f},     {"volume", 8, 0.76f, 1.0f}};
    for (UInt32 pad = 0; pad < 3; ++pad)
        for (const Case& each : cases) {
            SCOPED_TRACE(std::to_string(pad) + " " + each.control);
            auto* slider = StripControl<TaVo_BaseControl>(pad, each.control);
            ASSERT_NE(slider, nil);
            float before[3];
            for (UInt32 other = 0; other < 3; ++other) before[other] = Get(other * 99 + each.index);
            slider->setFloatValue(each.position);
            Act(slider);
            EXPECT_NEAR(Get(pad * 99 + each.index), each.value, 1e-3f);
            for (UInt32 other = 0; other < 3; ++other)
                if (other != pad) {
                    EXPECT_EQ(Get(other * 99 + each.index), before[other]) << "pad " << other << " unchanged";
                }
        }
}

TEST_F(PadsAndGlobalControls, AMovedSliderNamesItselfOnThePadButton)
{
    SetPadName(1, "Wood Block");
    OpenEditor();
    auto* tuning = StripControl<TaVo_BarSlider>(1, "tuning");
    tuning->setFloatValue(0.75f);
    Act(tuning);
    auto* volume = Control<TaVo_BarSlider>("volume");
    volume->setFloatValue(0.5f);
    Act(volume);
    window->display();
    const auto picture = EditorArtifact("pad-help-labels.png");
    EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(picture.string())));
    // An audition clears the text.
    Click(StripControl<NSView>(1, "trigger"));
    window->display();
    const auto cleared = EditorArtifact("pad-help-labels-cleared.png");
    EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString(cleared.string())));
}

TEST_F(PadsAndGlobalControls, MuteAndSoloFlipFromTheBoxesAndFromModifierClicksOnThePad)
{
    OpenEditor();
    // Pad 2's strip. "Mute" 1 is sounding, "Solo" 0 not soloed (the defaults).
    ASSERT_EQ(Get(99 + 9), 1);
    ASSERT_EQ(Get(99 + 10), 0);
    NSView* pad = StripControl<NSView>(1, "trigger");
    Click(StripControl<NSView>(1, "mute"));
    EXPECT_EQ(Get(99 + 9), 0) << "silenced";
    EXPECT_EQ(StripControl<TaVo_CheckButton>(1, "mute")->integerValue(), 0);
    Click(pad, NSShiftKeyMask);
    EXPECT_EQ(Get(99 + 9), 1) << "a shift-click is the mute box";
    EXPECT_EQ(StripControl<TaVo_CheckButton>(1, "mute")->integerValue(), 1);
    Click(StripControl<NSView>(1, "solo"));
    EXPECT_EQ(Get(99 + 10), 1);
    Click(pad, NSCommandKeyMask);
    EXPECT_EQ(Get(99 + 10), 0) << "a command-click is the solo box";
    EXPECT_EQ(StripControl<TaVo_CheckButton>(1, "solo")->integerValue(), 0);
    for (UInt32 other : {0u, 2u}) {
        EXPECT_EQ(Get(other * 99 + 9), 1);
        EXPECT_EQ(Get(other * 99 + 10), 0);
    }
    // The edited pad's switches in the model bar (pad 1).
    Click(Control<NSView>("mute"));
    EXPECT_EQ(Get(9), 0);
    Click(Control<NSView>("solo"));
    EXPECT_EQ(Get(10), 1);
    Click(Control<NSView>("polyphony"));
    EXPECT_EQ(Get(7), Control<TaVo_CheckButton>("polyphony")->integerValue());
    // The model bar's pad button takes the strips' modifier clicks for the edited pad;
    // shift-option means nothing on either button, and neither raises.
    NSView* edited = Control<NSView>("trigger");
    Click(edited, NSShiftKeyMask);
    EXPECT_EQ(Get(9), 1) << "a shift-click on the edited pad's button is its mute box";
    EXPECT_EQ(Control<TaVo_PowerButton>("mute")->integerValue(), 1);
    Click(edited, NSCommandKeyMask);
    EXPECT_EQ(Get(10), 0) << "a command-click is its solo box";
    for (NSView* button : {edited, pad}) Click(button, NSShiftKeyMask | NSAlternateKeyMask);
    for (UInt32 each : {0u, 1u, 2u}) {
        EXPECT_EQ(Get(each * 99 + 9), 1) << each;
        EXPECT_EQ(Get(each * 99 + 10), 0) << each;
    }
    EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "");
}

TEST_F(PadsAndGlobalControls, TheTargetButtonMakesItsPadTheEditedOne)
{
    Set(198 + 0, 1); // pad 3 plays the wood drum
    Set(198 + 4, 12);
    OpenEditor();
    Click(StripControl<NSView>(2, "edit"));
    EXPECT_EQ(view->editedPad(), 2);
    EXPECT_EQ(view->editedModel(), 1);
    EXPECT_EQ(Control<TaVo_GridSelector>("partSelector")->activeCell(), 2);
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>("tuning")->floatValue(), 1.0f) << "the model bar shows pad 3";
    EXPECT_EQ(Control<NSBox>("modelsView")->contentView(), Control<NSView>("mWoodDrumView"));
    for (UInt32 pad = 0; pad < 3; ++pad)
        EXPECT_EQ(StripControl<TaVo_TargetButton>(pad, "edit")->targetOn(), pad == 2) << pad;
    // The pad selector does the same.
    auto* selector = Control<TaVo_GridSelector>("partSelector");
    TkEventDriver(window).click(In(selector, selector->bounds().size.width / 6, 10));
    EXPECT_EQ(view->editedPad(), 0);
    EXPECT_EQ(view->editedModel(), 0);
    for (UInt32 pad = 0; pad < 3; ++pad)
        EXPECT_EQ(StripControl<TaVo_TargetButton>(pad, "edit")->targetOn(), pad == 0) << pad;
    // Pads that are none of the three change nothing.
    view->openModelEditorWithPart(3);
    view->openModelEditorWithPart(-1);
    EXPECT_EQ(view->editedPad(), 0);
}

TEST_F(PadsAndGlobalControls, AClickOnAPadSoundsItAndItsReleaseEndsTheNote)
{
    OpenRecordingEditor();
    view->maximumPadVelocityPreferenceChanged(100);
    // Pressed, then let go: one note-on at the maximum, one note-off.
    NSView* pad2 = StripControl<NSView>(1, "trigger");
    Click(pad2);
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"on 1 100", "off 1 127"}));
    // The model bar's pad button plays the edited pad.
    Click(Control<NSView>("trigger"));
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"on 0 100", "off 0 127"}));

    // A silenced pad stays silent; a pad silenced while it is held still ends its note.
    Set(99 + 9, 0);
    view->refreshPadEditor();
    Click(pad2);
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), Notes{});
    Set(99 + 9, 1);
    view->refreshPadEditor();
    // Held while the host's automation silences it.
    TkEventDriver user(window);
    user.mouseDown(Middle(pad2));
    AutomateRecorded(99 + 9, 0);
    EXPECT_TRUE(RunLoopUntil([&] { return StripControl<TaVo_CheckButton>(1, "mute")->integerValue() == 0; }));
    user.mouseUp(Middle(pad2));
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"on 1 100", "off 1 127"}));
    // The same in the model bar.
    user.mouseDown(Middle(Control<NSView>("trigger")));
    AutomateRecorded(9, 0);
    EXPECT_TRUE(RunLoopUntil([&] { return Control<TaVo_PowerButton>("mute")->integerValue() == 0; }));
    user.mouseUp(Middle(Control<NSView>("trigger")));
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"on 0 100", "off 0 127"}));
}

TEST_F(PadsAndGlobalControls, AuditionVelocitiesComeFromTheClickWhenThePreferenceIsOnAndStayWithinMIDI)
{
    OpenRecordingEditor();
    // The press's velocity is the square root of its height share: 1 at the top edge,
    // 0.5 a quarter of the height above the bottom, 0 at the bottom.
    struct Case {
        BOOL transmit;
        NSInteger maximum;
        double heightShare; // from the bottom
        std::string velocity;
    };
    const Case cases[] = {
        {NO, 100, 0.25, "100"}, {NO, 100, 1.0, "100"}, {YES, 100, 0.25, "50"}, {YES, 100, 1.0, "100"},
        {YES, 127, 0.0, "1"},   {NO, 0, 0.5, "1"},     {NO, 500, 0.5, "127"}, {YES, -20, 1.0, "1"},
        {YES, 10000, 0.25, "63"}, // a maximum beyond MIDI counts as 127
    };
    for (const Case& each : cases)
        for (const char* where : {"strip", "model bar"}) {
            SCOPED_TRACE(std::string(where) + " " + std::to_string(each.transmit) + " " +
                         std::to_string(each.maximum) + " " + std::to_string(each.heightShare));
            view->padsTransmitVelocityPreferenceChanged(each.transmit);
            view->maximumPadVelocityPreferenceChanged(each.maximum);
            NSView* pad = std::string(where) == "strip" ? StripControl<NSView>(2, "trigger") : Control<NSView>("trigger");
            const double height = pad->bounds().size.height;
            // Flipped: y counts down from the top.
            const NSPoint at = In(pad, 20, std::min(height * (1.0 - each.heightShare), height - 0.001));
            TkEventDriver(window).click(at);
            const std::string part = std::string(where) == "strip" ? "2" : "0";
            EXPECT_EQ(UnitRecordingNoteTriggers::Take(),
                      (Notes{"on " + part + " " + each.velocity, "off " + part + " 127"}));
        }
}

TEST_F(PadsAndGlobalControls, ARightClickOnTheSelectorAuditionsUntilTheButtonComesUp)
{
    OpenRecordingEditor();
    auto* selector = Control<TaVo_GridSelector>("partSelector");
    const double cell = selector->bounds().size.width / 3;
    TkEventDriver user(window);
    user.rightMouseDown(In(selector, cell * 1.5, 10));
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"on 1 127"})) << "sounding while held";
    user.rightMouseUp(In(selector, cell * 1.5, 10));
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"off 1 127"}));
    // A control-click is a right click.
    user.mouseDown(In(selector, cell * 2.5, 10), NSControlKeyMask);
    user.mouseUp(In(selector, cell * 2.5, 10), NSControlKeyMask);
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"on 2 127", "off 2 127"}));
    EXPECT_EQ(view->editedPad(), 0) << "an audition selects nothing";
    // A plain click selects and sounds nothing.
    TkEventDriver(window).click(In(selector, cell * 1.5, 10));
    EXPECT_EQ(view->editedPad(), 1);
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), Notes{});
}

TEST_F(PadsAndGlobalControls, APadDraggedOntoAnotherIsSwappedOrWithOptionCopied)
{
    Set(4, -12);      // pad 1's tuning
    Set(99 + 4, 6);   // pad 2's
    Set(198 + 4, 12); // pad 3's
    OpenEditor();
    DragPad(2, 0); // pad 3 onto pad 1: swapped
    EXPECT_FLOAT_EQ(Get(4), 12);
    EXPECT_FLOAT_EQ(Get(198 + 4), -12);
    DragPad(1, 0, NSAlternateKeyMask); // pad 2 onto pad 1: copied
    EXPECT_FLOAT_EQ(Get(4), 6);
    EXPECT_FLOAT_EQ(Get(99 + 4), 6);
    EXPECT_FLOAT_EQ(Get(198 + 4), -12);
    // The edited pad's button (pad 1) takes drops as its strip does.
    view->padTriggerMovePad(2);
    EXPECT_FLOAT_EQ(Get(4), -12);
    EXPECT_FLOAT_EQ(Get(198 + 4), 6);
    view->padTriggerCopyPad(2);
    EXPECT_FLOAT_EQ(Get(4), 6);
    view->padTriggerMovePad(0);
    EXPECT_FLOAT_EQ(Get(4), 6) << "onto itself: nothing";
    view->padTriggerMovePad(2);
    view->padTriggerCopyPad(1);
    EXPECT_FLOAT_EQ(Get(4), 6);
    EXPECT_FLOAT_EQ(Get(99 + 4), 6);
    EXPECT_FLOAT_EQ(Get(198 + 4), 6);
    Set(198 + 4, -12);
    RunLoopFor(0.2);
    EXPECT_FLOAT_EQ(StripControl<TaVo_BarSlider>(0, "tuning")->floatValue(), 0.75f) << "the strip follows";

    // What a strip refuses: a number that is no pad, its own pad, and text that does
    // not travel in the editor's own type.
    TaVo_PadController* first = view->padController(0);
    for (NSInteger refused : {-1, 3, 7, 1002})
        for (bool copy : {false, true}) copy ? first->padTriggerCopyPad(refused) : first->padTriggerMovePad(refused);
    first->padTriggerCopyPad(0);
    first->padTriggerMovePad(0);
    NSPasteboard* plain = NSPasteboard::generalPasteboard();
    plain->declareTypes(NSArray::arrayWithObject(NSStringPboardType), nil);
    plain->setString("1"_ns, NSStringPboardType);
    EXPECT_FALSE(StripControl<TaVo_PadTriggerButton>(0, "trigger")->readStringFromPasteboard(plain));
    EXPECT_FLOAT_EQ(Get(4), 6);
    EXPECT_FLOAT_EQ(Get(99 + 4), 6);
    EXPECT_FLOAT_EQ(Get(198 + 4), -12);
    EXPECT_EQ(NSPlatform::TakeLogMessages().size(), 8u) << "each refused number is logged";
}

TEST_F(PadsAndGlobalControls, NamesEditedInTheirFieldsReachTheInstrumentWhateverEndsTheEditing)
{
    OpenEditor();
    struct Case {
        const char* field; // "strip 1" is pad 2's name field
        const char* typed;
        const char* ending;
    };
    const Case cases[] = {{"editPartName", "Kick", "return"}, {"strip 1", "Block", "tab"},
                          {"strip 2", "Hat", "click"},       {"kitName", "Groove", "return"},
                          {"kitName", "Groove 2", "click"},  {"editPartName", "Deep Kick", "tab"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.field) + " " + each.ending);
        const bool strip = std::string(each.field).rfind("strip", 0) == 0;
        const UInt32 stripPad = strip ? static_cast<UInt32>(each.field[6] - '0') : 0;
        NSTextField* field = strip ? StripControl<NSTextField>(stripPad, "name") : Control<NSTextField>(each.field);
        ASSERT_NE(field, nil);
        TkEventDriver user(window);
        user.click(Middle(field));
        ASSERT_NE(field->currentEditor(), nil) << "editing";
        field->currentEditor()->selectAll(nil);
        for (char c : std::string(each.typed)) user.typeKey(0, std::string(1, c));
        if (std::string(each.ending) == "return") user.typeKey(kReturnKey, "\r");
        else if (std::string(each.ending) == "tab") user.typeKey(kTabKey, "\t");
        else user.click(In(view, 600, 300)); // the editor's background
        EXPECT_EQ(field->currentEditor(), nil) << "the field gave up the keyboard";
        EXPECT_NE(window->firstResponder(), field);
        if (std::string(each.ending) != "click") {
            EXPECT_EQ(window->firstResponder(), window->contentView());
        }
        if (std::string(each.field) == "kitName") {
            CFStringRef name = nullptr;
            UInt32 size = sizeof name;
            ASSERT_EQ(AudioUnitGetProperty(unit, kProperty_KitName, kAudioUnitScope_Global, 0, &name, &size), noErr);
            EXPECT_EQ(Text(NSBridgeToNS(name)), each.typed);
            continue;
        }
        const UInt32 pad = strip ? stripPad : 0;
        EXPECT_EQ(Text(view->getNameForPart(pad)), each.typed) << "the instrument's name";
        EXPECT_EQ(Text(view->padController(pad)->padName()), each.typed) << "the strip's";
        EXPECT_EQ(Text(StripControl<NSTextField>(pad, "name")->stringValue()), each.typed);
        if (pad == 0) {
            EXPECT_EQ(Text(Control<NSTextField>("editPartName")->stringValue()), each.typed);
        }
    }
    EXPECT_EQ(Text(Control<NSTextField>("editPartName")->stringValue()), "Deep Kick") << "pad 1 is edited";
    // The instrument keeps the typed names past the editor: names of its own again, so
    // that the count of objects left finds none of the editor's.
    SetKitName("Kit");
    for (SInt32 pad = 0; pad < 3; ++pad) SetPadName(pad, "Pad");
}

TEST_F(PadsAndGlobalControls, TheModelBarsSlidersSetTheEditedPad)
{
    OpenEditor();
    view->openModelEditorWithPart(1);
    auto* tuning = Control<TaVo_BarSlider>("tuning");
    tuning->setFloatValue(0.25f);
    Act(tuning);
    EXPECT_FLOAT_EQ(Get(99 + 4), -6);
    EXPECT_FLOAT_EQ(Get(4), 0) << "pad 1 keeps its tuning";
    auto* pan = Control<TaVo_SimpleSlider>("pan");
    pan->setFloatValue(0.75f);
    Act(pan);
    EXPECT_FLOAT_EQ(Get(99 + 5), 0.5f);
    auto* volume = Control<TaVo_BarSlider>("volume");
    volume->setFloatValue(0.76f);
    Act(volume);
    EXPECT_NEAR(Get(99 + 8), 1.0f, 1e-3f);
    RunLoopFor(0.2);
    EXPECT_FLOAT_EQ(StripControl<TaVo_BarSlider>(1, "tuning")->floatValue(), 0.25f) << "pad 2's strip follows";
}

TEST_F(PadsAndGlobalControls, ALinkedKeyStepMovesTheWholeZone)
{
    Set(1, 40);
    Set(2, 30);
    Set(3, 50);
    OpenEditor();
    struct Case {
        const char* field;
        double steps;
        float low, root, high;
    };
    // Command-held wheel steps move the other keys by the same number of notes; a plain
    // step moves its own key only.
    const Case cases[] = {{"midiRootKey", 2, 32, 42, 52}, {"midiLowKey", -3, 29, 39, 49}, {"midiHighKey", 1, 30, 40, 50}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.field);
        TkEventDriver(window).scroll(Middle(Control<NSView>(each.field)), 0, each.steps, NSCommandKeyMask);
        EXPECT_EQ(Get(2), each.low);
        EXPECT_EQ(Get(1), each.root);
        EXPECT_EQ(Get(3), each.high);
        EXPECT_EQ(Control<TaVo_MIDINoteField>("midiLowKey")->noteValue(), static_cast<NSInteger>(each.low));
        EXPECT_EQ(Control<TaVo_MIDINoteField>("midiRootKey")->noteValue(), static_cast<NSInteger>(each.root));
        EXPECT_EQ(Control<TaVo_MIDINoteField>("midiHighKey")->noteValue(), static_cast<NSInteger>(each.high));
    }
    TkEventDriver(window).scroll(Middle(Control<NSView>("midiHighKey")), 0, 4);
    EXPECT_EQ(Get(3), 54);
    EXPECT_EQ(Get(1), 40);
    EXPECT_EQ(Get(2), 30);
}

TEST_F(PadsAndGlobalControls, TheVelocityCurveAndTheModelChoice)
{
    OpenEditor();
    auto* curve = Control<TaVo_VelocityCurveView>("velocityView");
    // 8 × position − 2: 0.25 is the straight line, 1.0 the steepest curve.
    for (auto [position, value] : {std::pair{0.25f, 0.0f}, std::pair{1.0f, 6.0f}, std::pair{0.0f, -2.0f}}) {
        curve->setFloatValue(position);
        Act(curve);
        EXPECT_FLOAT_EQ(Get(297), value) << position;
    }
    auto* models = Control<TaVo_PopUpButton>("modelListField");
    models->selectItemAtIndex(2);
    Act(models);
    EXPECT_EQ(Get(0), 2) << "the electro hi-hat";
    EXPECT_EQ(view->editedModel(), 2);
    EXPECT_EQ(Control<NSBox>("modelsView")->contentView(), Control<NSView>("mElectroHiHatView"));
    models->selectItemAtIndex(1);
    Act(models);
    EXPECT_EQ(Get(0), 1);
    EXPECT_EQ(Control<NSBox>("modelsView")->contentView(), Control<NSView>("mWoodDrumView"));
    EXPECT_EQ(Get(99), 1) << "pad 2 keeps its model";
}

TEST_F(PadsAndGlobalControls, TheSectionTabsSwitchPagesAndTheirLampsSwitchTheSections)
{
    OpenEditor();
    view->openModelEditorWithPart(1); // pad 2 is edited
    auto* effects = Control<TaVo_Switch>("effectsTabField");
    const double half = effects->bounds().size.width / 2;
    const float filterBefore = Get(99 + 65);
    const float distortionBefore = Get(99 + 56);
    TkEventDriver user(window);
    user.click(In(effects, half + 4, 10)); // the filter tab's lamp
    EXPECT_EQ(Get(99 + 65), filterBefore == 0 ? 1 : 0);
    EXPECT_EQ(Get(99 + 56), distortionBefore);
    EXPECT_EQ(Control<NSBox>("effectsView")->contentView(), Control<NSView>("mDistortionView")) << "the page stays";
    user.click(In(effects, half + half / 2, 10)); // the filter tab
    EXPECT_EQ(Control<NSBox>("effectsView")->contentView(), Control<NSView>("mFilterView"));
    EXPECT_EQ(Get(99 + 65), filterBefore == 0 ? 1 : 0);
    user.click(In(effects, 4, 10)); // the distortion tab's lamp
    EXPECT_EQ(Get(99 + 56), distortionBefore == 0 ? 1 : 0);
    EXPECT_EQ(Get(65), 0) << "pad 1 keeps its switches";

    auto* lfos = Control<TaVo_PopUpButton>("lfoMenu");
    const float lfoBefore = Get(99 + 38);
    const float lfo2Before = Get(99 + 47);
    user.click(In(lfos, 3, 10)); // LFO 1's lamp
    EXPECT_EQ(Get(99 + 38), lfoBefore == 0 ? 1 : 0);
    EXPECT_EQ(Get(99 + 47), lfo2Before);
    EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "");

    // The tab menus choose which envelope and LFO their controllers edit.
    auto* envelopes = Control<TaVo_PopUpButton>("envelopeMenu");
    envelopes->selectItemAtIndex(2);
    view->envelopeMenu(envelopes);
    EXPECT_EQ(Control<TaVo_Env1Controller>("mEnv1Controller")->selectedEnv(), 2);
    lfos->selectItemAtIndex(1);
    user.click(In(lfos, 40, 10)); // the LFO tab, past its lamp
    EXPECT_EQ(Control<TaVo_LFO1Controller>("mLFO1Controller")->selectedLFO(), 1);
    EXPECT_EQ(Control<NSBox>("modulationsView")->contentView(), Control<NSView>("mLFO1View"));
    EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "");

    // The strips' switch actions, for a layout that gives them buttons.
    auto* button = static_cast<TaVo_CheckButton*>(TaVo_CheckButton::alloc()->initWithFrame(NSMakeRect(0, 0, 20, 20)));
    button->setIntegerValue(1);
    TaVo_PadController* third = view->padController(2);
    third->polyphonySwitch(button);
    third->distortionSwitch(button);
    third->filterSwitch(button);
    third->lfo1Switch(button);
    third->lfo2Switch(button);
    for (UInt32 index : {7u, 56u, 65u, 38u, 47u}) EXPECT_EQ(Get(198 + index), 1) << index;
    button->release();
}

TEST_F(PadsAndGlobalControls, ARefusedSetIsReportedAndTheControlShowsWhatTheInstrumentHolds)
{
    refusing.emplace(unit, kAudioUnitSetParameterSelect, 4);
    OpenEditor(refusing->Unit());
    NSPlatform::TakeLogMessages();
    auto* tuning = Control<TaVo_BarSlider>("tuning");
    tuning->setFloatValue(0.75f);
    Act(tuning);
    EXPECT_EQ(Get(4), 0);
    EXPECT_FLOAT_EQ(tuning->floatValue(), 0.5f) << "the centre the instrument holds";
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "[TaVo_ControllerClasses sendAUParameter] AUParameterSet()"));
}

TEST_F(PadsAndGlobalControls, TheGlobalChannelVolumeAndPanic)
{
    OpenRecordingEditor();
    auto* channel = Control<TaVo_PopUpButton>("globalMIDIChannel");
    for (NSInteger item : {10, 16, 0}) {
        channel->selectItemAtIndex(item);
        Act(channel);
        UInt32 held = 99;
        UInt32 size = sizeof held;
        ASSERT_EQ(AudioUnitGetProperty(unit, kProperty_GlobalMIDIChannel, kAudioUnitScope_Global, 0, &held, &size), noErr);
        EXPECT_EQ(held, static_cast<UInt32>(item)) << "0 is omni";
    }
    auto* master = Control<TaVo_NumberField>("globalVolume");
    master->setLinearValue(0.76f);
    Act(master);
    Float32 gain = 0;
    UInt32 size = sizeof gain;
    ASSERT_EQ(AudioUnitGetProperty(unit, kProperty_GlobalVolume, kAudioUnitScope_Global, 0, &gain, &size), noErr);
    EXPECT_NEAR(gain, 1.0f, 1e-3f) << "unity";
    EXPECT_EQ(Text(master->displayString()).rfind("0", 0), 0u) << Text(master->displayString());
    master->setLinearValue(0.0f);
    Act(master);
    ASSERT_EQ(AudioUnitGetProperty(unit, kProperty_GlobalVolume, kAudioUnitScope_Global, 0, &gain, &size), noErr);
    EXPECT_LT(gain, 1e-3f) << "silent at the bottom";

    // Panic: all notes off and all sound off.
    std::vector<id> views;
    InterfaceFileCheck::CollectViews(view, views);
    NSView* panic = nil;
    for (id each : views)
        if (auto* button = dynamic_cast<TaVo_PushButton*>(each); button && button->action() == sel("PanicButton:"))
            panic = button;
    ASSERT_NE(panic, nil);
    Click(panic);
    EXPECT_EQ(UnitRecordingNoteTriggers::Take(), (Notes{"panic 2"}));
    EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "");

    // The web link opens the product's page with the desktop's opener.
    std::vector<std::string> opened;
    NSWorkspace::setLauncher([&](const std::vector<std::string>& argv) {
        opened = argv;
        return YES;
    });
    view->openWebsite(nil);
    NSWorkspace::setLauncher({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], kTaVo_WebsiteURL);
}

} // namespace
