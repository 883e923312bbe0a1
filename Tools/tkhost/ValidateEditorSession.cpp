/*
 * Builds a playing instrument in steps that depend on each other: the instance, its parameter list
 * and starting state, the recorder, then the renderer and the output that drives it. The recorder
 * goes in before the output starts and comes out after it stops, so its entry is not swapped under
 * a running render. Calls made here on the checks' behalf once the recorder is in place run inside
 * a HostScope, which keeps them out of the editor's record.
 */
#include "ValidateEditorSession.h"

#include "DemoPattern.h"

#include <Host/StatusName.h>

#include <AudioToolbox/AudioUnitUtilities.h>

#include <cmath>
#include <limits>
#include <string>

namespace tkhost {

namespace {

// Shared by the instance, the loop and the output, so that all three count time at the same rate.
const ValidateFormat kFormat{44100.0, 2, false, 512};

std::array<ValidateEditorRecorder::Range, ValidateEditorRecorder::kParameterCount>
RangesOf(const std::vector<ParameterDescription>& parameters)
{
    std::array<ValidateEditorRecorder::Range, ValidateEditorRecorder::kParameterCount> ranges{};
    // A parameter the component does not describe takes no value the editor could set.
    ranges.fill({std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()});
    // The table is indexed by parameter id; an id of 298 or more has no slot and is skipped.
    for (const ParameterDescription& parameter : parameters)
        if (parameter.id < ranges.size()) ranges[parameter.id] = {parameter.minValue, parameter.maxValue};
    return ranges;
}

} // namespace

ValidateEditorSession::ValidateEditorSession(const ValidateHost& host) : mInstance(host.OpenInitialized(kFormat))
{
    std::vector<AudioUnitParameterID> ids;
    if (const OSStatus status = mInstance->GetParameterList(&ids); status != noErr)
        throw Failure("the parameter list: " + Host::DescribeStatus(status));
    for (const AudioUnitParameterID id : ids) mParameters.push_back(InstrumentSession::Describe(*mInstance, id));
    if (const OSStatus status = mInstance->SaveState(&mStartState); status != noErr)
        throw Failure("the state cannot be saved: " + Host::DescribeStatus(status));

    mRecorder = std::make_unique<ValidateEditorRecorder>(mInstance->Unit(), RangesOf(mParameters));
    mRecorder->Install();
    // Four beats to the bar: at a tempo of 120, for example, a bar would last 4 * 60 / 120 = 2
    // seconds, which is 88200 frames at 44.1 kHz.
    const double barSeconds = 4 * 60.0 / DemoPattern::kTempoBPM;
    const auto loopFrames = static_cast<std::int64_t>(std::llround(DemoPattern::kBars * barSeconds * kFormat.sampleRate));
    mLoop = std::make_unique<Host::LoopedSequence>(DemoPattern::Events(kFormat.sampleRate), loopFrames);
    // The renderer is given the loop as a plain pointer. The loop and the scheduler are declared
    // before it in the class and so are destroyed after it.
    mRenderer = std::make_unique<Host::RealTimeRenderer>(*mInstance, mScheduler, mLoop.get());
    if (const OSStatus status = mRenderer->Prepare(); status != noErr)
        throw Failure("the render cannot be prepared: " + Host::DescribeStatus(status));
    mOutput = std::make_unique<Host::NullAudioOutput>(kFormat.sampleRate);
    std::string error;
    if (!mOutput->Start(*mRenderer, &error)) throw Failure(error);
}

ValidateEditorSession::~ValidateEditorSession()
{
    if (mOutput) mOutput->Stop();
    if (mRecorder) mRecorder->Remove();
}

OSStatus ValidateEditorSession::SetAnnounced(AudioUnitParameterID id, AudioUnitParameterValue value) const
{
    ValidateEditorRecorder::HostScope host;
    const AudioUnitParameter parameter{mInstance->Unit(), id, kAudioUnitScope_Global, 0};
    // With no listener named as the sender, none is left out of the announcement, the editor's
    // included.
    return AUParameterSet(nullptr, nullptr, &parameter, value, 0);
}

std::string ValidateEditorSession::Name(AudioUnitParameterID id) const
{
    for (const ParameterDescription& parameter : mParameters)
        if (parameter.id == id) return std::to_string(id) + " (" + parameter.name + ")";
    return std::to_string(id);
}

AudioUnitParameterValue ValidateEditorSession::Value(AudioUnitParameterID id) const
{
    ValidateEditorRecorder::HostScope host;
    AudioUnitParameterValue value = 0;
    // NaN compares unequal even to itself, so a caller has to test for it with isnan and not with
    // ==.
    if (mInstance->GetParameter(id, &value) != noErr) return std::numeric_limits<float>::quiet_NaN();
    return value;
}

void ValidateEditorSession::RestoreStart()
{
    ValidateEditorRecorder::HostScope host;
    if (const OSStatus status = mInstance->RestoreState(mStartState.get()); status != noErr)
        throw Failure("the starting state cannot be restored: " + Host::DescribeStatus(status));
}

} // namespace tkhost
