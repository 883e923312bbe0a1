// The view factory linked into this program, which makes the program's folder the
// factory's bundle: each case puts one generated "Tarvokinelle" interface file there
// (so the cases run one at a time), with stand-ins for the main view that start a
// timer and a listener when they are linked, as the main view does.
#include "support/EditorTestSupport.h"

#include "EnvironmentScope.h"
#include "TempFolder.h"

#include "TaVo_Gradient.h"
#include "TaVo_PreferenceController.h"
#include "Tarvokinelle_ViewFactory.h"

#include <AudioToolbox/AudioToolboxPlatform.h>
#include <AudioToolbox/AudioUnitUtilities.h>
#include <AudioUnit/AUCocoaUIView.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSView.h>

#include <CoreFoundation/CFRef.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSException.h>
#include <Foundation/NSString.h>
#include <Foundation/NSTimer.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

struct StandInCounts {
    int liveViews = 0;
    int runningTimers = 0;
    int liveListeners = 0;
    int links = 0;
    int liveHelpers = 0;
    AudioUnit linkedUnit = nullptr;
};
StandInCounts gCounts;

// Does nothing on purpose: the tests count that a listener exists, not what it hears.
void Heard(void*, void*, const AudioUnitEvent*, UInt64, AudioUnitParameterValue) {}

class FactoryTestView : public NSSubclass<FactoryTestView, NSView> {
public:
    static NSClassTable<FactoryTestView> classTable()
    {
        return {.methods = {{"setAU:", &FactoryTestView::setAU},
                            {"setTopLevelObjects:", &FactoryTestView::setTopLevelObjects},
                            {"tick:", &FactoryTestView::tick}},
                .outlets = {{"helper", &FactoryTestView::helper}, {"page", &FactoryTestView::page}}};
    }
    FactoryTestView* initWithCoder(NSCoder* coder) override
    {
        if (!NSView::initWithCoder(coder)) return nil;
        ++gCounts.liveViews;
        return this;
    }
    virtual void setAU(AudioUnit unit)
    {
        ++gCounts.links;
        gCounts.linkedUnit = unit;
        AUEventListenerCreate(Heard, this, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode, 0.05f, 0.05f, &mListener);
        ++gCounts.liveListeners;
        // A repeating timer retains its target until it is invalidated, so a linked view cannot
        // reach dealloc by releases alone; something must call stop() first. The extra retain
        // keeps mTimer valid for stop().
        mTimer = NSRetain(NSTimer::scheduledTimerWithTimeInterval(0.05, this, sel("tick:"), nil, YES));
        ++gCounts.runningTimers;
    }
    // Makes the view the owner of the objects loaded beside it; dealloc gives them up.
    void setTopLevelObjects(NSArray* objects) { mTopLevelObjects = NSRetain(objects); }
    void tick(NSTimer*) {}
    void removeFromSuperview() override
    {
        // Stops before the superclass call, because leaving the superview may drop the last
        // reference and free this view.
        stop();
        NSView::removeFromSuperview();
    }

protected:
    void dealloc() override
    {
        // Does nothing if removeFromSuperview has already stopped the view, so the counts fall
        // once.
        stop();
        --gCounts.liveViews;
        // Each object is released for itself, as releasing the array drops only the array's own
        // holds; the array must therefore outlive the loop.
        if (mTopLevelObjects)
            for (id object : *mTopLevelObjects) object->release();
        NSRelease(mTopLevelObjects);
        NSView::dealloc();
    }

private:
    // Ends what setAU started. Each pointer is cleared in the same branch that lowers its count,
    // so repeated calls, or a call on a view never linked, change nothing.
    void stop()
    {
        if (mTimer) {
            mTimer->invalidate();
            mTimer->release();
            mTimer = nil;
            --gCounts.runningTimers;
        }
        if (mListener) {
            AUListenerDispose(mListener);
            mListener = nullptr;
            --gCounts.liveListeners;
        }
    }
    AUEventListenerRef mListener = nullptr;
    NSTimer* mTimer = nil;
    NSArray* mTopLevelObjects = nil;
    NSObject* helper = nil; // outlets
    NSView* page = nil;
};

// Fails halfway through linking: the timer and the listener already run when the exception leaves
// setAU, so the factory has to undo a view that is partly alive.
class RaisingTestView : public NSSubclass<RaisingTestView, FactoryTestView> {
public:
    void setAU(AudioUnit unit) override
    {
        FactoryTestView::setAU(unit);
        NSException::raise(NSInternalInconsistencyException, "[Tarvokinelle_View refreshGUIWithCurEditPart] GetParameter()");
    }
};

// An object loaded beside the view; liveHelpers shows whether the file's other objects are freed
// as well as the view.
class FactoryTestHelper : public NSSubclass<FactoryTestHelper, NSObject> {
public:
    static NSClassTable<FactoryTestHelper> classTable() { return {.outlets = {{"view", &FactoryTestHelper::view}}}; }
    FactoryTestHelper* init() override
    {
        if (!NSObject::init()) return nil;
        ++gCounts.liveHelpers;
        return this;
    }
    NSView* view = nil;

protected:
    void dealloc() override
    {
        --gCounts.liveHelpers;
        NSObject::dealloc();
    }
};

// Takes the log as one string. Streamed into an assertion, it runs only when that assertion fails,
// so a passing test leaves the messages in place.
std::string LogText()
{
    std::string all;
    for (const std::string& line : NSPlatform::TakeLogMessages()) all += line + "\n";
    return all;
}

constexpr const char* kCantLoad = "Message from Tarvokinelle: can't load the nib for the Cocoa view.";

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend is chosen before the application is loaded, so that the tests need no
        // screen.
        NSApplication::setWindowBackend(NSWindowBackendKind::Headless);
        NSApplicationLoad();
        // The interface files name these classes, so they must be registered before a file is
        // loaded.
        NSRegisterClasses<FactoryTestView, RaisingTestView, FactoryTestHelper>();
        // Sends preferences to a temporary folder, so the tests neither read nor change the user's
        // own.
        env.Set("XDG_CONFIG_HOME", config.Path().c_str());
        gCounts = {};
        instrument = OpenInstrument();
        ASSERT_TRUE(instrument);
        NSPlatform::SetLogEchoToStandardError(false);
        NSPlatform::TakeLogMessages();
        pool.reset();
        // Both baselines are taken with the instrument open but without a factory or a pool, the
        // same state in which ExpectNothingLeft counts again.
        liveObjects = NSPlatform::LiveObjectCount();
        liveListeners = AudioToolboxPlatform::LiveListenerCount();
        pool.emplace();
        factory = Tarvokinelle_ViewFactory::allocInit();
    }
    void TearDown() override
    {
        NSRelease(factory);
        // The file lies in a folder shared by all cases, so one left here would be loaded by the
        // next; removing a missing file is no error.
        fs::remove(MainFile());
        instrument.reset();
        NSPlatform::SetLogEchoToStandardError(true);
    }
    static fs::path MainFile()
    {
        return fs::path(NSBundle::mainBundle()->resourcePath()->stdString()) / "Tarvokinelle.nib";
    }
    static void UseLayout(const std::string& name)
    {
        // Without overwrite_existing the copy would fail when a layout is already in place.
        fs::copy_file(fs::path(TK_TEST_NIBS) / (name + ".nib"), MainFile(), fs::copy_options::overwrite_existing);
    }
    // Lets go of the factory and of everything autoreleased; then nothing of the
    // editor may be left.
    void ExpectNothingLeft(const char* what)
    {
        // The factory goes first, then the pool with what was autoreleased; counting earlier would
        // report objects merely waiting for the drain. Afterwards factory is nil, so a test that
        // goes on must make a new one.
        NSRelease(factory);
        factory = nil;
        pool.reset();
        EXPECT_EQ(NSPlatform::LiveObjectCount(), liveObjects) << what;
        EXPECT_EQ(AudioToolboxPlatform::LiveListenerCount(), liveListeners) << what;
        EXPECT_EQ(gCounts.runningTimers, 0) << what;
        EXPECT_EQ(gCounts.liveListeners, 0) << what;
        EXPECT_EQ(gCounts.liveViews, 0) << what;
        EXPECT_EQ(gCounts.liveHelpers, 0) << what;
        pool.emplace();
    }

    // Declared before env and so destroyed after it: the folder outlasts the variable that points
    // to it.
    TempFolder config;
    EnvironmentScope env;
    std::unique_ptr<Host::AudioUnitInstance> instrument;
    std::optional<NSAutoreleaseScope> pool;
    NSUInteger liveObjects = 0;
    std::size_t liveListeners = 0;
    Tarvokinelle_ViewFactory* factory = nil;
};

TEST_F(FactoryTest, AnswersTheCocoaViewCallsAsAHostAsksThem)
{
    EXPECT_TRUE(AUCocoaUIBaseAnswersViewCall(factory));
    EXPECT_EQ(AUCocoaUIBaseInterfaceVersion(factory), 0u);
    EXPECT_EQ(factory->description()->stdString(), "Tarvokinelle");
    ExpectNothingLeft("description");
}

TEST_F(FactoryTest, AnyRequestedSizeGivesALinkedViewOfTheFilesSize)
{
    UseLayout("FactoryMain");
    // No size, one smaller than the file's 640 by 400 and one larger: the frame must come out the
    // same for all three.
    for (NSSize size : {NSMakeSize(0, 0), NSMakeSize(100, 50), NSMakeSize(5000, 3000)}) {
        NSView* view = AUCocoaUIBaseViewForAudioUnit(factory, instrument->Unit(), size);
        ASSERT_NE(view, nil) << size.width << ": " << LogText();
        EXPECT_EQ(view->frame(), NSMakeRect(0, 0, 640, 400));
        EXPECT_NE(dynamic_cast<FactoryTestView*>(view), nil);
        EXPECT_EQ(gCounts.linkedUnit, instrument->Unit());
        EXPECT_EQ(factory->getClass()->outletForName("uiFreshlyLoadedView")->get(factory), nil)
            << "the outlet is emptied before the view goes out";
        // The host's part: show it, then take it out of its superview and let it go.
        NSView* host = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 640, 400));
        host->addSubview(view);
        // Removal is what stops the timer and the listener; without it the timer would keep the
        // view alive and ExpectNothingLeft would fail.
        view->removeFromSuperview();
        host->release();
    }
    EXPECT_EQ(gCounts.links, 3) << "each request is a fresh editor";
    ExpectNothingLeft("three views come and go");
}

TEST_F(FactoryTest, TwoRequestsForOneUnitGiveTwoEditors)
{
    UseLayout("FactoryMain");
    // Retained, as both editors must live side by side; the loop below balances each retain with a
    // release.
    NSView* first = NSRetain(AUCocoaUIBaseViewForAudioUnit(factory, instrument->Unit(), NSMakeSize(0, 0)));
    ASSERT_NE(first, nil) << LogText();
    NSView* second = NSRetain(AUCocoaUIBaseViewForAudioUnit(factory, instrument->Unit(), NSMakeSize(0, 0)));
    ASSERT_NE(first, nil);
    ASSERT_NE(second, nil);
    EXPECT_NE(first, second);
    EXPECT_EQ(gCounts.liveViews, 2);
    EXPECT_EQ(gCounts.runningTimers, 2);
    EXPECT_EQ(gCounts.liveHelpers, 2) << "each with its own objects";
    for (NSView* view : {first, second}) {
        // Called although the views were never put in a superview, because it is their way to
        // stop.
        view->removeFromSuperview();
        view->release();
    }
    ExpectNothingLeft("two editors");
}

TEST_F(FactoryTest, AFileThatGivesNoEditorAnswersNilAndLeavesNothingBehind)
{
    struct Case {
        const char* layout; // nullptr: no file at all
        const char* what;
    };
    const Case cases[] = {{nullptr, "no interface file"},
                          {"FactoryNoViewOutlet", "the owner's outlet not connected"},
                          {"FactoryPlainView", "a view that cannot be linked"},
                          {"FactoryNestedView", "a view inside another object"},
                          {"FactoryRaisingView", "a link that raises"}};
    for (const Case& c : cases) {
        // Clears the previous case's file, so that the case without a layout really finds none.
        fs::remove(MainFile());
        if (c.layout) UseLayout(c.layout);
        // Drops earlier messages, so the line found below belongs to this request.
        NSPlatform::TakeLogMessages();
        EXPECT_EQ(AUCocoaUIBaseViewForAudioUnit(factory, instrument->Unit(), NSMakeSize(0, 0)), nil) << c.what;
        EXPECT_TRUE(LoggedLine(NSPlatform::TakeLogMessages(), kCantLoad)) << c.what;
        ExpectNothingLeft(c.what);
        // ExpectNothingLeft has released the factory; the next case needs its own, and TearDown
        // releases the last.
        factory = Tarvokinelle_ViewFactory::allocInit();
    }
}

TEST_F(FactoryTest, ANullUnitAnswersNilWithoutLoadingAnything)
{
    // A loadable file is in place, so nil can only come from the null unit.
    UseLayout("FactoryMain");
    EXPECT_EQ(AUCocoaUIBaseViewForAudioUnit(factory, nullptr, NSMakeSize(0, 0)), nil);
    EXPECT_EQ(gCounts.liveViews, 0);
    ExpectNothingLeft("null unit");
}

TEST_F(FactoryTest, EachRequestReadsThePreferencesAndKeepsOnlyTheLatestController)
{
    // Gamma correction stored off: the request settles the flag before any control.
    CFRef<CFStringRef> application(CFStringCreateWithCString(nullptr, TaVo_PreferenceController::kApplicationID,
                                                             kCFStringEncodingUTF8));
    CFPreferencesSetAppValue(CFSTR("GammaCorrection"), kCFBooleanFalse, application.get());
    CFPreferencesAppSynchronize(application.get());
    // Both flags start opposite to the values expected below, so only the requests can have set
    // them.
    gammaCorrection = YES;
    snowLeopard = NO;

    fs::remove(MainFile()); // the controller is made whether or not the file loads
    // The first request may leave a controller behind, so its count is the measure for the other
    // four. If each request kept its own controller, request 1 would already exceed it.
    std::optional<NSUInteger> afterFirst;
    for (int request = 0; request < 5; ++request) {
        EXPECT_EQ(AUCocoaUIBaseViewForAudioUnit(factory, instrument->Unit(), NSMakeSize(0, 0)), nil);
        // Drained before counting, so that autoreleased objects do not pass for kept ones.
        pool.reset();
        if (!afterFirst) afterFirst = NSPlatform::LiveObjectCount();
        EXPECT_EQ(NSPlatform::LiveObjectCount(), *afterFirst) << "request " << request << ": one controller kept at most";
        pool.emplace();
    }
    EXPECT_FALSE(gammaCorrection);
    EXPECT_TRUE(snowLeopard) << "the system here answers 10.6";
    // The flag is global and outlives this test, so it is set back to YES.
    gammaCorrection = YES;
    // The missing keys were written with their defaults.
    for (const char* key : {"AbsoluteMIDINotes", "PadsTransmitVelocity", "MaximumPadVelocity"}) {
        CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
        CFRef<CFPropertyListRef> stored(CFPreferencesCopyAppValue(name.get(), application.get()));
        // Checks only that a value is stored, not which one; the preferences folder is new for
        // each test, so the requests must have written it.
        EXPECT_TRUE(stored) << key;
    }
    ExpectNothingLeft("five requests");
}

} // namespace
