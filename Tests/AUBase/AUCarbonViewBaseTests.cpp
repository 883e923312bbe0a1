// The view-component base: the create-view call and its pane, the default handling of
// the pane's events, the host's event listener, the dispatch, and the parameter
// listener that lives as long as the component.
#include "FakeUnit.h"

#include <AUBase/AUCarbonViewEntry.h>

#include <AudioToolbox/AudioToolboxPlatform.h>

#include <AppKit/NSApplication.h>

#include <Foundation/NSAutoreleasePool.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// What the test views saw, shared because the entry makes the view objects.
struct ViewLog {
    // Counts the calls so tests can tell that a refused or repeated create never reached CreateUI.
    int createUICalls = 0;
    // Starts at -1 so that a view placed at 0 can be told from one whose CreateUI never ran.
    Float32 x = -1, y = -1;
    // Captured during CreateUI itself, which lets a test look at the pane even after a failed
    // create has taken it away.
    ControlRef paneAtCreateUI = nullptr;
    // Read by CreateUI as its answer, so a test must set it before the create call it wants to
    // fail.
    OSStatus createUIStatus = noErr;
    std::vector<AudioUnitParameterID> changed;
};
// SetUp replaces the whole record before it opens a view, so nothing carries over from one fixture
// test to the next.
ViewLog gLog;

class TestView : public AUCarbonViewBase {
public:
    // The second base argument has to be one the base accepts; BrokenIntervalView passes -1 and
    // its open is expected to fail.
    explicit TestView(AudioUnitCarbonView instance) : AUCarbonViewBase(instance, 0.05f) {}
    OSStatus CreateUI(Float32 x, Float32 y) override
    {
        ++gLog.createUICalls;
        gLog.x = x;
        gLog.y = y;
        gLog.paneAtCreateUI = GetCarbonPane();
        return gLog.createUIStatus;
    }
    // Keeps the parameter ID in order of arrival and drops the value, so two deliveries of the
    // same parameter would show as two entries.
    void ParameterChanged(void*, const AudioUnitParameter& parameter, Float32) override
    {
        gLog.changed.push_back(parameter.mParameterID);
    }
    using AUCarbonViewBase::TellListener;
};

// Exists so that opening it fails: the base constructor gets a negative interval, and the entry
// has to turn that into a status instead of an open component.
class BrokenIntervalView : public AUCarbonViewBase {
public:
    explicit BrokenIntervalView(AudioUnitCarbonView instance) : AUCarbonViewBase(instance, -1.0f) {}
};

OSStatus TestViewEntry(ComponentParameters* params, void* storage) { return AUCarbonViewEntry<TestView>(params, storage); }
OSStatus BrokenViewEntry(ComponentParameters* params, void* storage)
{
    return AUCarbonViewEntry<BrokenIntervalView>(params, storage);
}

// Both entries are opened with this one description. The entry function passed next to it decides
// which view class is made, not the codes in here.
constexpr ComponentDescription kViewDescription{kAudioUnitCarbonViewComponentType, FourCC("test"), FourCC("Pldv"), 0, 0};

class CarbonViewBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the view is opened, since the view writes to this shared record.
        gLog = ViewLog{};
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        // Taken before the unit and the view exist, so the check at the end of SetUp also shows
        // that opening the unit adds no listener and opening the view adds exactly one.
        listenersBefore = AudioToolboxPlatform::LiveListenerCount();
        unit = FakeUnit::Open();
        ASSERT_NE(unit, nullptr);
        const Rect bounds{100, 100, 400, 500};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &window), noErr);
        ASSERT_EQ(GetRootControl(window, &root), noErr);
        ASSERT_EQ(OpenAComponentWithEntry(TestViewEntry, &kViewDescription, &view), noErr);
        EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), listenersBefore + 1);
    }
    void TearDown() override
    {
        // The view goes first, while its window and unit still exist, and the listener count is
        // compared right after. A test that closes the view itself must set the member to null, or
        // it would be closed twice here.
        if (view) CloseComponent(view);
        EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), listenersBefore);
        DisposeWindow(window);
        CloseComponent(unit);
    }
    // The object belongs to the component instance, so the pointer is good only while view is
    // open.
    TestView* object() const { return static_cast<TestView*>(GetComponentInstanceStorage(view)); }
    // Takes both points by value so tests can write them in braces, then passes their addresses
    // on, as the call wants pointers. Tests that need null or foreign arguments make the call
    // directly.
    OSStatus create(Float32Point location, Float32Point size, ControlRef* pane)
    {
        return AudioUnitCarbonViewCreate(view, unit, window, root, &location, &size, pane);
    }
    // Goes straight to the pane's event target, with no mouse position or window lookup involved.
    // The result is the handlers' answer, with eventNotHandledErr when none of them takes the
    // event.
    static OSStatus Send(ControlRef pane, EventRef event) { return SendEventToEventTarget(event, GetControlEventTarget(pane)); }
    // The caller owns the returned event and has to release it. A failed creation is recorded as a
    // test failure and gives null.
    static EventRef Make(UInt32 eventClass, UInt32 kind)
    {
        EventRef event = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, eventClass, kind, 0, 0, &event), noErr);
        return event;
    }

    // Declared first, so it is destroyed last of the members and covers SetUp, the test body and
    // TearDown.
    NSAutoreleaseScope pool;
    std::size_t listenersBefore = 0;
    AudioUnit unit = nullptr;
    WindowRef window = nullptr;
    ControlRef root = nullptr;
    // Null until the open in SetUp succeeds. TearDown still runs after a fatal failure in SetUp,
    // and the null keeps it from closing a view that was never opened.
    AudioUnitCarbonView view = nullptr;
};

TEST_F(CarbonViewBase, CreateMakesThePaneInTheParentAndCallsCreateUIWithItsPlace)
{
    ControlRef pane = nullptr;
    ASSERT_EQ(create({20, 30}, {240, 120}, &pane), noErr);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(gLog.createUICalls, 1);
    EXPECT_EQ(gLog.x, 20);
    EXPECT_EQ(gLog.y, 30);
    // The base has to make the pane and store it before it calls CreateUI, because a view needs it
    // there to embed its own controls.
    EXPECT_EQ(gLog.paneAtCreateUI, pane);
    EXPECT_EQ(object()->GetCarbonPane(), pane);
    EXPECT_EQ(object()->GetCarbonWindow(), window);
    EXPECT_EQ(object()->GetEditAudioUnit(), unit);
    ControlRef parent = nullptr;
    ASSERT_EQ(GetSuperControl(pane, &parent), noErr);
    EXPECT_EQ(parent, root);
    Rect bounds{};
    GetControlBounds(pane, &bounds);
    EXPECT_EQ(bounds.left, 20);
    EXPECT_EQ(bounds.top, 30);
    // The edges are location plus size: 20 + 240 = 260 on the right and 30 + 120 = 150 at the
    // bottom.
    EXPECT_EQ(bounds.right, 260);
    EXPECT_EQ(bounds.bottom, 150);

    // One pane per view.
    ControlRef second = nullptr;
    // The second call is refused before CreateUI runs, so the count stays at 1 and the output
    // stays null.
    EXPECT_EQ(create({0, 0}, {10, 10}, &second), kAudioUnitErr_CannotDoInCurrentContext);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(gLog.createUICalls, 1);
}

TEST_F(CarbonViewBase, AFailedCreateUIIsAnsweredAndTakesThePaneAway)
{
    // An arbitrary status that no other step here answers, so getting it back shows that the
    // create call passes the view's own result on unchanged.
    gLog.createUIStatus = -4242;
    // A pointer that is not null and is never used as a control. Finding null afterwards proves
    // that the failing call cleared the output itself.
    ControlRef pane = reinterpret_cast<ControlRef>(this);
    EXPECT_EQ(create({0, 0}, {100, 100}, &pane), -4242);
    EXPECT_EQ(pane, nullptr);
    // The pane did exist while CreateUI ran, so an invalid handle here means that the failure path
    // disposed of it and did not merely forget it.
    EXPECT_FALSE(IsValidControlHandle(gLog.paneAtCreateUI));
    EXPECT_EQ(object()->GetCarbonPane(), nullptr);
    // A later create may succeed.
    gLog.createUIStatus = noErr;
    // The limit of one pane per view counts a pane that stands, not an attempt, so the failed call
    // must leave the view ready for another.
    EXPECT_EQ(create({0, 0}, {100, 100}, &pane), noErr);
    EXPECT_TRUE(IsValidControlHandle(pane));
}

TEST_F(CarbonViewBase, BadArgumentsAreRefusedWithoutAPane)
{
    const Float32Point location{0, 0};
    const Float32Point size{10, 10};
    // Only the x coordinate is bad. Comparisons with NaN are false, so a plain range test written
    // the wrong way round would let it through.
    const Float32Point nan{std::nanf(""), 0};
    // A negative width with a good height: one bad side is enough for a refusal.
    const Float32Point negative{-5, 10};
    ControlRef pane = nullptr;
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, nullptr, window, root, &location, &size, &pane), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, nullptr, root, &location, &size, &pane), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, nullptr, &location, &size, &pane), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, root, nullptr, &size, &pane), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, root, &location, nullptr, &pane), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, root, &location, &size, nullptr), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, root, &nan, &size, &pane), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, root, &location, &negative, &pane), kAudio_ParamError);
    EXPECT_EQ(AudioUnitCarbonViewCreate(nullptr, unit, window, root, &location, &size, &pane), kAudio_ParamError);

    // A parent of another window.
    const Rect bounds{0, 0, 50, 50};
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other), noErr);
    ControlRef otherRoot = nullptr;
    GetRootControl(other, &otherRoot);
    // Each argument is usable by itself here, but the parent lives in a different window from the
    // one named, which gets its own error code instead of the parameter error.
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, unit, window, otherRoot, &location, &size, &pane), errInvalidControl);
    DisposeWindow(other);
    // Covers the whole list above: each refusal happened before the view was asked to build
    // anything.
    EXPECT_EQ(gLog.createUICalls, 0);
}

TEST_F(CarbonViewBase, ScrollInformationAnswersThePaneAndScrollToMovesTheOrigin)
{
    ControlRef pane = nullptr;
    ASSERT_EQ(create({0, 0}, {240, 120}, &pane), noErr);
    // Sends a fresh request on each call and reads the four answers back out of the same event, so
    // the reads must come before the release.
    auto info = [&](HISize* image, HISize* viewSize, HISize* line, HIPoint* origin) {
        EventRef event = Make(kEventClassScrollable, kEventScrollableGetInfo);
        EXPECT_EQ(Send(pane, event), noErr);
        GetEventParameter(event, kEventParamImageSize, typeHISize, nullptr, sizeof *image, nullptr, image);
        GetEventParameter(event, kEventParamViewSize, typeHISize, nullptr, sizeof *viewSize, nullptr, viewSize);
        GetEventParameter(event, kEventParamLineSize, typeHISize, nullptr, sizeof *line, nullptr, line);
        GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof *origin, nullptr, origin);
        ReleaseEvent(event);
    };
    HISize image{}, viewSize{}, line{};
    // Starts at -1 so that an answer without an origin fails the checks for 0 below.
    HIPoint origin{-1, -1};
    info(&image, &viewSize, &line, &origin);
    EXPECT_EQ(image.width, 240);
    EXPECT_EQ(image.height, 120);
    EXPECT_EQ(viewSize.width, 240);
    EXPECT_EQ(viewSize.height, 120);
    // The line size is the view's choice, so it is only required to be positive; a zero step would
    // leave a scroll arrow without effect.
    EXPECT_GT(line.width, 0);
    EXPECT_GT(line.height, 0);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);

    EventRef scroll = Make(kEventClassScrollable, kEventScrollableScrollTo);
    const HIPoint to{0, 35};
    SetEventParameter(scroll, kEventParamOrigin, typeHIPoint, sizeof to, &to);
    EXPECT_EQ(Send(pane, scroll), noErr);
    ReleaseEvent(scroll);
    info(&image, &viewSize, &line, &origin);
    // The origin comes back as 35 although image and view are both 120 high, so the pane keeps
    // what it is given and does not limit it to the scrollable range.
    EXPECT_EQ(origin.y, 35);

    // Without an origin the scroll is not the pane's to take.
    EventRef bare = Make(kEventClassScrollable, kEventScrollableScrollTo);
    EXPECT_EQ(Send(pane, bare), eventNotHandledErr);
    ReleaseEvent(bare);
}

TEST_F(CarbonViewBase, AClickOnThePaneClearsTheKeyboardFocusAndGoesOn)
{
    ControlRef pane = nullptr;
    ASSERT_EQ(create({0, 0}, {100, 100}, &pane), noErr);
    ControlRef field = nullptr;
    const Rect fieldBounds{0, 0, 20, 20};
    ASSERT_EQ(CreateUserPaneControl(window, &fieldBounds, 0, &field), noErr);
    // Gives the focus to a control outside the pane first, as otherwise there would be nothing to
    // clear.
    ASSERT_EQ(SetKeyboardFocus(window, field, kControlFocusNextPart), noErr);
    EventRef click = Make(kEventClassControl, kEventControlClick);
    // The handler does its work and still answers that the event is not handled, so that the click
    // goes on to whatever handles it next.
    EXPECT_EQ(Send(pane, click), eventNotHandledErr);
    ReleaseEvent(click);
    // Preset to the field, so a query that failed to write its output could not pass for a cleared
    // focus.
    ControlRef focus = field;
    GetKeyboardFocus(window, &focus);
    EXPECT_EQ(focus, nullptr);
}

// Null stands for a listener that has not been called; the first check of the test below depends
// on it.
AudioUnitCarbonView gHeardView = nullptr;
AudioUnitParameterID gHeardParameter = 0;
AudioUnitCarbonViewEventID gHeardEvent = -1;
void* gHeardUserData = nullptr;
// Copies the parameter ID out and does not keep the pointer, which need not outlive the call.
void HostListener(void* userData, AudioUnitCarbonView inView, const AudioUnitParameter* parameter,
                  AudioUnitCarbonViewEventID event, const void*)
{
    gHeardUserData = userData;
    gHeardView = inView;
    gHeardParameter = parameter->mParameterID;
    gHeardEvent = event;
}

TEST_F(CarbonViewBase, TheHostsEventListenerHearsWhatTheViewTellsIt)
{
    // Only its address matters: the listener must get back the very pointer it was registered
    // with.
    int marker = 0;
    // Telling with no listener registered has to be harmless and reach nobody.
    object()->TellListener(AudioUnitParameter{unit, 3, kAudioUnitScope_Global, 0},
                           kAudioUnitCarbonViewEvent_MouseDownInControl, nullptr);
    EXPECT_EQ(gHeardView, nullptr);
    ASSERT_EQ(AudioUnitCarbonViewSetEventListener(view, HostListener, &marker), noErr);
    // Sends a different event from the first call, so a late delivery of that one could not
    // satisfy the checks.
    object()->TellListener(AudioUnitParameter{unit, 3, kAudioUnitScope_Global, 0},
                           kAudioUnitCarbonViewEvent_MouseUpInControl, nullptr);
    EXPECT_EQ(gHeardView, view);
    EXPECT_EQ(gHeardUserData, &marker);
    EXPECT_EQ(gHeardParameter, 3u);
    EXPECT_EQ(gHeardEvent, kAudioUnitCarbonViewEvent_MouseUpInControl);
}

TEST_F(CarbonViewBase, TheDispatchAnswersTheViewSelectorsAndRefusesOthers)
{
    EXPECT_EQ(CallComponentCanDo(view, kAudioUnitCarbonViewCreateSelect), 1);
    EXPECT_EQ(CallComponentCanDo(view, kAudioUnitCarbonViewSetEventListenerSelect), 1);
    EXPECT_EQ(CallComponentCanDo(view, kComponentVersionSelect), 1);
    // A view component is no audio unit, so the dispatch denies the initialise selector here and
    // refuses the real call below in the same way.
    EXPECT_EQ(CallComponentCanDo(view, kAudioUnitInitializeSelect), 0);
    // TestView does not override the version, so this is the base's default answer.
    EXPECT_EQ(CallComponentVersion(view), 0);
    EXPECT_EQ(AudioUnitInitialize(view), badComponentSelector);
}

TEST_F(CarbonViewBase, TheParameterListenerDeliversOnTheMainRunLoop)
{
    const AudioUnitParameter parameter{unit, 5, kAudioUnitScope_Global, 0};
    // The listener comes from the view, so the change should arrive in TestView's ParameterChanged
    // and end up in the log.
    ASSERT_EQ(AUListenerAddParameter(object()->GetParameterListener(), nullptr, &parameter), noErr);
    // No sending listener is named, so none is left out of the notification and the view's own
    // listener hears the change.
    ASSERT_EQ(AUParameterSet(nullptr, nullptr, &parameter, 42.0f, 0), noErr);
    EXPECT_TRUE(gLog.changed.empty()); // not on the setting call
    // One pass with no waiting time runs what is ready on this thread's loop, which is where the
    // delivery happens.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true);
    EXPECT_EQ(gLog.changed, (std::vector<AudioUnitParameterID>{5}));
}

TEST_F(CarbonViewBase, ClosingTheComponentRemovesItsHandlersAlsoAfterTheWindowHasGone)
{
    ControlRef pane = nullptr;
    ASSERT_EQ(create({0, 0}, {100, 100}, &pane), noErr);
    // The window and pane outlive the component here. Handlers left on the pane would be called
    // with a view object that is gone, so the request below must find none.
    CloseComponent(view);
    // Keeps TearDown from closing the instance again if a later step of this test stops early.
    view = nullptr;
    EventRef info = Make(kEventClassScrollable, kEventScrollableGetInfo);
    EXPECT_EQ(Send(pane, info), eventNotHandledErr);
    ReleaseEvent(info);

    // The other order: the window (with the pane) first, then the component.
    ASSERT_EQ(OpenAComponentWithEntry(TestViewEntry, &kViewDescription, &view), noErr);
    ASSERT_EQ(create({0, 0}, {100, 100}, &pane), noErr);
    // Takes the embedded pane with it, so the close that follows has to cope with a pane that no
    // longer exists.
    DisposeWindow(window);
    EXPECT_FALSE(IsValidControlHandle(pane));
    CloseComponent(view);
    view = nullptr;
}

// Stands outside the fixture, as the open fails before a window or a unit would matter.
TEST(CarbonViewEntry, AnOpenThatThrowsAnswersTheStatus)
{
    // Starts out as its own address, which is not null, so the null expected below must have been
    // written by the failing open.
    AudioUnitCarbonView broken = reinterpret_cast<AudioUnitCarbonView>(&broken);
    EXPECT_EQ(OpenAComponentWithEntry(BrokenViewEntry, &kViewDescription, &broken), kAudio_ParamError);
    EXPECT_EQ(broken, nullptr);
}

} // namespace
