// A kit-like dictionary (three pads of 99 float values and a few names) through XML:
// writing, reading and the whole round trip, as a kit save and load does.
#include <CoreFoundation/CFRef.h>
#include <CoreFoundation/CoreFoundation.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds one dictionary outside the timed loops and times its way to XML data and back. Write and
// Read are thin wrappers that hand their results over in a CFRef, so what a pass creates is
// released within that pass. KitWrite and KitRead time one direction each and report bytes, while
// KitRoundTrip chains both and compares the outcome with the source.
CFRef<CFDictionaryRef> KitDictionary() {
    CFRef<CFMutableDictionaryRef> kit(CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(kit.get(), CFSTR("kitName"), CFSTR("Benchmark Kit"));
    CFDictionarySetValue(kit.get(), CFSTR("Pad 1"), CFSTR("Kick"));
    CFDictionarySetValue(kit.get(), CFSTR("Pad 2"), CFSTR("Wood"));
    CFDictionarySetValue(kit.get(), CFSTR("Pad 3"), CFSTR("Hat"));
    SInt32 version = 110;
    CFRef<CFNumberRef> versionNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &version));
    CFDictionarySetValue(kit.get(), CFSTR("versionNumber"), versionNumber.get());
    for (int pad = 0; pad < 3; ++pad) {
        for (int index = 0; index < 99; ++index) {
            // Each value is distinct, from 0.1 for the first pad to 0.001 × 296 + 0.1 = 0.396 for
            // the last.
            float value = 0.001f * static_cast<float>(pad * 99 + index) + 0.1f;
            CFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloat32Type, &value));
            // Gives "01:Parameter 0" up to "03:Parameter 98"; the pad prefix keeps the same index
            // of two pads from overwriting one entry.
            CFRef<CFStringRef> key(CFStringCreateWithFormat(
                nullptr, nullptr, CFSTR("%02d:Parameter %d"), pad + 1, index));
            CFDictionarySetValue(kit.get(), key.get(), number.get());
        }
    }
    return CFRef<CFDictionaryRef>(kit.Detach());
}

// No error object is requested, so a failure shows only as a null result.
CFRef<CFDataRef> Write(CFTypeRef value) {
    return CFRef<CFDataRef>(
        CFPropertyListCreateData(nullptr, value, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
}

CFRef<CFTypeRef> Read(CFDataRef data) {
    return CFRef<CFTypeRef>(
        CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr));
}

void KitWrite(benchmark::State& state) {
    auto kit = KitDictionary();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto xml = Write(kit.get());
        bytes += static_cast<std::size_t>(CFDataGetLength(xml.get()));
        benchmark::DoNotOptimize(xml.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void KitRead(benchmark::State& state) {
    // The temporary dictionary lives until the end of this statement, long enough for Write to
    // finish with it.
    auto xml = Write(KitDictionary().get());
    for (auto _ : state) {
        auto value = Read(xml.get());
        // SkipWithError does not leave the loop body, so the line after it still runs in this
        // pass.
        if (!value)
            state.SkipWithError("the kit did not read back");
        benchmark::DoNotOptimize(value.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CFDataGetLength(xml.get()));
}

void KitRoundTrip(benchmark::State& state) {
    auto kit = KitDictionary();
    for (auto _ : state) {
        auto value = Read(Write(kit.get()).get());
        // The comparison is inside the timed loop, so its cost is part of the figure.
        if (!CFEqual(value.get(), kit.get()))
            state.SkipWithError("the kit changed on the way");
    }
}

} // namespace

BENCHMARK(KitWrite);
BENCHMARK(KitRead);
BENCHMARK(KitRoundTrip);
