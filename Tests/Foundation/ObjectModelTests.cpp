/*
 * Exercises the Objective-C style object model: reference counts, autorelease pools, class and
 * selector lookup, dispatch by name, outlets, exceptions and assertion handling. Pad and its
 * subclasses describe themselves through classTable(), which ties selector and outlet names to C++
 * members. A message then goes from selector to table entry to method, and the method notes itself
 * in the receiver's calls list for the test to read. Deallocations are counted in a global that a
 * test must reset before relying on it.
 */
#include "FoundationTestSupport.h"

#include <thread>

namespace {

// Counts deallocations of Pad and of its subclasses, which inherit dealloc(). It is a plain int,
// so these objects should be freed on one thread at a time.
int gDeallocs = 0;

// A receiver whose methods differ in argument count, argument type and result, so that dispatch
// can be tried with several signatures. Methods that return nothing mostly leave a line in calls
// as proof that they ran.
class Pad : public NSSubclass<Pad, NSObject> {
public:
    static NSClassTable<Pad> classTable();

    Pad* init() override
    {
        // When the base init fails, nil is passed on and initialised stays false.
        if (!super::init()) return nil;
        initialised = true;
        return this;
    }
    void pitch(id sender) { calls.push_back("pitch:" + std::string(sender ? sender->getClass()->name() : "nil")); }
    void pitchBox(id) { calls.push_back("pitchBox:"); }
    void padTriggerMovePad(NSInteger pad) { calls.push_back("move " + std::to_string(pad)); }
    void padTriggerShiftClick() { calls.push_back("shift"); }
    // The result depends on the second argument alone, so a test can tell that both arguments
    // arrive in order and that nil gets through.
    BOOL controlTextShouldEndEditing(id, id editor) { return editor != nil; }
    id echo(id object) { return object; }
    // Both arguments are dereferenced, so neither may be nil.
    void swapPart(id from, id to) { calls.push_back("swap " + from->getClass()->name() + " " + to->getClass()->name()); }
    // Declared with NSString rather than id, which lets dispatch refuse an argument of another
    // class before the body runs.
    void windowWillClose(NSString* note) { calls.push_back("close " + note->stdString()); }
    void refreshMeterViaTimer(NSException*) {}

    std::vector<std::string> calls;
    bool initialised = false;
    // A plain pointer that takes no ownership: whoever sets it must keep the target alive for as
    // long as it is used.
    Pad* partner = nil;  // outlet
    NSObject* anything = nil; // outlet of any class

protected:
    void dealloc() override
    {
        // The count is taken first and the base dealloc runs last, because the object must not be
        // touched once the base has disposed of it.
        ++gDeallocs;
        super::dealloc();
    }
};

NSClassTable<Pad> Pad::classTable()
{
    // Each selector needs as many colons as its method has arguments: none for
    // padTriggerShiftClick, two for swapPart:with:. Argument and result types are taken from the
    // member pointer, so changing a method's signature also changes which calls are accepted.
    return {.methods = {{"pitch:", &Pad::pitch},
                        {"pitchBox:", &Pad::pitchBox},
                        {"padTriggerMovePad:", &Pad::padTriggerMovePad},
                        {"padTriggerShiftClick", &Pad::padTriggerShiftClick},
                        {"control:textShouldEndEditing:", &Pad::controlTextShouldEndEditing},
                        {"echo:", &Pad::echo},
                        {"swapPart:with:", &Pad::swapPart},
                        {"windowWillClose:", &Pad::windowWillClose},
                        {"refreshMeterViaTimer:", &Pad::refreshMeterViaTimer}},
            .outlets = {{"partner", &Pad::partner}, {"anything", &Pad::anything}}};
}

// Inherits the pad's table, replaces one action and adds an outlet.
class MainPad : public NSSubclass<MainPad, Pad> {
public:
    static NSClassTable<MainPad> classTable();
    // Not virtual, so in C++ it merely hides Pad::pitch. What replaces the action for messages is
    // the entry under the same selector in this class's own table.
    void pitch(id) { calls.push_back("main pitch:"); }
    NSString* label = nil; // outlet
};

NSClassTable<MainPad> MainPad::classTable()
{
    // Lists just what differs from Pad. Selectors and outlets not named here are found in the
    // superclass's table.
    return {.methods = {{"pitch:", &MainPad::pitch}}, .outlets = {{"label", &MainPad::label}}};
}

// A class without a table of its own.
class QuietPad : public NSSubclass<QuietPad, Pad> {};

// A shared object that never goes away.
class Style : public NSSubclass<Style, NSObject> {
public:
    static Style* sharedStyle()
    {
        // A function-local static is built once, on the first call, even when several threads
        // arrive together. It is held by pointer and not deleted.
        static Style* const shared = new Style();
        return shared;
    }
    // Allocation through the type and through the class object both end here, so asking for a new
    // Style yields the shared one.
    static id allocWithZone(NSZone*) { return sharedStyle(); }
    // Ownership calls change nothing, so unbalanced releases cannot destroy the shared object.
    Style* retain() override { return this; }
    void release() override {}
    Style* autorelease() override { return this; }
    NSUInteger retainCount() const override { return 4294967295u; }
};

// Made before any test counts live objects.
Style* const gSharedStyle = Style::sharedStyle();

class BadTable : public NSSubclass<BadTable, NSObject> {
public:
    // Wrong on purpose: the selector has no colon but the method takes one argument. The table is
    // judged when the class object is asked for, so that request must stay inside a check for the
    // exception.
    static NSClassTable<BadTable> classTable() { return {.methods = {{"pitch", &BadTable::pitch}}}; }
    void pitch(id) {}
};

using ObjectModel = FoundationTest;

TEST_F(ObjectModel, ReleaseToZeroDeallocatesOnceAndRetainCountsOwners)
{
    // Earlier tests may have freed pads, so the count starts again from zero.
    gDeallocs = 0;
    Pad* pad = Pad::alloc()->init();
    ASSERT_TRUE(pad->initialised);
    EXPECT_EQ(pad->retainCount(), 1u);
    // The count goes 1, 2, 1, 0 over this test, and dealloc runs at the step from 1 to 0 and not
    // before.
    pad->retain();
    EXPECT_EQ(pad->retainCount(), 2u);
    pad->release();
    EXPECT_EQ(gDeallocs, 0);
    pad->release();
    EXPECT_EQ(gDeallocs, 1);
}

TEST_F(ObjectModel, NestedPoolsReleaseInnermostFirstAndOuterDrainsInnerPools)
{
    gDeallocs = 0;
    NSAutoreleasePool* outer = NSAutoreleasePool::alloc()->init();
    // Goes into the outer pool, the innermost one at this moment, and so outlives the inner pool.
    Pad::allocInit()->autorelease();
    NSAutoreleasePool* inner = NSAutoreleasePool::alloc()->init();
    EXPECT_EQ(NSAutoreleasePool::depth(), 2u);
    Pad* kept = Pad::allocInit();
    kept->autorelease();
    // kept now has a count of 2 with one release pending in the inner pool, so draining that pool
    // leaves it at 1.
    kept->retain(); // a second owner survives the drain
    Pad::allocInit()->autorelease();
    // Frees the unretained pad but not kept, hence one deallocation.
    inner->release();
    EXPECT_EQ(gDeallocs, 1);
    EXPECT_EQ(kept->retainCount(), 1u);
    // The inner pool is gone, so this hands the remaining ownership to the outer pool.
    kept->autorelease();
    NSAutoreleasePool::alloc()->init(); // left open: the outer pool drains it
    Pad::allocInit()->autorelease();
    // Frees three more pads: the first one, kept, and the one in the pool left open. With the
    // earlier one that makes 4, and both remaining pools are gone, so the depth is 0.
    outer->drain();
    EXPECT_EQ(gDeallocs, 4);
    EXPECT_EQ(NSAutoreleasePool::depth(), 0u);
}

TEST_F(ObjectModel, PoolsBelongToTheirThread)
{
    NSAutoreleaseScope pool;
    // A new thread starts with no pool even though its creator has one, so it needs its own before
    // it makes autoreleased objects. The join ends that thread before the depth here is read
    // again.
    std::thread([] {
        EXPECT_EQ(NSAutoreleasePool::depth(), 0u);
        NSAutoreleaseScope threadPool;
        NSString::stringWithFormat("%d", 1);
        EXPECT_EQ(NSAutoreleasePool::depth(), 1u);
    }).join();
    EXPECT_EQ(NSAutoreleasePool::depth(), 1u);
}

TEST_F(ObjectModel, AutoreleaseWithoutAPoolIsLoggedAndLeftToTheCaller)
{
    Pad* pad = Pad::allocInit();
    pad->autorelease();
    auto log = Log();
    // An assertion that ends the test, since the next line reads the first log entry.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("autoreleased with no pool in place"), std::string::npos);
    pad->release(); // still owned: nothing took it
}

TEST_F(ObjectModel, SharedObjectIgnoresReleaseAndAllocAnswersIt)
{
    Style* style = Style::sharedStyle();
    EXPECT_EQ(style, gSharedStyle);
    // Two releases without a matching retain would destroy an ordinary object. Here the count and
    // the pointer stay the same.
    style->release();
    style->release();
    EXPECT_EQ(style->retainCount(), 4294967295u);
    EXPECT_EQ(Style::alloc(), style);
    EXPECT_EQ(Style::classObject()->alloc(), style);
}

TEST_F(ObjectModel, ClassIdentityAndRegistryByName)
{
    NSAutoreleaseScope pool;
    MainPad* main = MainPad::allocInit();
    // isKindOfClass accepts the class itself and its ancestors, while isMemberOfClass wants the
    // exact class. A MainPad is therefore a kind of Pad but not a member of it.
    EXPECT_TRUE(main->isKindOfClass(Pad::classObject()));
    EXPECT_TRUE(main->isKindOfClass(NSObject::classObject()));
    EXPECT_FALSE(main->isMemberOfClass(Pad::classObject()));
    EXPECT_TRUE(main->isMemberOfClass(MainPad::classObject()));
    EXPECT_FALSE(main->isKindOf<NSString>());
    EXPECT_TRUE(main->className()->isEqualToString("MainPad"_ns));
    EXPECT_EQ(MainPad::classObject()->superclass(), Pad::classObject());

    EXPECT_EQ(objc_getClass("MainPad"), MainPad::classObject());
    EXPECT_EQ(NSClassFromString("Pad"_ns), Pad::classObject());
    // An unknown name is answered with Nil rather than an exception, so callers can test for it.
    EXPECT_EQ(objc_getClass("NoSuchClass"), Nil);
    EXPECT_TRUE(NSStringFromClass(Pad::classObject())->isEqualToString("Pad"_ns));

    // Creates an object from a name known at run time. The static type is id, yet init is virtual
    // and still reaches Pad::init.
    id made = objc_getClass("Pad")->alloc();
    ASSERT_NE(made, nil);
    EXPECT_TRUE(made->isMemberOfClass(Pad::classObject()));
    made->init();
    made->release();
    main->release();
}

TEST_F(ObjectModel, SelectorsAreInternedNames)
{
    // The second name is put together at run time, so the match shows that selectors are unique by
    // their text and not by the address of a literal. They can be compared as pointers.
    EXPECT_EQ(sel("pitch:"), sel(std::string("pit") + "ch:"));
    EXPECT_NE(sel("pitch:"), sel("pitch"));
    EXPECT_STREQ(sel_getName(sel("control:textShouldEndEditing:")), "control:textShouldEndEditing:");
    // The count is the number of colons, here one after control and one after
    // textShouldEndEditing.
    EXPECT_EQ(sel("control:textShouldEndEditing:")->argumentCount, 2u);
    NSAutoreleaseScope pool;
    EXPECT_EQ(NSSelectorFromString("pitchBox:"_ns), sel("pitchBox:"));
    EXPECT_TRUE(NSStringFromSelector(sel("pitchBox:"))->isEqualToString("pitchBox:"_ns));
}

TEST_F(ObjectModel, ActionsDispatchByNameThroughInheritedTables)
{
    NSAutoreleaseScope pool;
    Pad* pad = Pad::allocInit();
    MainPad* main = MainPad::allocInit();
    QuietPad* quiet = QuietPad::allocInit();

    EXPECT_TRUE(pad->respondsToSelector(sel("pitch:")));
    // The colon is part of the name, so pitch and pitch: are different selectors.
    EXPECT_FALSE(pad->respondsToSelector(sel("pitch")));
    EXPECT_FALSE(pad->respondsToSelector(sel("volume:")));
    // QuietPad has no table, so this answer comes from Pad's.
    EXPECT_TRUE(quiet->respondsToSelector(sel("pitchBox:")));
    EXPECT_TRUE(MainPad::classObject()->instancesRespondToSelector(sel("padTriggerShiftClick")));

    // A method that returns nothing gives nil through performSelector. Those returning an object,
    // such as echo: below, give that object.
    EXPECT_EQ(pad->performSelector(sel("pitch:"), main), nil);
    main->performSelector(sel("pitch:"), pad);  // the subclass's replacement
    main->performSelector(sel("pitchBox:"), pad); // inherited
    quiet->performSelector(sel("padTriggerShiftClick"));
    EXPECT_EQ(pad->calls, (std::vector<std::string>{"pitch:MainPad"}));
    EXPECT_EQ(main->calls, (std::vector<std::string>{"main pitch:", "pitchBox:"}));
    EXPECT_EQ(quiet->calls, (std::vector<std::string>{"shift"}));
    EXPECT_EQ(pad->performSelector(sel("echo:"), main), main);
    EXPECT_EQ(pad->performSelector(sel("swapPart:with:"), main, quiet), nil);
    EXPECT_EQ(pad->calls.back(), "swap MainPad QuietPad");

    quiet->release();
    main->release();
    pad->release();
}

TEST_F(ObjectModel, DelegateMessagesOfAnySignature)
{
    NSAutoreleaseScope pool;
    Pad* pad = Pad::allocInit();
    // performSelector passes objects, so an integer argument goes through NSSendMessage, where the
    // caller spells out the signature. The literal 2 is converted to NSInteger by that signature.
    NSSendMessage<void(NSInteger)>(pad, sel("padTriggerMovePad:"), 2);
    EXPECT_EQ(pad->calls.back(), "move 2");
    // The extra parentheses are needed: the comma between the template's argument types would
    // otherwise split the macro's argument in two.
    EXPECT_TRUE((NSSendMessage<BOOL(id, id)>(pad, sel("control:textShouldEndEditing:"), pad, pad)));
    EXPECT_FALSE((NSSendMessage<BOOL(id, id)>(pad, sel("control:textShouldEndEditing:"), pad, nil)));
    NSSendMessage<void(id)>(pad, sel("windowWillClose:"), "panel"_ns);
    EXPECT_EQ(pad->calls.back(), "close panel");
    // A nil receiver answers zero, as messages to nil do.
    EXPECT_FALSE((NSSendMessage<BOOL(id, id)>(nil, sel("control:textShouldEndEditing:"), pad, pad)));
    pad->release();
}

TEST_F(ObjectModel, UnknownSelectorsWrongSignaturesAndWrongArgumentClassesRaise)
{
    NSAutoreleaseScope pool;
    Pad* pad = Pad::allocInit();
    // Raised runs the block and hands back the exception's name and reason as a pair.
    auto unknown = Raised([&] { pad->performSelector(sel("volume:"), pad); });
    EXPECT_EQ(unknown.first, "NSInvalidArgumentException");
    EXPECT_NE(unknown.second.find("-[Pad volume:]: unrecognized selector sent to instance"), std::string::npos);

    // The selector exists but wants an NSInteger, so passing an object is refused and not
    // reinterpreted.
    auto signature = Raised([&] { pad->performSelector(sel("padTriggerMovePad:"), pad); });
    EXPECT_EQ(signature.first, "NSInvalidArgumentException");
    EXPECT_NE(signature.second.find("padTriggerMovePad:"), std::string::npos);
    // The signature has to match exactly: int is not widened to NSInteger.
    EXPECT_EQ(Raised([&] { NSSendMessage<void(int)>(pad, sel("padTriggerMovePad:"), 1); }).first,
              "NSInvalidArgumentException");

    // windowWillClose: is declared with an NSString argument.
    auto wrongClass = Raised([&] { pad->performSelector(sel("windowWillClose:"), pad); });
    EXPECT_EQ(wrongClass.first, "NSInvalidArgumentException");
    EXPECT_NE(wrongClass.second.find("argument of class Pad"), std::string::npos);
    // None of the refused calls reached a method body, so the checks come before the call.
    EXPECT_TRUE(pad->calls.empty());
    pad->release();
}

TEST_F(ObjectModel, TableEntryWhoseArgumentsDoNotMatchItsColonsIsRefused)
{
    auto raised = Raised([] { BadTable::classObject(); });
    EXPECT_EQ(raised.first, "NSInvalidArgumentException");
    EXPECT_NE(raised.second.find("pitch"), std::string::npos);
}

TEST_F(ObjectModel, OutletsAreSetByNameWithTheirClassChecked)
{
    NSAutoreleaseScope pool;
    MainPad* main = MainPad::allocInit();
    Pad* other = Pad::allocInit();
    // The class comes from the object and is MainPad, so the lookup of partner below has to climb
    // to Pad's table.
    Class cls = main->getClass();
    const NSOutlet* partner = cls->outletForName("partner");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->typeName(), "Pad");
    EXPECT_TRUE(partner->set(main, other));
    EXPECT_EQ(main->partner, other);
    EXPECT_EQ(partner->get(main), other);
    EXPECT_EQ(other->retainCount(), 1u) << "outlets do not retain";

    const NSOutlet* label = cls->outletForName("label");
    ASSERT_NE(label, nullptr);
    // A refused set returns false and leaves the field as it was, here nil.
    EXPECT_FALSE(label->set(main, other)) << "a Pad is no NSString";
    EXPECT_EQ(main->label, nil);
    EXPECT_TRUE(label->set(main, "Kick"_ns));
    EXPECT_TRUE(cls->outletForName("anything")->accepts(other));
    // Lookup goes up the hierarchy and not down, so Pad knows nothing of an outlet its subclass
    // adds.
    EXPECT_EQ(Pad::classObject()->outletForName("label"), nullptr);
    EXPECT_EQ(cls->outletForName("missing"), nullptr);
    // The names come back sorted, not in table order: Pad lists partner before anything.
    EXPECT_EQ(cls->outletNames(), (std::vector<std::string>{"anything", "label", "partner"})) << "own and inherited";
    // After this main->partner points to a freed object, as nothing retained it. It must not be
    // read again.
    other->release();
    main->release();
}

TEST_F(ObjectModel, RaiseCarriesNameAndFormattedReason)
{
    auto raised = Raised([] {
        NSException::raise(NSInternalInconsistencyException, "Delegate doesn't respond to %s", "rightClickCell");
    });
    EXPECT_EQ(raised.first, "NSInternalInconsistencyException");
    EXPECT_EQ(raised.second, "Delegate doesn't respond to rightClickCell");
    try {
        NSException::raise(NSRangeException, "%@ %d", "index"_ns, 3);
    } catch (const std::exception& e) {
        // what() joins name and reason with a colon and a space, with %@ already replaced by the
        // object's text.
        EXPECT_STREQ(e.what(), "NSRangeException: index 3");
    }
}

TEST_F(ObjectModel, ContainedExceptionsAreLoggedAndGoNoFurther)
{
    bool after = false;
    // The result tells whether the block ran to its end. The three failing blocks throw an
    // NSException, a standard exception and a plain int, and each is stopped here.
    EXPECT_FALSE(NSCatchAndLog("mouseDown:", [] {
        NSException::raise(NSInternalInconsistencyException, "Delegate doesn't respond to padTriggerShiftClick");
    }));
    EXPECT_FALSE(NSCatchAndLog("timer", [] { throw std::runtime_error("bad"); }));
    EXPECT_FALSE(NSCatchAndLog("listener", [] { throw 42; }));
    EXPECT_TRUE(NSCatchAndLog("timer", [&] { after = true; }));
    EXPECT_TRUE(after);
    auto log = Log();
    // Three entries for three failures: the block that succeeded logged nothing.
    ASSERT_EQ(log.size(), 3u);
    // The double colon is intended: one belongs to the selector mouseDown: and the other is the
    // separator.
    EXPECT_EQ(log[0], "*** Exception caught in mouseDown:: NSInternalInconsistencyException: Delegate doesn't "
                      "respond to padTriggerShiftClick");
    EXPECT_NE(log[1].find("timer"), std::string::npos);
    EXPECT_NE(log[1].find("bad"), std::string::npos);
    EXPECT_NE(log[2].find("listener"), std::string::npos);
}

TEST_F(ObjectModel, AssertionHandlerLogsClassMethodFileAndLineThenRaises)
{
    NSAutoreleaseScope pool;
    Pad* pad = Pad::allocInit();
    auto raised = Raised([&] {
        // Logs the place of the failure and then raises with the description as the reason. The
        // class in the log line is taken from the object passed, so it reads Pad whatever the file
        // name says.
        NSAssertionHandler::currentHandler()->handleFailureInMethod(
            sel("sendAUParameter:"), pad, "Source/CocoaUI/TaVo_ControllerClasses"_ns, 123,
            "[TaVo_ControllerClasses sendAUParameter] AUParameterSet()");
    });
    EXPECT_EQ(raised.first, "NSInternalInconsistencyException");
    EXPECT_EQ(raised.second, "[TaVo_ControllerClasses sendAUParameter] AUParameterSet()");
    auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "*** Assertion failure in -[Pad sendAUParameter:], Source/CocoaUI/TaVo_ControllerClasses:123");
    EXPECT_EQ(NSAssertionHandler::currentHandler(), NSAssertionHandler::currentHandler());
    pad->release();
}

TEST_F(ObjectModel, ConstantStringsAreSharedAndIgnoreRelease)
{
    NSString* a = "Tarvokinelle"_ns;
    // The same text written twice yields one object, so constant strings can be compared by
    // pointer here.
    EXPECT_EQ(a, "Tarvokinelle"_ns);
    a->release();
    a->release();
    EXPECT_TRUE(a->isEqualToString("Tarvokinelle"_ns));
    EXPECT_TRUE(a->isKindOf<NSString>());
}

} // namespace
