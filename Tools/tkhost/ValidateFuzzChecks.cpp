/*
 * Runs two checks for each of three drum models: one tries extreme settings, the other changes
 * settings at random between short renders. Both drive a FuzzInstrument, which owns an initialised
 * instance and its renderer, and both take the limits of the parameters from the component through
 * ReadRanges. The extreme check restores settings from the baseline the instrument recorded and
 * opens a fresh instance after a failure, while the random check lets its settings pile up and
 * stops at the first failure. Both draw from the context's generator, so the values a check gets
 * depend on the draws made before it.
 */
#include "ValidateFuzzChecks.h"

#include "ValidateRenderer.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <CoreFoundation/CFRef.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace tkhost {

namespace {

constexpr UInt32 kSubBlock = 32;
// Three pads of 99 parameters take identifiers 0 to 296, and one global parameter takes 297.
constexpr UInt32 kParameterCount = 298;
constexpr UInt32 kPadStride = 99;
// An offset within a pad, like the other indices below: the identifier is pad * kPadStride +
// offset, so the output switch of the third pad is 2 * 99 + 6 = 204.
constexpr UInt32 kModelIndex = 0;
constexpr UInt32 kOutputSwitchIndex = 6;
// Every section of every pad is on while the values are fuzzed: the distortion, the
// filter with its first modulation slot, the second LFO.
constexpr UInt32 kSectionSwitches[] = {56, 65, 47};
// A depth and not a switch, so Reopen gives it 0.5 where the switches above get 1.
constexpr UInt32 kFilterModulationDepth1 = 72;
// Settings changed together in one trial of the extreme values.
constexpr int kMaxTogether = 8;
// Failures past this number are still counted but no longer described, which bounds the length of
// the message.
constexpr int kListedFailures = 16;
// A component that fails this often fails everywhere; more trials (each failure
// opens a fresh instance) would only take time.
constexpr int kMaxFailures = 48;

// The limits the component reports. A parameter whose information cannot be read keeps an empty
// name and the range 0 to 1.
struct ParameterRange {
    std::string name;
    float min = 0.0f;
    float max = 1.0f;
};

// The value goes into the model parameter of each pad; the name only completes the name of the
// check, as in fuzz-random-values-hihat.
struct DrumModel {
    const char* name;
    float value;
};
constexpr DrumModel kModels[] = {{"bassdrum", 0.0f}, {"wooddrum", 1.0f}, {"hihat", 2.0f}};

std::vector<ParameterRange> ReadRanges(Host::AudioUnitInstance& instance) {
    std::vector<ParameterRange> ranges(kParameterCount);
    for (UInt32 id = 0; id < kParameterCount; ++id) {
        AudioUnitParameterInfo info{};
        if (instance.GetParameterInfo(id, &info) == noErr) {
            CFRef<CFStringRef> nameString;
            // The flag means the caller owns the string, so nameString takes it and releases it at
            // the end of this pass. Without the flag the string must not be released here.
            if (info.cfNameString && (info.flags & kAudioUnitParameterFlag_CFNameRelease))
                nameString.Reset(info.cfNameString);
            // The length is bounded because a name that fills the whole array has no terminator.
            ranges[id].name = std::string(info.name, strnlen(info.name, sizeof info.name));
            ranges[id].min = info.minValue;
            ranges[id].max = info.maxValue;
        }
    }
    return ranges;
}

std::string Setting(const std::vector<ParameterRange>& ranges, UInt32 id, float value) {
    char text[128];
    std::snprintf(text, sizeof text, "parameter %u (%s) = %g", id, ranges[id].name.c_str(),
                  static_cast<double>(value));
    return text;
}

// A pad routed to a bus the instrument lacks fails the render with
// kAudioUnitErr_InvalidElement; that is the one refusal a parameter may cause.
bool RoutesAway(Host::AudioUnitInstance& instance) {
    for (UInt32 pad = 0; pad < 3; ++pad) {
        // A failed read leaves 0, which counts as not routed away.
        AudioUnitParameterValue value = 0;
        instance.GetParameter(pad * kPadStride + kOutputSwitchIndex, &value);
        // The negated range makes NaN count as routed away too, since a comparison with NaN is
        // false. 0.99 still stays on the first output, 1 does not.
        if (!(value >= 0.0f && value < 1.0f))
            return true;
    }
    return false;
}

// One instance playing the model on all three pads.
class FuzzInstrument {
public:
    FuzzInstrument(ValidateContext& context, float model) : mContext(context), mModel(model) {
        Reopen();
    }

    void Reopen() {
        // The renderer was built on the old instance, so it has to go before the assignment below
        // destroys that instance.
        mRenderer.reset();
        mInstance = mContext.host.Open();
        for (UInt32 pad = 0; pad < 3; ++pad) {
            // Plain sets are enough here because Configure initialises the instance afterwards.
            mInstance->SetParameter(pad * kPadStride + kModelIndex, mModel);
            for (const UInt32 index : kSectionSwitches)
                mInstance->SetParameter(pad * kPadStride + index, 1.0f);
            mInstance->SetParameter(pad * kPadStride + kFilterModulationDepth1, 0.5f);
        }
        ValidateFormat format;
        format.maxFrames = 512;
        if (const OSStatus status = ValidateHost::Configure(*mInstance, format); status != noErr)
            throw std::runtime_error("the component refuses " + DescribeFormat(format) + ": " +
                                     StatusText(status));
        mRenderer = std::make_unique<ValidateRenderer>(*mInstance);
        // Read after the sets above, so the baseline holds the chosen model and the switched-on
        // sections, and restoring from it does not undo them. A parameter that cannot be read gets
        // 0.
        mBaseline.assign(kParameterCount, 0.0f);
        for (UInt32 id = 0; id < kParameterCount; ++id)
            mInstance->GetParameter(id, &mBaseline[id]);
    }

    void Notes(UInt8 velocity) {
        for (UInt8 key = 36; key <= 38; ++key)
            mRenderer->NoteOn(key, velocity);
    }

    // Renders sub-blocks; empty when every one rendered and held sound output.
    std::string Render(int subBlocks) {
        for (int i = 0; i < subBlocks; ++i) {
            const OSStatus status = mRenderer->RenderBlock(kSubBlock);
            // A refused sub-block has no output to judge, so the checks below are skipped for it.
            // The same status with no pad routed away falls through and is reported as a failure.
            if (status == kAudioUnitErr_InvalidElement && RoutesAway(*mInstance))
                continue;
            if (status != noErr)
                return "render expected noErr, got " + StatusText(status);
            if (std::string problem = mRenderer->Last().Problem(kPeakLimit); !problem.empty())
                return problem;
            if (!mRenderer->GuardProblem().empty())
                return "nothing written outside the buffers expected: " + mRenderer->GuardProblem();
        }
        return {};
    }

    Host::AudioUnitInstance& Instance() { return *mInstance; }
    float Baseline(UInt32 id) const { return mBaseline[id]; }

    // Sets and announces a parameter, as an editor does: the instrument's own
    // listener then hands the value to the pad's signal objects, which a plain
    // set reaches only at the next Initialize.
    void Set(UInt32 id, float value) {
        const AudioUnitParameter parameter{mInstance->Unit(), id, kAudioUnitScope_Global, 0};
        AUParameterSet(nullptr, nullptr, &parameter, value, 0);
    }

private:
    ValidateContext& mContext;
    float mModel;
    // Declared before mRenderer: members are destroyed in reverse order, so the renderer ends
    // while its instance still exists.
    std::unique_ptr<Host::AudioUnitInstance> mInstance;
    std::unique_ptr<ValidateRenderer> mRenderer;
    std::vector<float> mBaseline;
};

// Every parameter at its ends, past them and at non-finite values, one at a time and
// then several at once.
CheckOutcome Extremes(ValidateContext& context, const DrumModel& model) {
    FuzzInstrument instrument(context, model.value);
    const std::vector<ParameterRange> ranges = ReadRanges(instrument.Instance());
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const auto extremes = [&](UInt32 id) {
        const ParameterRange& range = ranges[id];
        // For a range of 0 to 127 the first three are 0, 127 and 63.5. 3e38 is still finite but
        // becomes infinite as soon as it is doubled, since the largest float is about 3.4e38.
        return std::vector<float>{range.min,
                                  range.max,
                                  range.min + (range.max - range.min) * 0.5f,
                                  std::numeric_limits<float>::quiet_NaN(),
                                  kInf,
                                  -kInf,
                                  1e30f,
                                  -1e30f,
                                  3e38f};
    };
    int trials = 0;
    int failures = 0;
    std::string first;
    // Renders the settings, puts them back, renders on; a failed trial reopens.
    const auto trial = [&](const std::vector<std::pair<UInt32, float>>& settings) {
        ++trials;
        // The velocity cycles through 40 to 119, starting at 41 because trials was just
        // incremented. It never reaches 0, which MIDI treats as a note off.
        instrument.Notes(static_cast<UInt8>(40 + trials % 80));
        std::string what;
        for (const auto& [id, value] : settings) {
            instrument.Set(id, value);
            what += (what.empty() ? "" : ", ") + Setting(ranges, id, value);
        }
        // Renders 128 frames with the settings in place, then 64 more below once the baseline is
        // back. The second render finds damage that outlasts its cause, such as a NaN kept in a
        // filter's memory.
        std::string problem = instrument.Render(4);
        // An identifier drawn twice in one group was set twice, the later value winning; restoring
        // it twice does no harm because both writes use the same baseline.
        for (const auto& setting : settings)
            instrument.Set(setting.first, instrument.Baseline(setting.first));
        if (problem.empty())
            problem = instrument.Render(2);
        if (!problem.empty()) {
            if (failures++ < kListedFailures)
                first += (first.empty() ? "" : "; ") + what + ": " + problem;
            instrument.Reopen(); // a broken filter state must not fail the next settings too
        }
    };
    // The limit is tested between parameters, so all nine values of a parameter are tried and the
    // count can pass kMaxFailures: 47 failures before a parameter can become 56. Without that stop
    // the loop makes 298 * 9 = 2682 trials.
    for (UInt32 id = 0; id < kParameterCount && failures < kMaxFailures; ++id)
        for (const float value : extremes(id))
            trial({{id, value}});
    std::uniform_int_distribution<UInt32> anyParameter(0, kParameterCount - 1);
    std::uniform_int_distribution<int> together(2, kMaxTogether);
    const int groups = context.quick ? 200 : 1000;
    for (int group = 0; group < groups && failures < kMaxFailures; ++group) {
        std::vector<std::pair<UInt32, float>> settings;
        for (int n = together(context.random); n > 0; --n) {
            const UInt32 id = anyParameter(context.random);
            const std::vector<float> values = extremes(id);
            std::uniform_int_distribution<std::size_t> anyValue(0, values.size() - 1);
            settings.emplace_back(id, values[anyValue(context.random)]);
        }
        trial(settings);
    }
    if (failures > 0)
        return CheckOutcome::Fail(std::to_string(failures) + " of " + std::to_string(trials) +
                                  " settings failed" +
                                  (failures >= kMaxFailures ? " (stopped there)" : "") + "; " +
                                  first + (failures > kListedFailures ? "; ..." : ""));
    return CheckOutcome::Pass(std::to_string(trials) +
                              " settings, alone and several at once, every section on");
}

CheckOutcome Random(ValidateContext& context, const DrumModel& model) {
    FuzzInstrument instrument(context, model.value);
    const std::vector<ParameterRange> ranges = ReadRanges(instrument.Instance());
    std::uniform_int_distribution<UInt32> anyParameter(0, kParameterCount - 1);
    std::uniform_int_distribution<int> changeCount(1, 8);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // 1500 sub-blocks are 48000 frames, a little over one second at 44100 Hz; 12000 are nearly
    // nine seconds.
    const int subBlocks = context.quick ? 1500 : 12000;
    std::string changes;
    for (int block = 0; block < subBlocks; ++block) {
        // Striking again every 16 sub-blocks, or 512 frames, gives the changes fresh notes to act
        // on. Velocities stay within 30 to 126.
        if (block % 16 == 0)
            instrument.Notes(static_cast<UInt8>(30 + block % 97));
        // Only the changes made just before a sub-block are named if it fails, although settings
        // from earlier sub-blocks are still in force.
        changes.clear();
        for (int n = changeCount(context.random); n > 0; --n) {
            const UInt32 id = anyParameter(context.random);
            const ParameterRange& range = ranges[id];
            // Interpolates between the reported limits: with a range of 20 to 100, a draw of 0.25
            // gives 40.
            const float value = range.min + (range.max - range.min) * unit(context.random);
            instrument.Set(id, value);
            changes += (changes.empty() ? "" : ", ") + Setting(ranges, id, value);
        }
        if (const std::string problem = instrument.Render(1); !problem.empty())
            return CheckOutcome::Fail("sub-block " + std::to_string(block) + " after " + changes +
                                      ": " + problem);
    }
    return CheckOutcome::Pass(std::to_string(subBlocks) +
                              " sub-blocks of 32 frames, every section on");
}

} // namespace

void ValidateFuzzChecks::Run(ValidateContext& context) {
    for (const DrumModel& model : kModels) {
        context.report.Run(std::string("fuzz-extreme-values-") + model.name,
                           [&] { return Extremes(context, model); });
        context.report.Run(std::string("fuzz-random-values-") + model.name,
                           [&] { return Random(context, model); });
    }
}

} // namespace tkhost
