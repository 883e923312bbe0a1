// The Cocoa-view call convention: which factories answer the view call, and the typed
// calls on nil, on factories without the calls and on ones with other signatures.
#include <AudioUnit/AUCocoaUIView.h>

#include <AppKit/NSApplication.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>

#include <gtest/gtest.h>

namespace {

// Written by ConventionFactory's view method and read back by the first test, which is how the
// arguments are seen to arrive unchanged.
AudioUnit gAskedUnit = nullptr;
NSSize gAskedSize{};

// Binds both call names to methods whose types the typed calls accept, so both the version and the
// view come back through it.
class ConventionFactory : public NSSubclass<ConventionFactory, NSObject> {
public:
    static NSClassTable<ConventionFactory> classTable()
    {
        return {.methods = {{kAUCocoaUIBaseInterfaceVersion, &ConventionFactory::interfaceVersion},
                            {kAUCocoaUIBaseViewForAudioUnit, &ConventionFactory::uiViewForAudioUnit}}};
    }
    UInt32 interfaceVersion() const { return 3; }
    NSView* uiViewForAudioUnit(AudioUnit unit, NSSize size)
    {
        gAskedUnit = unit;
        gAskedSize = size;
        // 64 by 32 differs from the 100 by 50 the test asks for, so a frame width of 64 shows the
        // view is the one built here, not one sized from the request. It goes out autoreleased:
        // the caller does not own it and must not release it.
        return NSAutorelease(NSView::alloc()->initWithFrame(NSMakeRect(0, 0, 64, 32)));
    }
};

// The right names with other signatures: a size of another type, a version as NSUInteger.
class MismatchedFactory : public NSSubclass<MismatchedFactory, NSObject> {
public:
    static NSClassTable<MismatchedFactory> classTable()
    {
        return {.methods = {{kAUCocoaUIBaseInterfaceVersion, &MismatchedFactory::interfaceVersion},
                            {kAUCocoaUIBaseViewForAudioUnit, &MismatchedFactory::uiViewForAudioUnit}}};
    }
    // Returns 9 so that a 0 from the typed version call shows this method was passed over, not
    // run.
    NSUInteger interfaceVersion() const { return 9; }
    NSView* uiViewForAudioUnit(AudioUnit, NSRect) { return nil; }
};

// Registers the view call alone. The test still expects it to answer the view call, so the version
// method is not a condition for that.
class RaisingFactory : public NSSubclass<RaisingFactory, NSObject> {
public:
    static NSClassTable<RaisingFactory> classTable()
    {
        return {.methods = {{kAUCocoaUIBaseViewForAudioUnit, &RaisingFactory::uiViewForAudioUnit}}};
    }
    // The raise leaves by throwing, so the method needs no return value.
    NSView* uiViewForAudioUnit(AudioUnit, NSSize) { NSException::raise(NSInternalInconsistencyException, "no view"); }
};

class CocoaViewConvention : public ::testing::Test {
protected:
    void SetUp() override { NSApplication::setWindowBackend(NSWindowBackendKind::Headless); }
    // Built before SetUp runs and drained when the fixture is destroyed, so an autoreleased view
    // stays valid for the whole test body.
    NSAutoreleaseScope pool;
};

TEST_F(CocoaViewConvention, AFactoryWithTheCallsAnswersThroughThem)
{
    ConventionFactory* factory = ConventionFactory::allocInit();
    // A made-up handle that the factory only stores and the test only compares; it must not be
    // dereferenced.
    auto unit = reinterpret_cast<AudioUnit>(std::uintptr_t{0x1000});
    EXPECT_TRUE(AUCocoaUIBaseClassAnswersViewCall(ConventionFactory::classObject()));
    EXPECT_TRUE(AUCocoaUIBaseAnswersViewCall(factory));
    EXPECT_EQ(AUCocoaUIBaseInterfaceVersion(factory), 3u);
    NSView* view = AUCocoaUIBaseViewForAudioUnit(factory, unit, NSMakeSize(100, 50));
    ASSERT_NE(view, nil);
    EXPECT_EQ(view->frame().size.width, 64);
    EXPECT_EQ(gAskedUnit, unit);
    EXPECT_EQ(gAskedSize.width, 100);
    EXPECT_EQ(gAskedSize.height, 50);
    factory->release();
}

TEST_F(CocoaViewConvention, NilAndFactoriesWithoutTheCallsOrWithOtherSignaturesAnswerNothing)
{
    EXPECT_FALSE(AUCocoaUIBaseClassAnswersViewCall(Nil));
    EXPECT_FALSE(AUCocoaUIBaseAnswersViewCall(nil));
    EXPECT_EQ(AUCocoaUIBaseViewForAudioUnit(nil, nullptr, NSZeroSize), nil);
    EXPECT_EQ(AUCocoaUIBaseInterfaceVersion(nil), 0u);

    // A plain object registers neither name, and gets the same results as nil: no view and version
    // 0.
    NSObject* plain = NSObject::allocInit();
    EXPECT_FALSE(AUCocoaUIBaseAnswersViewCall(plain));
    EXPECT_EQ(AUCocoaUIBaseViewForAudioUnit(plain, nullptr, NSZeroSize), nil);
    EXPECT_EQ(AUCocoaUIBaseInterfaceVersion(plain), 0u);
    plain->release();

    MismatchedFactory* mismatched = MismatchedFactory::allocInit();
    EXPECT_FALSE(AUCocoaUIBaseClassAnswersViewCall(MismatchedFactory::classObject()));
    EXPECT_EQ(AUCocoaUIBaseViewForAudioUnit(mismatched, nullptr, NSZeroSize), nil);
    EXPECT_EQ(AUCocoaUIBaseInterfaceVersion(mismatched), 0u);
    mismatched->release();
}

TEST_F(CocoaViewConvention, AnExceptionInsideTheFactoryReachesTheCaller)
{
    RaisingFactory* factory = RaisingFactory::allocInit();
    EXPECT_TRUE(AUCocoaUIBaseAnswersViewCall(factory));
    NSView* view = nil;
    // The throw happens before the assignment completes, so view keeps its nil, and NSCatchAndLog
    // reports false for a block that threw.
    EXPECT_FALSE(NSCatchAndLog("test", [&] { view = AUCocoaUIBaseViewForAudioUnit(factory, nullptr, NSZeroSize); }));
    EXPECT_EQ(view, nil);
    factory->release();
}

} // namespace
