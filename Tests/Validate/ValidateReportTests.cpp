// The suite's report lines and its guarded buffers.
#include "ValidateBuffers.h"
#include "ValidateReport.h"

#include <Host/StreamFormat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

using tkhost::CheckOutcome;
using tkhost::ValidateBuffers;
using tkhost::ValidateReport;

// Each Run takes a check's name and a callable; the exact text compared at the end fixes the order
// of the lines, their form and the totals.
TEST(ValidateReport, PrintsOneLinePerCheckAndTheCounts) {
    std::ostringstream out;
    ValidateReport report(out);
    report.Run("first", [] { return CheckOutcome::Pass(); });
    // A pass may carry a detail, which follows the name after a colon; a pass without one ends at
    // the name.
    report.Run("timed", [] { return CheckOutcome::Pass("3 ms"); });
    report.Run("broken", [] { return CheckOutcome::Fail("1 expected, got 2"); });
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // exception has to end as a FAIL line holding its what() text, and it counts as a failure,
    // hence 2 passed and 2 failed.
    report.Run("throws", []() -> CheckOutcome { throw std::runtime_error("no such file"); });
    report.PrintSummary();
    EXPECT_EQ(out.str(), "PASS first\nPASS timed: 3 ms\nFAIL broken: 1 expected, got 2\n"
                         "FAIL throws: the check stopped: no such file\n2 passed, 2 failed\n");
    EXPECT_EQ(report.Passed(), 2);
    EXPECT_EQ(report.Failed(), 2);
}

// One write into a prepared buffer and whether the guards have to report it.
struct GuardCase {
    bool interleaved;
    UInt32 channels;
    int offset; // sample written, relative to the zone's start; negative: before it
    bool damaged;
};

class ValidateBuffersGuards : public testing::TestWithParam<GuardCase> {};

TEST_P(ValidateBuffersGuards, SeeWritesOutsideTheFrames) {
    const GuardCase c = GetParam();
    // Room for 64 frames, of which only 10 are prepared, so there is space inside the allocation
    // that still lies outside the frames asked for.
    ValidateBuffers buffers(Host::MakeFloatStreamFormat(44100, c.channels, c.interleaved), 64);
    AudioBufferList* list = buffers.Prepare(10);
    // An interleaved buffer holds the samples of all channels: 10 frames of 2 channels are 20
    // samples, so offset 19 is the last allowed and 20 the first outside. Separate buffers hold 10
    // each, with the border between 9 and 10.
    const UInt32 samples = 10 * (c.interleaved ? c.channels : 1);
    ASSERT_EQ(list->mBuffers[0].mDataByteSize, samples * sizeof(float));
    // The last buffer is the one written, so with two separate channels the second channel's
    // guards are tested.
    auto* data = static_cast<float*>(list->mBuffers[list->mNumberBuffers - 1].mData);
    for (UInt32 i = 0; i < samples; ++i)
        data[i] = 0.5f;
    data[c.offset] = 0.0f;
    EXPECT_EQ(!buffers.CheckGuards().empty(), c.damaged) << buffers.CheckGuards();
    // The fill above already wrote the frames, so the zone counts as touched even where no guard
    // was damaged.
    EXPECT_FALSE(buffers.ZoneUntouched());
}

// Offset 63 is the last frame of the 64 allowed for, yet past the 10 prepared: the guard has to
// follow the frames of the Prepare call, not the maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateBuffersGuards,
    testing::Values(GuardCase{false, 2, 9, false}, GuardCase{false, 2, 10, true},
                    GuardCase{false, 1, -1, true}, GuardCase{true, 2, 19, false},
                    GuardCase{true, 2, 20, true}, GuardCase{false, 2, 63, true}));

// A NaN that a component computes itself must stay distinguishable from the marker, or a written
// sample would pass for an untouched one.
TEST(ValidateBuffers, MarkerIsANaNNoArithmeticMakes) {
    EXPECT_FALSE(ValidateBuffers::IsMarker(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(ValidateBuffers::IsMarker(0.0f * std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(ValidateBuffers::IsMarker(0.0f));
    ValidateBuffers buffers(Host::MakeFloatStreamFormat(48000, 1), 4);
    buffers.Prepare(4);
    EXPECT_TRUE(buffers.ZoneUntouched());
    EXPECT_TRUE(buffers.CheckGuards().empty());
    // Nothing was written since Prepare, so the last of the four frames still reads as the marker,
    // which is a NaN.
    EXPECT_TRUE(std::isnan(buffers.Sample(0, 3)));
}

} // namespace

#include "ValidateAllocationProbe.h"

#include <memory>
#include <mutex>

namespace {

// The probe must see what it is there to see, or its zero counts prove nothing.
TEST(ValidateAllocationProbe, CountsAllocationsAndLocksWhileOpen) {
    using tkhost::ValidateAllocationProbe;
    std::mutex mutex;
    ValidateAllocationProbe::Start();
    auto object = std::make_unique<int>(3);
    void* block = std::malloc(40);
    // Kept in memory, so the compiler may not leave either allocation out.
    asm volatile("" : : "g"(object.get()), "g"(block) : "memory");
    mutex.lock();
    mutex.unlock();
    // Counting ends before the free and before the checks, whose own work must not enter the
    // counts.
    const ValidateAllocationProbe::Counts counts = ValidateAllocationProbe::Stop();
    std::free(block);
    // The make_unique allocation is expected in every build; the malloc adds a second one only
    // where the C allocator is counted too. Lower bounds leave room for further allocations.
    EXPECT_GE(counts.allocations, ValidateAllocationProbe::CountsCAllocatorAndLocks() ? 2u : 1u);
    if (ValidateAllocationProbe::CountsCAllocatorAndLocks()) {
        EXPECT_GE(counts.locks, 1u);
    }
    EXPECT_TRUE(ValidateAllocationProbe::SeesModuleAllocations());

    // An allocation made after Stop must leave the counts alone, so a second Stop without a new
    // Start returns the same number.
    auto after = std::make_unique<int>(4);
    asm volatile("" : : "g"(after.get()) : "memory");
    EXPECT_EQ(ValidateAllocationProbe::Stop().allocations, counts.allocations);
}

} // namespace
