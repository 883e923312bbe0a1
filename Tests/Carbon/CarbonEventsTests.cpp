// Event services: the order handlers run in, passing on, removal, CallNextEventHandler,
// parameters, the standard close handler, and exceptions from handlers.
#include "CarbonFixture.h"

#include <Foundation/NSException.h>

#include <stdexcept>

namespace {

using Strings = std::vector<std::string>;

// Gives these tests a suite name of their own. The window, the log and the helpers come from
// CarbonTest and are made afresh for each test.
class EventServices : public CarbonTest {};

// The recorders here have no action, so each one answers eventNotHandledErr and the event travels
// from the newest to the oldest. Nobody claims it, so the send as a whole reports
// eventNotHandledErr too.
TEST_F(EventServices, HandlersRunNewestFirstAndNotHandledPassesOn)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "first", {kShown});
    record(target, "second", {kShown, kHidden});
    record(target, "third", {kShown});
    EXPECT_EQ(Send(target, kEventClassWindow, kEventWindowShown), eventNotHandledErr);
    // An entry is the recorder's name and the number of the event kind: 24 is the shown event, and
    // the hidden event sent below logs 25.
    EXPECT_EQ(log, (Strings{"third:24", "second:24", "first:24"}));

    // Only the handlers that asked for the kind hear it.
    log.clear();
    EXPECT_EQ(Send(target, kEventClassWindow, kEventWindowHidden), eventNotHandledErr);
    EXPECT_EQ(log, (Strings{"second:25"}));
}

// "second" answers -1234, which is neither noErr nor eventNotHandledErr. That still ends the
// chain, so "first" is not reached and Send hands the number back unchanged.
TEST_F(EventServices, AnyOtherAnswerEndsTheSendWithThatStatus)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "first", {kShown});
    record(target, "second", {kShown}, [](EventHandlerCallRef, EventRef) { return OSStatus(-1234); });
    record(target, "third", {kShown});
    EXPECT_EQ(Send(target, kEventClassWindow, kEventWindowShown), -1234);
    EXPECT_EQ(log, (Strings{"third:24", "second:24"}));
}

TEST_F(EventServices, RemovedHandlersAreNotCalledAndANameIsRemovedOnce)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "first", {kShown});
    record(target, "second", {kShown});
    // record() appends each new handler's reference to named, so the last entry belongs to the
    // handler installed just above.
    EventHandlerRef second = named.back();
    ASSERT_EQ(RemoveEventHandler(second), noErr);
    // A reference that was removed once is refused from then on, both for a second removal and for
    // adding types. TearDown removes it yet again and ignores the answer.
    EXPECT_EQ(RemoveEventHandler(second), paramErr);
    EXPECT_EQ(AddEventTypesToHandler(second, 1, &kHidden), paramErr);
    Send(target, kEventClassWindow, kEventWindowShown);
    EXPECT_EQ(log, (Strings{"first:24"}));
}

TEST_F(EventServices, AHandlerRemovedDuringASendIsNotCalledInItAndOneAddedWaitsForTheNext)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "older", {kShown});
    EventHandlerRef older = named.back();
    // The lambda captures by reference. That works because target and older are locals of the test
    // and the send finishes before they go out of scope.
    record(target, "remover", {kShown}, [&](EventHandlerCallRef, EventRef) {
        RemoveEventHandler(older);
        // This grows recorders while one of its entries is running. The vector holds pointers, so
        // the running Recorder stays at its address when the vector reallocates.
        record(target, "added", {kShown});
        return eventNotHandledErr;
    });
    Send(target, kEventClassWindow, kEventWindowShown);
    // "older" is missing because it was removed before its turn came, and "added" because it was
    // installed after the send had begun.
    EXPECT_EQ(log, (Strings{"remover:24"}));
}

// The handler is installed for the shown event alone. The hidden event reaches it through the type
// added afterwards, with the same user data, so the log carries the same name.
TEST_F(EventServices, AddedTypesReachTheSameHandler)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "one", {kShown});
    ASSERT_EQ(AddEventTypesToHandler(named.back(), 1, &kHidden), noErr);
    Send(target, kEventClassWindow, kEventWindowHidden);
    EXPECT_EQ(log, (Strings{"one:25"}));
}

// "third" runs the older handlers from inside itself and gets their result, -7 from "first". It
// then answers not handled itself, and the older handlers must not run a second time because of
// that.
TEST_F(EventServices, CallNextEventHandlerRunsTheRestOfTheChainOnce)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "first", {kShown}, [](EventHandlerCallRef, EventRef) { return OSStatus(-7); });
    record(target, "second", {kShown});
    record(target, "third", {kShown}, [&](EventHandlerCallRef call, EventRef event) {
        EXPECT_EQ(CallNextEventHandler(call, event), -7);
        log.push_back("third after next");
        return eventNotHandledErr;
    });
    // The status of the send is the answer of the outermost handler. The -7 went to the caller of
    // CallNextEventHandler and does not show here.
    EXPECT_EQ(Send(target, kEventClassWindow, kEventWindowShown), eventNotHandledErr);
    // The last entry is logged after CallNextEventHandler returns, which shows that the rest of
    // the chain runs inside that call.
    EXPECT_EQ(log, (Strings{"third:24", "second:24", "first:24", "third after next"}));
}

TEST_F(EventServices, ParametersKeepTheirTypeAndBytes)
{
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, kEventAttributeNone, &event),
              noErr);
    EXPECT_EQ(GetEventClass(event), kEventClassScrollable);
    EXPECT_EQ(GetEventKind(event), kEventScrollableScrollTo);
    // Both values are exact in binary, so the checks below can compare with EXPECT_EQ and need no
    // tolerance.
    const HIPoint origin{12.5, -3};
    ASSERT_EQ(SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin), noErr);

    HIPoint read{};
    EventParamType type = 0;
    ByteCount size = 0;
    // The type, the size and the bytes come back through three separate pointers. Later calls pass
    // nullptr for those they do not need.
    ASSERT_EQ(GetEventParameter(event, kEventParamOrigin, typeHIPoint, &type, sizeof read, &size, &read), noErr);
    EXPECT_EQ(type, typeHIPoint);
    EXPECT_EQ(size, sizeof origin);
    EXPECT_EQ(read.x, 12.5);
    EXPECT_EQ(read.y, -3);
    // Any type through the wildcard; the size alone without a buffer.
    size = 0;
    EXPECT_EQ(GetEventParameter(event, kEventParamOrigin, typeWildCard, &type, 0, &size, nullptr), noErr);
    EXPECT_EQ(size, sizeof origin);
    // A short buffer gets the leading bytes.
    double first = 0;
    // The buffer has room for one double, so the read copies the x coordinate and still answers
    // noErr: a short buffer is not an error.
    EXPECT_EQ(GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof first, nullptr, &first), noErr);
    EXPECT_EQ(first, 12.5);
    // Another type, or a name never set.
    EXPECT_EQ(GetEventParameter(event, kEventParamOrigin, typeHISize, nullptr, sizeof read, nullptr, &read),
              eventParameterNotFoundErr);
    EXPECT_EQ(GetEventParameter(event, kEventParamViewSize, typeWildCard, nullptr, sizeof read, nullptr, &read),
              eventParameterNotFoundErr);
    // A new value replaces the old one, type and all.
    const HISize viewSize{40, 30};
    ASSERT_EQ(SetEventParameter(event, kEventParamOrigin, typeHISize, sizeof viewSize, &viewSize), noErr);
    HISize sizeRead{};
    EXPECT_EQ(GetEventParameter(event, kEventParamOrigin, typeHISize, nullptr, sizeof sizeRead, nullptr, &sizeRead),
              noErr);
    EXPECT_EQ(sizeRead.width, 40);
    // A size above zero with no data to copy is refused.
    EXPECT_EQ(SetEventParameter(event, kEventParamOrigin, typeHISize, sizeof viewSize, nullptr), paramErr);

    // Retained twice, released twice (the sanitizers see a leak or a double free).
    EXPECT_EQ(RetainEvent(event), event);
    ReleaseEvent(event);
    ReleaseEvent(event);
}

// Shows an event used as a question: the handler writes its answer into the event as a parameter,
// and the sender reads it once the send is over.
TEST_F(EventServices, HandlersSeeParametersAndCanAnswerThroughThem)
{
    ControlRef root = nullptr;
    ASSERT_EQ(GetRootControl(window, &root), noErr);
    record(GetControlEventTarget(root), "scroll", {{kEventClassScrollable, kEventScrollableGetInfo}},
           [](EventHandlerCallRef, EventRef event) {
               const HISize size{320, 200};
               // The status of the set doubles as the handler's answer, so a successful set is
               // noErr and marks the event as handled.
               return SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof size, &size);
           });
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &event), noErr);
    // Sent directly instead of through Send, which releases its event before returning. The answer
    // has to be read from the event afterwards.
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(root)), noErr);
    HISize size{};
    EXPECT_EQ(GetEventParameter(event, kEventParamViewSize, typeHISize, nullptr, sizeof size, nullptr, &size), noErr);
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 200);
    ReleaseEvent(event);
}

// The "close" recorder passes the event on, so it gets as far as the standard handler that the
// fixture's window was created with. That handler disposes of the window, which sends the closed
// event, 73, from within the close event, 72.
TEST_F(EventServices, TheStandardHandlerDisposesOnCloseAfterTheWindowsOwnHandlersAndSendsClosed)
{
    EventTargetRef target = GetWindowEventTarget(window);
    WindowRef closedObject = nullptr;
    record(target, "close", {kClose});
    record(target, "closed", {kClosed}, [&](EventHandlerCallRef, EventRef event) {
        GetEventParameter(event, kEventParamDirectObject, typeWindowRef, nullptr, sizeof closedObject, nullptr,
                          &closedObject);
        // Still there while its closed event is out.
        EXPECT_TRUE(IsValidWindowPtr(window));
        EXPECT_NE(GetWindowEventTarget(window), nullptr);
        return eventNotHandledErr;
    });
    EXPECT_EQ(Send(target, kEventClassWindow, kEventWindowClose), noErr);
    EXPECT_EQ(log, (Strings{"close:72", "closed:73"}));
    // Compares the pointer value alone; the window has already been disposed of here.
    EXPECT_EQ(closedObject, window);
    EXPECT_FALSE(IsValidWindowPtr(window));
    EXPECT_EQ(GetWindowEventTarget(window), nullptr);
}

TEST_F(EventServices, AHandledCloseKeepsTheWindowAndWithoutTheStandardHandlerNothingCloses)
{
    // Answering noErr ends the send before the standard handler gets its turn, which is how a
    // program can veto a close.
    record(GetWindowEventTarget(window), "keep", {kClose}, [](EventHandlerCallRef, EventRef) { return noErr; });
    EXPECT_EQ(Send(GetWindowEventTarget(window), kEventClassWindow, kEventWindowClose), noErr);
    EXPECT_TRUE(IsValidWindowPtr(window));

    // Created without kWindowStandardHandlerAttribute, so nobody acts on the close event. TearDown
    // disposes of the fixture's window alone, so this one is disposed of by hand below.
    WindowRef plain = MakeWindow(kWindowNoAttributes);
    EXPECT_EQ(Send(GetWindowEventTarget(plain), kEventClassWindow, kEventWindowClose), eventNotHandledErr);
    EXPECT_TRUE(IsValidWindowPtr(plain));
    DisposeWindow(plain);
    EXPECT_FALSE(IsValidWindowPtr(plain));
}

// The inner DisposeWindow arrives while the outer one is still sending the closed event. A single
// "closed:73" shows that it does not start the disposal, or the event, over again.
TEST_F(EventServices, DisposingOfTheWindowInsideItsClosedEventIsIgnored)
{
    record(GetWindowEventTarget(window), "closed", {kClosed}, [&](EventHandlerCallRef, EventRef) {
        DisposeWindow(window);
        return eventNotHandledErr;
    });
    DisposeWindow(window);
    EXPECT_EQ(log, (Strings{"closed:73"}));
    EXPECT_FALSE(IsValidWindowPtr(window));
}

// "disposer" is the newer handler and runs first. Disposing of the window takes its target away in
// the middle of the send, so "older" is skipped and the send still returns normally with the last
// answer.
TEST_F(EventServices, AWindowDisposedByItsOwnHandlerFinishesTheSendWithoutTheOthers)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "older", {kShown});
    record(target, "disposer", {kShown}, [&](EventHandlerCallRef, EventRef) {
        DisposeWindow(window);
        return eventNotHandledErr;
    });
    EXPECT_EQ(Send(target, kEventClassWindow, kEventWindowShown), eventNotHandledErr);
    EXPECT_EQ(log, (Strings{"disposer:24"}));
    EXPECT_FALSE(IsValidWindowPtr(window));
}

// A reference outlives its target: adding types is refused, but the first removal still succeeds
// and the second is refused. TearDown relies on this, as it disposes of the window before it
// removes the handlers.
TEST_F(EventServices, NamesOfHandlersStayValidAfterTheirTargetHasGone)
{
    record(GetWindowEventTarget(window), "gone", {kShown});
    EventHandlerRef handler = named.back();
    DisposeWindow(window);
    EXPECT_EQ(AddEventTypesToHandler(handler, 1, &kHidden), paramErr);
    EXPECT_EQ(RemoveEventHandler(handler), noErr);
    EXPECT_EQ(RemoveEventHandler(handler), paramErr);
}

// One way for a handler to fail. The name becomes part of the test's name, and raise must leave by
// throwing.
struct Thrower {
    const char* name;
    std::function<void()> raise;
};

// googletest finds this by argument-dependent lookup and prints the name in its messages; without
// it, it would dump the bytes of the object.
void PrintTo(const Thrower& t, std::ostream* os) { *os << t.name; }

class ThrowingHandlers : public CarbonTest, public ::testing::WithParamInterface<Thrower> {};

// "thrower" is newer and runs first. The exception counts as not handled, so "after" still gets
// the event and its -55 becomes the result; had it counted as handled, the send would have
// returned noErr.
TEST_P(ThrowingHandlers, AreLoggedAndCountAsNotHandled)
{
    EventTargetRef target = GetWindowEventTarget(window);
    record(target, "after", {kShown}, [](EventHandlerCallRef, EventRef) { return OSStatus(-55); });
    record(target, "thrower", {kShown}, [this](EventHandlerCallRef, EventRef) -> OSStatus {
        GetParam().raise();
        return noErr;
    });
    EXPECT_EQ(Send(target, kEventClassWindow, kEventWindowShown), -55);
    EXPECT_EQ(log, (Strings{"thrower:24", "after:24"}));
    // The log message names the event by its class, written as four characters, and its kind.
    EXPECT_TRUE(Logged("event handler for 'wind' 24"));
}

// The integer derives from no exception class, so it checks that the handler call catches values
// of any type, beyond the two exception kinds.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, ThrowingHandlers,
    ::testing::Values(Thrower{"StandardException", [] { throw std::runtime_error("broken handler"); }},
                      Thrower{"RaisedException",
                              [] { NSException::raise(NSInternalInconsistencyException, "broken handler"); }},
                      Thrower{"AnyValue", [] { throw 42; }}),
    [](const ::testing::TestParamInfo<Thrower>& info) { return std::string(info.param.name); });

TEST_F(EventServices, BadArgumentsAreRefused)
{
    EventRef event = nullptr;
    EXPECT_EQ(CreateEvent(nullptr, kEventClassWindow, kEventWindowShown, 0, 0, nullptr), paramErr);
    ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, kEventWindowShown, 0, 0, &event), noErr);
    EXPECT_EQ(SendEventToEventTarget(event, nullptr), paramErr);
    EXPECT_EQ(SendEventToEventTarget(nullptr, GetWindowEventTarget(window)), paramErr);
    // Starts with a value that is not null, so that the check below proves a refused install
    // writes null to it. The pointer is not used as a handler.
    EventHandlerRef handler = reinterpret_cast<EventHandlerRef>(this);
    EXPECT_EQ(InstallEventHandler(nullptr, NewEventHandlerUPP(Recorder::Handle), 1, &kShown, nullptr, &handler),
              paramErr);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(InstallEventHandler(GetWindowEventTarget(window), nullptr, 1, &kShown, nullptr, &handler), paramErr);
    // The count says one type but the list is null, which is refused like the missing target and
    // the missing handler above.
    EXPECT_EQ(InstallEventHandler(GetWindowEventTarget(window), NewEventHandlerUPP(Recorder::Handle), 1, nullptr,
                                  nullptr, &handler),
              paramErr);
    EXPECT_EQ(RemoveEventHandler(nullptr), paramErr);
    ReleaseEvent(event);
}

} // namespace
