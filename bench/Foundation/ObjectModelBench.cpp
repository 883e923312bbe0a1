// Costs of the object model on the editor's hot paths: actions and delegate messages
// by name, reference counting, pools and formatted strings.
#include <Foundation/Foundation.h>

#include <benchmark/benchmark.h>

namespace {

// Times messages sent by name, selector lookup, reference counting, pool draining and string
// formatting, each in its own loop. Target supplies cheap methods that only change a counter, so
// the timings are mostly dispatch. The dispatch cases create a Derived and resolve the selector
// before the loop, and release the object after it.
class Target : public NSSubclass<Target, NSObject> {
public:
    static NSClassTable<Target> classTable();
    void pitch(id) { ++calls; }
    void padTriggerMovePad(NSInteger pad) { calls += pad; }
    long calls = 0;
};

NSClassTable<Target> Target::classTable()
{
    // A method is reached by name through its entry here, so the string must match the one given
    // to sel, colon included.
    return {.methods = {{"pitch:", &Target::pitch}, {"padTriggerMovePad:", &Target::padTriggerMovePad}}};
}

// Adds no methods, so the messages sent to it are answered by those Target registers.
class Derived : public NSSubclass<Derived, Target> {};

void BM_PerformSelectorAction(benchmark::State& state)
{
    Derived* target = Derived::allocInit();
    SEL action = sel("pitch:");
    for (auto _ : state) target->performSelector(action, target);
    benchmark::DoNotOptimize(target->calls);
    target->release();
}
BENCHMARK(BM_PerformSelectorAction);

void BM_SendMessageWithInteger(benchmark::State& state)
{
    Derived* target = Derived::allocInit();
    SEL selector = sel("padTriggerMovePad:");
    // The signature in the template argument has to agree with the registered method, here one
    // NSInteger and no result.
    for (auto _ : state) NSSendMessage<void(NSInteger)>(target, selector, 1);
    benchmark::DoNotOptimize(target->calls);
    target->release();
}
BENCHMARK(BM_SendMessageWithInteger);

void BM_RespondsToSelector(benchmark::State& state)
{
    Derived* target = Derived::allocInit();
    SEL selector = sel("padTriggerMovePad:");
    for (auto _ : state) benchmark::DoNotOptimize(target->respondsToSelector(selector));
    target->release();
}
BENCHMARK(BM_RespondsToSelector);

void BM_SelectorLookupByName(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(sel("control:textShouldEndEditing:"));
}
BENCHMARK(BM_SelectorLookupByName);

void BM_RetainRelease(benchmark::State& state)
{
    // The creating reference is held throughout, so the count goes from 1 to 2 and back and the
    // loop never destroys the object.
    Target* object = Target::allocInit();
    for (auto _ : state) {
        object->retain();
        object->release();
    }
    object->release();
}
BENCHMARK(BM_RetainRelease);

void BM_PoolOfAutoreleasedObjects(benchmark::State& state)
{
    const auto n = state.range(0);
    for (auto _ : state) {
        // Closing the pool inside the pass puts the release of all n objects into the measured
        // time.
        NSAutoreleaseScope pool;
        for (int64_t i = 0; i < n; ++i) Target::allocInit()->autorelease();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PoolOfAutoreleasedObjects)->Arg(100);

void BM_StringWithFormat(benchmark::State& state)
{
    for (auto _ : state) {
        NSAutoreleaseScope pool;
        // Formats to "Pad 2: -6.02 dB", covering an object, an integer and a rounded double in one
        // call.
        benchmark::DoNotOptimize(NSString::stringWithFormat("%@ %d: %.2f dB", "Pad"_ns, 2, -6.02));
    }
}
BENCHMARK(BM_StringWithFormat);

} // namespace
