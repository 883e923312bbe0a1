// The controller base with the real instrument: its listener's registrations, the
// four gesture codes of its sender, the sender not hearing itself, the address types,
// refreshes that hold the instrument's values to their range and go on past a failed
// read; and the accent controller on controls in a headless window.
#include "support/EditorTestSupport.h"

#include "TaVo_AccentController.h"
#include "TaVo_BarSlider.h"
#include "TaVo_BaseControl.h"
#include "TaVo_ControllerClasses.h"
#include "TaVo_NumberField.h"
#include "TaVo_OnOffButton.h"
#include "TaVo_ParamMapWrappers.h"

#include <AudioToolbox/AudioToolboxPlatform.h>
#include <AudioToolbox/AudioUnitUtilities.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSControl.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Stands for an instrument value that no comparison can place in a range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One call of refreshGUIWithParam, as RecordingSection keeps it.
struct Refresh {
    UInt32 index;
    float value;
};

// A section like the filter's (65 to 74) that records what reaches it.
class RecordingSection : public NSSubclass<RecordingSection, TaVo_ControllerClass> {
public:
    // The range is set after the base's init, so that nothing the base sets there can replace it.
    // Returns nil when the base fails.
    RecordingSection* init() override
    {
        if (!TaVo_ControllerClass::init()) return nil;
        beginParam = 65;
        endParam = 74;
        return this;
    }
    // Both ends belong to the range. The tests call this before linkAU, so the listener is made
    // with the new range.
    void setRange(UInt32 first, UInt32 last)
    {
        beginParam = first;
        endParam = last;
    }
    void useModelTable()
    {
        // The section owns its table: the old one is released and the reference from allocInit
        // passes to paramMap.
        NSRelease(paramMap);
        paramMap = TaVo_BassDrumParamMapWrapper::allocInit();
    }
    void setCallbackDispatcher() override { createListener(FilterEventListenerDispatcher); }
    // Records first and then calls the base, which decides what is shown. So heard holds what
    // reached the listener, while refreshes holds what the base let through.
    void eventListener(void* object, const AudioUnitEvent* event, Float32 value) override
    {
        heard.push_back({event->mEventType, event->mArgument.mParameter.mParameterID});
        TaVo_ControllerClass::eventListener(object, event, value);
    }
    void refreshGUIWithParam(UInt32 index, Float32 value) override
    {
        // Raises before recording, so a refresh that fails leaves an entry in heard but none in
        // refreshes.
        if (raiseOnRefresh) NSException::raise(NSInternalInconsistencyException, "refresh %u", index);
        refreshes.push_back({index, value});
    }
    bool refreshed(UInt32 index) const
    {
        for (const Refresh& r : refreshes)
            if (r.index == index) return true;
        return false;
    }

    std::vector<std::pair<UInt32, AudioUnitParameterID>> heard; // (event type, identifier)
    std::vector<Refresh> refreshes;
    bool raiseOnRefresh = false;
};

// Hears, at once and in order, every event a sender notifies for some parameters.
class EventRecorder {
public:
    struct Event {
        AudioUnitEventType type;
        AudioUnitParameterID id;
    };
    EventRecorder(AudioUnit unit, std::initializer_list<AudioUnitParameterID> ids)
    {
        // The recorder passes itself as user data for the static callback. Events arrive during
        // the send, so tests call Take() straight after it without running the run loop.
        AUEventListenerCreate(&EventRecorder::Heard, this, nullptr, nullptr, 0, 0, &mListener);
        // Global scope, element 0, as in Get and Set below. An empty list of identifiers gives a
        // recorder that hears nothing.
        for (AudioUnitParameterID id : ids) {
            AudioUnitEvent event{};
            event.mArgument.mParameter = {unit, id, kAudioUnitScope_Global, 0};
            AddAUEventTypes(mListener, nullptr, &event);
        }
    }
    // The listener holds a pointer to this object, so it must go no later than the recorder does.
    ~EventRecorder() { AUListenerDispose(mListener); }
    // Hands over the events and leaves the list empty, so each call returns those since the one
    // before.
    std::vector<Event> Take() { return std::exchange(mEvents, {}); }

private:
    static void Heard(void* self, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue)
    {
        static_cast<EventRecorder*>(self)->mEvents.push_back({event->mEventType, event->mArgument.mParameter.mParameterID});
    }
    AUEventListenerRef mListener = nullptr;
    std::vector<Event> mEvents;
};

// Lets EXPECT_EQ compare whole vectors of events, as a plain struct has no equality of its own.
bool operator==(const EventRecorder::Event& a, const EventRecorder::Event& b) { return a.type == b.type && a.id == b.id; }

// What a number field shows: its text and its position.
std::string Shown(TaVo_NumberField* field)
{
    // A field without a text gives a readable mark in the failure message instead of a call on
    // nil.
    return field->displayString() ? field->displayString()->stdString() : "(nil)";
}

// The caller owns the field it gets and releases it once a view holds it.
TaVo_NumberField* MakeNumberField(NSRect frame)
{
    return static_cast<TaVo_NumberField*>(TaVo_NumberField::alloc()->initWithFrame(frame));
}

// Opens the real instrument and a RecordingSection that is not yet linked. Each test links it when
// its range and table are ready.
class ControllerBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        NSApplicationLoad();
        NSPlatform::SetLogEchoToStandardError(false);
        NSPlatform::TakeLogMessages();
        // Counted before any controller exists, so that TearDown can tell whether a test left a
        // listener behind.
        listenersAtStart = AudioToolboxPlatform::LiveListenerCount();
        instrument = OpenInstrument();
        ASSERT_TRUE(instrument);
        unit = instrument->Unit();
        section = RecordingSection::allocInit();
    }
    void TearDown() override
    {
        // The section goes before the instrument its listener is registered on, and before the
        // count below, which would otherwise include that listener.
        NSRelease(section);
        instrument.reset();
        EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), listenersAtStart) << "a controller's listener remains";
        NSPlatform::SetLogEchoToStandardError(true);
    }
    float Get(AudioUnitParameterID id)
    {
        float value = 0;
        EXPECT_EQ(AudioUnitGetParameter(unit, id, kAudioUnitScope_Global, 0, &value), noErr);
        return value;
    }
    // Setting a value this way tells no listener about it. A test that wants the controller to
    // hear the change calls Announce afterwards.
    void Set(AudioUnitParameterID id, float value)
    {
        ASSERT_EQ(AudioUnitSetParameter(unit, id, kAudioUnitScope_Global, 0, value, 0), noErr);
    }
    // A value change announced by someone else (a host), as the instrument holds it.
    void Announce(AudioUnitParameterID id)
    {
        const AudioUnitParameter parameter{unit, id, kAudioUnitScope_Global, 0};
        // No sending listener is named, so none is left out of the notification.
        AUParameterListenerNotify(nullptr, nullptr, &parameter);
    }

    NSAutoreleaseScope pool;
    std::size_t listenersAtStart = 0;
    std::unique_ptr<Host::AudioUnitInstance> instrument;
    AudioUnit unit = nullptr;
    RecordingSection* section = nil;
};

TEST_F(ControllerBaseTest, TheListenerHearsItsRangeOnEveryPadWithAllThreeEventTypes)
{
    // Nine indices, 56 to 64. The identifier of an index is pad * 99 + index, so for pad 1 the
    // listener should hear 155 to 163.
    section->setRange(56, 64);
    section->linkAU(unit);
    for (UInt32 pad = 0; pad < 3; ++pad) {
        section->setEditPartID(pad);
        section->heard.clear();
        section->refreshes.clear();
        // Gestures and values of every index of the range, and of the indices either side.
        EventRecorder quiet(unit, {});
        // Eleven indices with three event types each make 33 notifications. The six for 55 and 65
        // lie outside the range and must not arrive, which leaves 27.
        for (UInt32 index = 55; index <= 65; ++index) {
            AudioUnitEvent event{};
            event.mArgument.mParameter = {unit, pad * 99 + index, kAudioUnitScope_Global, 0};
            for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture,
                                            kAudioUnitEvent_ParameterValueChange,
                                            kAudioUnitEvent_EndParameterChangeGesture}) {
                event.mEventType = type;
                AUEventListenerNotify(nullptr, nullptr, &event);
            }
        }
        ASSERT_TRUE(RunLoopUntil([&] { return section->heard.size() >= 27; })) << "pad " << pad;
        // The wait above ends at 27 events. This gives stray ones time to arrive, so that the
        // exact count below means something.
        RunLoopFor(0.15); // nothing else is on its way
        EXPECT_EQ(section->heard.size(), 27u) << "9 indices, 3 event types each, nothing outside the range";
        for (const auto& [type, id] : section->heard) {
            EXPECT_GE(id, pad * 99 + 56);
            EXPECT_LE(id, pad * 99 + 64);
        }
        // Only the value changes of the edited pad are shown, each once, in order.
        ASSERT_EQ(section->refreshes.size(), 9u);
        for (UInt32 i = 0; i < 9; ++i) EXPECT_EQ(section->refreshes[i].index, 56 + i);
    }
    // Linking again replaces the listener; releasing the controller disposes of it.
    const std::size_t linked = AudioToolboxPlatform::LiveListenerCount();
    // The number of live listeners stays the same, so the old listener was disposed of when the
    // new one was made.
    section->linkAU(unit);
    EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), linked);
}

TEST_F(ControllerBaseTest, ValueChangesOfAnotherPadAreDropped)
{
    section->linkAU(unit);
    section->setEditPartID(0);
    // Identifier 167 is index 68 on the second pad, within the section's range of 65 to 74, so the
    // listener hears it although pad 0 is being edited.
    Set(99 + 68, 500.0f);
    Announce(99 + 68); // pad 2's cutoff
    Announce(68);      // then the edited pad's
    // The other pad's change was announced first. Once index 68 has been refreshed, the earlier
    // one has been dealt with as well, and a count of one shows it was dropped.
    ASSERT_TRUE(RunLoopUntil([&] { return section->refreshed(68); }));
    EXPECT_EQ(section->refreshes.size(), 1u) << "pad 2's change reached the listener and went no further";
}

TEST_F(ControllerBaseTest, TheFourGestureCodesSendTheirEventsAndValues)
{
    section->linkAU(unit);
    section->setEditPartID(1);
    // The second pad's index 70, identifier 169. The calls below pass 70, and the section adds the
    // pad's offset.
    const AudioUnitParameterID id = 99 + 70;
    using E = EventRecorder::Event;
    struct Case {
        AutomationGesture gesture;
        float value;
        std::vector<E> events;
        float stored;
    };
    // The cases run in order on one instrument, and stored is what it holds after each. The end
    // gesture is passed 0.9 but sends no value, so the 0.2 of the case before it remains.
    const Case cases[] = {
        {kGestureValueChange, 0.1f, {{kAudioUnitEvent_ParameterValueChange, id}}, 0.1f},
        {kGestureBegin, 0.2f, {{kAudioUnitEvent_BeginParameterChangeGesture, id}, {kAudioUnitEvent_ParameterValueChange, id}}, 0.2f},
        {kGestureEnd, 0.9f, {{kAudioUnitEvent_EndParameterChangeGesture, id}}, 0.2f}, // no value with the end
        {kGestureBeginSetEnd, 0.3f,
         {{kAudioUnitEvent_BeginParameterChangeGesture, id},
          {kAudioUnitEvent_ParameterValueChange, id},
          {kAudioUnitEvent_EndParameterChangeGesture, id}},
         0.3f},
    };
    EventRecorder recorder(unit, {id});
    for (const Case& c : cases) {
        section->sendAUParameter(70, kParameterAddressStandard, c.value, c.gesture);
        // Take() empties the recorder, so each case is compared with its own events.
        EXPECT_EQ(recorder.Take(), c.events) << "gesture " << c.gesture;
        EXPECT_FLOAT_EQ(Get(id), c.stored) << "gesture " << c.gesture;
    }
}

TEST_F(ControllerBaseTest, AddressTypesNameTheirIdentifiers)
{
    section->linkAU(unit);
    section->setEditPartID(2);
    // With pad 2 edited, the standard and model addresses add 198, giving 268 and 278. The global
    // address starts at 297, just past the three pads of 99, and an identifier is used as it
    // stands.
    EventRecorder recorder(unit, {198 + 70, 198 + 80, 297, 150});
    using E = EventRecorder::Event;
    section->sendAUParameter(70, kParameterAddressStandard, 0.5f, kGestureValueChange);
    section->sendAUParameter(80, kParameterAddressModel, 0.25f, kGestureValueChange);
    section->sendAUParameter(0, kParameterAddressGlobal, 1.5f, kGestureValueChange);
    // 150 would be index 51 of pad 1. It is sent unchanged although pad 2 is being edited.
    section->sendAUParameter(150, kParameterAddressIdentifier, 3.0f, kGestureValueChange);
    EXPECT_EQ(recorder.Take(), (std::vector<E>{{kAudioUnitEvent_ParameterValueChange, 198 + 70},
                                               {kAudioUnitEvent_ParameterValueChange, 198 + 80},
                                               {kAudioUnitEvent_ParameterValueChange, 297},
                                               {kAudioUnitEvent_ParameterValueChange, 150}}));
    EXPECT_FLOAT_EQ(Get(297), 1.5f);
    EXPECT_FLOAT_EQ(Get(150), 3.0f);
    // A pad outside 0 to 2 is refused: the edited pad stays.
    section->setEditPartID(3);
    EXPECT_EQ(section->editPartID(), 2u);
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "no pad 3"));
    // The identifiers a host is told a section's views show are the ones it sends.
    EXPECT_EQ(section->identifierForIndex(70, kParameterAddressStandard), 198 + 70);
    EXPECT_EQ(section->identifierForIndex(80, kParameterAddressModel), 198 + 80);
    EXPECT_EQ(section->identifierForIndex(0, kParameterAddressGlobal), 297);
    EXPECT_EQ(section->identifierForIndex(150, kParameterAddressIdentifier), 150);
    // 9 is not one of the address types, so there is no identifier and the answer is -1.
    EXPECT_EQ(section->identifierForIndex(5, 9), -1);
    EXPECT_EQ(section->parameterIDForView(nil), -1) << "the base knows no views";
}

// Values from 0 up to but not including 3 lose their fraction, so 1.7 gives 1 and 2.999 gives 2.
// Everything else gives 0: 3 is not held to 2, and infinity and not-a-number must not reach a
// plain integer conversion.
TEST(ModelForValue, FollowsTheInstrumentsRule)
{
    struct Case {
        Float32 value;
        UInt32 model;
    };
    const Case cases[] = {{0.0f, 0},   {0.99f, 0}, {1.0f, 1}, {1.7f, 1},  {2.0f, 2},
                          {2.999f, 2}, {3.0f, 0},  {-1.0f, 0}, {1e30f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) EXPECT_EQ(TaVo_ModelForValue(c.value), c.model) << c.value;
}

TEST_F(ControllerBaseTest, TheSenderDoesNotHearItsOwnChangesButHearsThoseSentToAll)
{
    section->linkAU(unit);
    section->setEditPartID(0);
    section->sendAUParameter(70, kParameterAddressStandard, 0.4f, kGestureBeginSetEnd);
    // The address type that sends to all makes the section's own listener hear the change too,
    // while the call before it must stay unheard.
    section->sendAUParameter(71, kParameterAddressStandardToAll, 0.6f, kGestureValueChange);
    // Deliveries keep their order: once the later one has arrived, the first would have.
    ASSERT_TRUE(RunLoopUntil([&] { return section->refreshed(71); }));
    EXPECT_FALSE(section->refreshed(70));
    for (const auto& [type, id] : section->heard) EXPECT_NE(id, 70u) << "not even its gestures";
}

TEST_F(ControllerBaseTest, RefreshesHoldTheInstrumentsValuesToTheirRange)
{
    // Filter section of pad 3: index 68 cutoff, 69 resonance (whatever the instrument holds).
    TaVo_StdParamMapWrapper* table = TaVo_StdParamMapWrapper::allocInit();
    // 198 is the offset of pad 2, counted from 0. The values are too high, too low or no number at
    // all, to see what the controller does with them.
    Set(198 + 66, kNaN);
    Set(198 + 67, 1e9f);
    Set(198 + 68, -1e9f);
    // The middle of the range, to check that a good value passes through unchanged.
    Set(198 + 69, table->min(69) + 0.5f * (table->max(69) - table->min(69)));
    section->linkAU(unit);
    // Reads the pad it is given, whichever pad is being edited, and refreshes before it returns,
    // so no run loop is needed.
    section->refreshGUIWithPart(2);
    // 65 to 74 is ten indices, so refreshes[1] belongs to index 66 and refreshes[4] to 69.
    ASSERT_EQ(section->refreshes.size(), 10u);
    for (UInt32 i = 0; i < 10; ++i) EXPECT_EQ(section->refreshes[i].index, 65 + i) << "ascending order";
    EXPECT_EQ(section->refreshes[1].value, table->preset(66)) << "not a number: the preset";
    // The larger of the two ends is taken, so the check also holds for a row whose min is above
    // its max.
    EXPECT_EQ(section->refreshes[2].value, std::max(table->min(67), table->max(67)));
    EXPECT_EQ(section->refreshes[3].value, std::min(table->min(68), table->max(68)));
    EXPECT_FLOAT_EQ(section->refreshes[4].value, 0.5f * (table->min(69) + table->max(69))) << "in range: as held";

    // The same through the listener.
    section->setEditPartID(2);
    section->refreshes.clear();
    Announce(198 + 67);
    ASSERT_TRUE(RunLoopUntil([&] { return section->refreshed(67); }));
    EXPECT_EQ(section->refreshes.back().value, std::max(table->min(67), table->max(67)));
    table->release();
}

TEST_F(ControllerBaseTest, ModelValuesArePositionsHeldToZeroToOne)
{
    TaVo_BassDrumParamMapWrapper* model = TaVo_BassDrumParamMapWrapper::allocInit();
    // Swaps the table before the refresh, so that indices from 75 are looked up in the model
    // table, where index 75 is row 0.
    section->useModelTable();
    section->setRange(75, 98);
    Set(75, kNaN);
    Set(76, 7.0f);
    Set(77, -3.0f);
    Set(78, 0.25f);
    section->linkAU(unit);
    section->refreshGUIWithPart(0);
    // 75 to 98 is 24 indices, and the first four are the ones set above.
    ASSERT_EQ(section->refreshes.size(), 24u);
    // The preset is stored as a mapped value, so it has to go back through unmap to become a
    // position. The others are held to 0 and 1 directly: 7 becomes 1 and -3 becomes 0.
    EXPECT_FLOAT_EQ(section->refreshes[0].value, model->unmap(0, model->preset(0)));
    EXPECT_EQ(section->refreshes[1].value, 1.0f);
    EXPECT_EQ(section->refreshes[2].value, 0.0f);
    EXPECT_EQ(section->refreshes[3].value, 0.25f);
    model->release();
}

TEST_F(ControllerBaseTest, AFailedReadIsReportedAndTheRefreshGoesOn)
{
    // Wraps the real unit so that reading identifier 166, which is index 67 on pad 1, fails.
    UnitWithAFailingRead failing(unit, 99 + 67);
    section->linkAU(failing.Unit());
    section->refreshGUIWithPart(1);
    std::vector<UInt32> shown;
    for (const Refresh& r : section->refreshes) shown.push_back(r.index);
    // Index 67 is missing and the rest follow in order: the failed read shows no value and does
    // not stop the loop.
    EXPECT_EQ(shown, (std::vector<UInt32>{65, 66, 68, 69, 70, 71, 72, 73, 74}));
    // Taking the messages empties the log, so they are kept for both checks.
    const std::vector<std::string> log = NSPlatform::TakeLogMessages();
    EXPECT_TRUE(LoggedLine(log, "[TaVo_ControllerClasses refreshGUIWithPart] GetParameter()"));
    EXPECT_TRUE(LoggedLine(log, "Source/CocoaUI/TaVo_ControllerClasses"));
    // The wrapping unit is a local and goes before TearDown releases the section, so the listener
    // has to be destroyed while that unit still exists.
    section->destroyListener();
}

TEST_F(ControllerBaseTest, AnExceptionInADispatchedRefreshIsLoggedAndTheListenerGoesOn)
{
    section->linkAU(unit);
    section->raiseOnRefresh = true;
    Announce(70);
    // heard is filled before the refresh raises, so it tells that the event was delivered even
    // though refreshes stays empty.
    ASSERT_TRUE(RunLoopUntil([&] { return !section->heard.empty(); }));
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "FilterEventListenerDispatcher"));
    section->raiseOnRefresh = false;
    // A second change arrives normally, so the exception neither left the run loop nor disabled
    // the listener.
    Announce(71);
    ASSERT_TRUE(RunLoopUntil([&] { return section->refreshed(71); }));
}

TEST_F(ControllerBaseTest, UpdatingAParameterShowsItAndSendsItsValue)
{
    NSWindow* window = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
        NSMakeRect(0, 0, 200, 100), NSTitledWindowMask, NSBackingStoreBuffered, NO));
    NSControl* slider = static_cast<NSControl*>(NSControl::alloc()->initWithFrame(NSMakeRect(10, 10, 100, 16)));
    TaVo_NumberField* field = MakeNumberField(NSMakeRect(120, 10, 50, 16));
    window->contentView()->addSubview(slider);
    window->contentView()->addSubview(field);
    // The content view retains its subviews, so the pointers remain good until the window goes.
    slider->release();
    field->release();
    section->linkAU(unit);
    section->setEditPartID(0);

    // Volume (index 8): the fader, unity at 0.76; the instrument gets the gain.
    section->updateParameter(8, kParameterAddressStandard, 0.76f, kGestureValueChange, slider, field);
    EXPECT_FLOAT_EQ(slider->floatValue(), 0.76f);
    EXPECT_EQ(Shown(field), "0db");
    EXPECT_FLOAT_EQ(field->linearValue(), 0.76f);
    EXPECT_NEAR(Get(8), 1.0f, 1e-5f);

    // A model parameter: the field shows the mapped value, the instrument gets the position.
    TaVo_StdParamMapWrapper* standard = TaVo_StdParamMapWrapper::allocInit();
    section->useModelTable();
    // No slider is given, and the field is still updated.
    section->updateParameter(80, kParameterAddressModel, 0.3f, kGestureValueChange, nil, field);
    EXPECT_FLOAT_EQ(Get(80), 0.3f);
    EXPECT_FLOAT_EQ(field->linearValue(), 0.3f);
    EXPECT_FALSE(Shown(field).empty());
    // A model address below 75 has no row: nothing is sent.
    const float before = Get(4);
    section->updateParameter(4, kParameterAddressModel, 1.0f, kGestureValueChange, slider, field);
    EXPECT_EQ(Get(4), before);
    EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), "no row"));
    // A pop-up's item index sent as a model position.
    section->updateIndexedModelParameter(75, 1.0f, kGestureBeginSetEnd);
    TaVo_BassDrumParamMapWrapper* model = TaVo_BassDrumParamMapWrapper::allocInit();
    EXPECT_FLOAT_EQ(Get(75), model->unmap(0, 1.0f));
    model->release();
    standard->release();
    window->close();
}

// linkAU is not called here, so there is no unit to send to or read from, and both calls must do
// nothing.
TEST_F(ControllerBaseTest, AnUnlinkedControllerSendsNothing)
{
    const float before = Get(70);
    // One more than the present value, so a send that did get through would show up as a
    // difference.
    section->sendAUParameter(70, kParameterAddressStandard, before + 1.0f, kGestureBeginSetEnd);
    section->refreshGUIWithPart(0);
    EXPECT_EQ(Get(70), before);
    EXPECT_TRUE(section->refreshes.empty());
}

// Adds a window with a switch, a slider and a number field, connected to an accent controller. The
// base's section is still made but stays unlinked.
class AccentControllerTest : public ControllerBaseTest {
protected:
    void SetUp() override
    {
        // Has to run first, as it chooses the headless backend before a window is made and opens
        // the instrument.
        ControllerBaseTest::SetUp();
        window = static_cast<NSWindow*>(NSWindow::alloc()->initWithContentRect(
            NSMakeRect(0, 0, 300, 120), NSTitledWindowMask, NSBackingStoreBuffered, NO));
        active = static_cast<TaVo_OnOffButton*>(TaVo_OnOffButton::alloc()->initWithFrame(NSMakeRect(10, 80, 40, 20)));
        threshold = static_cast<TaVo_BarSlider*>(TaVo_BarSlider::alloc()->initWithFrame(NSMakeRect(10, 50, 150, 16)));
        thresholdBox = MakeNumberField(NSMakeRect(170, 50, 60, 16));
        for (NSView* view : std::initializer_list<NSView*>{active, threshold, thresholdBox}) {
            window->contentView()->addSubview(view);
            // The window keeps the views alive from here on, so the members below are borrowed
            // pointers.
            view->release();
        }
        accent = TaVo_AccentController::allocInit();
        // Connects the outlets by name through the class, as loading an interface file would.
        Class cls = accent->getClass();
        cls->outletForName("active")->set(accent, active);
        cls->outletForName("threshold")->set(accent, threshold);
        cls->outletForName("thresholdBox")->set(accent, thresholdBox);
    }
    void TearDown() override
    {
        // The accent controller has a listener of its own once it is linked. It must be gone
        // before the base's TearDown counts the listeners.
        accent->release();
        window->close();
        ControllerBaseTest::TearDown();
    }
    NSWindow* window = nil;
    TaVo_OnOffButton* active = nil;
    TaVo_BarSlider* threshold = nil;
    TaVo_NumberField* thresholdBox = nil;
    TaVo_AccentController* accent = nil;
};

// Checks both directions: a refresh puts the instrument's values on the controls, and the action
// of each control sends its value and keeps the slider and the field together.
TEST_F(AccentControllerTest, ShowsThePadsAccentAndSendsItsChanges)
{
    TaVo_StdParamMapWrapper* table = TaVo_StdParamMapWrapper::allocInit();
    EXPECT_EQ(accent->beginParameter(), 11u);
    EXPECT_EQ(accent->endParameter(), 13u);
    Set(99 + 11, 1.0f);
    // Identifier 111. The controls show it as a position, 32 / 127 or about 0.252, and the field's
    // text shows the 32.
    Set(99 + 12, 32.0f); // the threshold steps through 0 to 127
    accent->linkAU(unit);
    accent->setEditPartID(1);
    accent->refreshGUIWithPart(1);
    EXPECT_EQ(active->integerValue(), 1);
    EXPECT_NEAR(threshold->floatValue(), 32.0f / 127.0f, 1e-6f);
    EXPECT_NEAR(thresholdBox->linearValue(), 32.0f / 127.0f, 1e-6f);
    EXPECT_EQ(Shown(thresholdBox), "32");

    // The switch goes out as begin, set and end; the slider with its own gesture code.
    EventRecorder recorder(unit, {99 + 11, 99 + 12});
    using E = EventRecorder::Event;
    // Sets the new state and then sends the action message by hand, since no mouse event does it
    // here.
    active->setIntegerValue(0);
    NSSendMessage<void(id)>(accent, sel("active:"), active);
    EXPECT_EQ(recorder.Take(), (std::vector<E>{{kAudioUnitEvent_BeginParameterChangeGesture, 99 + 11},
                                               {kAudioUnitEvent_ParameterValueChange, 99 + 11},
                                               {kAudioUnitEvent_EndParameterChangeGesture, 99 + 11}}));
    EXPECT_EQ(Get(99 + 11), 0.0f);
    threshold->setFloatValue(0.75f);
    // The controller takes the gesture from the slider. A begin sends the begin event and the
    // value, and no end event.
    threshold->setAutomationGesture(kGestureBegin);
    NSSendMessage<void(id)>(accent, sel("threshold:"), threshold);
    EXPECT_EQ(recorder.Take(), (std::vector<E>{{kAudioUnitEvent_BeginParameterChangeGesture, 99 + 12},
                                               {kAudioUnitEvent_ParameterValueChange, 99 + 12}}));
    // The expected value comes from the same table, so the test does not repeat how a position is
    // turned into a step.
    EXPECT_FLOAT_EQ(Get(99 + 12), table->map(12, 0.75f));
    EXPECT_FLOAT_EQ(thresholdBox->linearValue(), 0.75f) << "the field follows the slider";
    // The field moved: the slider follows it.
    thresholdBox->setLinearValue(0.5f);
    NSSendMessage<void(id)>(accent, sel("thresholdBox:"), thresholdBox);
    // The field's action moves the slider to the same position and sends the mapped value, the
    // reverse of the slider's action above.
    EXPECT_FLOAT_EQ(threshold->floatValue(), 0.5f);
    EXPECT_FLOAT_EQ(Get(99 + 12), table->map(12, 0.5f));
    table->release();
}

} // namespace
