/*
 * Renders several hundred to a few thousand blocks with notes starting and stopping, and counts
 * the allocations and locks that happen inside each render and its MIDI calls. The probe is
 * started and stopped around every single block, so parameter changes made between blocks stay out
 * of the count. It first makes sure that the probe can see the component's allocations at all,
 * because a count of zero would otherwise mean nothing.
 */
#include "ValidateRealTimeChecks.h"

#include "ValidateAllocationProbe.h"
#include "ValidateRenderer.h"

#include <AudioToolbox/AudioUnitUtilities.h>

#include <cstdio>

namespace tkhost {

namespace {

// Pad indices of the section switches: second LFO, distortion and filter.
constexpr UInt32 kSectionSwitches[] = {47, 56, 65};
// Parameter id = pad * 99 + index, so the filter switch of the third pad is 2 * 99 + 65 = 263.
constexpr UInt32 kPadStride = 99;

CheckOutcome RenderAllocatesNothing(ValidateContext& context) {
    if (!ValidateAllocationProbe::SeesModuleAllocations())
        return CheckOutcome::Fail(
            "the component's allocations expected to reach tkhost's counter, the process "
            "binds operator new elsewhere");
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    // Every section of every pad on, set before Initialize so the first render applies them.
    for (UInt32 pad = 0; pad < 3; ++pad)
        for (const UInt32 index : kSectionSwitches)
            instance->SetParameter(pad * kPadStride + index, 1.0f);
    ValidateFormat format;
    if (const OSStatus status = ValidateHost::Configure(*instance, format); status != noErr)
        return CheckOutcome::Fail("stereo expected to be accepted, got " + StatusText(status));
    ValidateRenderer renderer(*instance);
    // The first render applies the pads' settings; it is measured like every other.
    const int renders = context.quick ? 400 : 2000;
    std::size_t allocations = 0;
    std::size_t locks = 0;
    for (int i = 0; i < renders; ++i) {
        // Everything up to Stop is counted, including the renderer's own guard check and sample
        // scan. Code added in between must not allocate or lock, or it will be blamed on the
        // component.
        ValidateAllocationProbe::Start();
        if (i % 8 == 0)
            for (UInt8 key = 36; key <= 38; ++key)
                renderer.NoteOn(key, static_cast<UInt8>(60 + i % 60));
        // The released key changes each time: i = 5 releases 38, i = 13 releases 37, i = 21
        // releases 36.
        if (i % 8 == 5)
            renderer.NoteOff(static_cast<UInt8>(36 + i % 3));
        const OSStatus status = renderer.RenderBlock(format.maxFrames);
        const ValidateAllocationProbe::Counts counts = ValidateAllocationProbe::Stop();
        allocations += counts.allocations;
        locks += counts.locks;
        // Tested after Stop, so the probe is no longer counting when the failure text is built.
        if (status != noErr)
            return CheckOutcome::Fail("render expected noErr, got " + StatusText(status));
        // Between renders, changes the instrument's listener hands to the render
        // thread (cutoff, distortion mix, second-LFO rate), announced as the editor does.
        if (i % 50 == 25)
            for (UInt32 pad = 0; pad < 3; ++pad)
                for (const UInt32 index : {68u, 64u, 50u}) {
                    AudioUnitParameterInfo info{};
                    const UInt32 id = pad * kPadStride + index;
                    instance->GetParameterInfo(id, &info);
                    if (info.cfNameString && (info.flags & kAudioUnitParameterFlag_CFNameRelease))
                        CFRelease(info.cfNameString);
                    const AudioUnitParameter parameter{instance->Unit(), id, kAudioUnitScope_Global,
                                                       0};
                    // Steps through the range in tenths: i = 25 sets the minimum, i = 75 a tenth
                    // of the way up. A full run goes through all ten positions four times, a quick
                    // one reaches 0.7.
                    const float position = static_cast<float>((i / 50) % 10) / 10.0f;
                    // With no listener named as the sender, every listener registered for the
                    // parameter is notified, which a plain SetParameter would not bring about.
                    AUParameterSet(nullptr, nullptr, &parameter,
                                   info.minValue + (info.maxValue - info.minValue) * position, 0);
                }
    }
    if (allocations != 0 || locks != 0)
        return CheckOutcome::Fail(
            "no allocation and no lock in render and its MIDI delivery expected, " +
            std::to_string(allocations) + " allocations and " + std::to_string(locks) +
            " locks in " + std::to_string(renders) + " renders");
    if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
        return CheckOutcome::Fail(problem);
    std::string detail =
        std::to_string(renders) +
        " renders with every section on and announced changes between them: 0 allocations";
    // A zero lock count has meaning only where locks are counted, so the text says which case
    // applies.
    detail += ValidateAllocationProbe::CountsCAllocatorAndLocks()
                  ? " (operator new and the C allocator), 0 locks"
                  : " (operator new; this build counts no locks)";
    return CheckOutcome::Pass(detail);
}

} // namespace

void ValidateRealTimeChecks::Run(ValidateContext& context) {
    context.report.Run("realtime-render-allocates-and-locks-nothing",
                       [&] { return RenderAllocatesNothing(context); });
}

} // namespace tkhost
