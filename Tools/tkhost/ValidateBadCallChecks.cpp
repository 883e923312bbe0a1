/*
 * Misuses the component in five ways and demands that it answer with an error and keep its
 * settings and the host's buffers as they were. Each check opens an instance of its own and
 * carries a problem text through its steps: once the text is filled, later steps are skipped, so
 * the first failure is the one reported. Refused turns a status into that text, and Run hands the
 * checks to the report one after another.
 */
#include "ValidateBadCallChecks.h"

#include "ValidateRenderer.h"

#include <Host/StreamFormat.h>

#include <cstring>

namespace tkhost {

namespace {

// The checks rest on the component having no property with this id.
constexpr AudioUnitPropertyID kUnknownProperty = 0x7A7A7A7A;

// Empty when status is refusal (not noErr), else what was expected.
std::string Refused(const std::string& call, OSStatus status, OSStatus expected = noErr) {
    // An expected value of noErr means that any error will do, so success is the only failure
    // then.
    if (status == noErr)
        return call + " expected to be refused" +
               (expected != noErr ? " with " + StatusText(expected) : std::string()) +
               ", it answered noErr";
    // With kAudioUnitErr_InvalidScope expected, an answer of kAudioUnitErr_InvalidElement is a
    // refusal but still a failure, and the text names both codes.
    if (expected != noErr && status != expected)
        return call + " expected " + StatusText(expected) + ", got " + StatusText(status);
    // The empty text lets the caller's next step run.
    return {};
}

// Parameter 4 and the formats are ordinary ones, so that the scope or element is the only thing
// left to refuse. Exact codes are demanded for the first two calls, any error for the others.
CheckOutcome WrongScopesAndElements(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    AudioUnitParameterInfo info{};
    std::string problem = Refused("parameter information in the input scope",
                                  instance->GetParameterInfo(4, &info, kAudioUnitScope_Input),
                                  kAudioUnitErr_InvalidScope);
    AudioStreamBasicDescription format{};
    if (problem.empty())
        problem = Refused("the stream format of output element 1",
                          instance->GetStreamFormat(&format, kAudioUnitScope_Output, 1),
                          kAudioUnitErr_InvalidElement);
    // Even element 0 is refused here: the check takes the component to have no input bus.
    if (problem.empty())
        problem = Refused("the stream format of input element 0",
                          instance->GetStreamFormat(&format, kAudioUnitScope_Input, 0));
    if (problem.empty())
        problem = Refused("a stream format set on output element 1",
                          instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100, 2),
                                                    kAudioUnitScope_Output, 1));
    AudioUnitParameterValue value = 0;
    if (problem.empty())
        problem = Refused("a parameter get in the output scope",
                          instance->GetParameter(4, &value, kAudioUnitScope_Output, 0));
    if (problem.empty())
        problem = Refused("a parameter set in the input scope",
                          instance->SetParameter(4, 1.0f, kAudioUnitScope_Input, 0));
    // 77 lies outside the scopes the API defines.
    if (problem.empty())
        problem = Refused("a parameter set in scope 77", instance->SetParameter(4, 1.0f, 77, 0));
    if (problem.empty()) {
        // The refused sets tried to write 1, so a 0 read in the global scope shows that none got
        // through. This relies on parameter 4 being 0 in a new instance.
        instance->GetParameter(4, &value);
        if (value != 0.0f)
            problem = "refused sets expected to change nothing, parameter 4 is now " +
                      std::to_string(value);
    }
    return problem.empty() ? CheckOutcome::Pass() : CheckOutcome::Fail(problem);
}

// Tries info, get and set for an id that does not exist, first as a property and then as a
// parameter. The scope and element are valid throughout, which leaves the id as the reason to
// refuse.
CheckOutcome UnknownPropertiesAndParameters(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    UInt32 size = 0;
    UInt32 data = 0;
    std::string problem = Refused(
        "info of an unknown property",
        instance->GetPropertyInfo(kUnknownProperty, kAudioUnitScope_Global, 0, &size, nullptr),
        kAudioUnitErr_InvalidProperty);
    // The full 4 bytes are offered, so that the get cannot be refused for its size.
    size = sizeof data;
    if (problem.empty())
        problem = Refused(
            "a get of an unknown property",
            instance->GetProperty(kUnknownProperty, kAudioUnitScope_Global, 0, &data, &size),
            kAudioUnitErr_InvalidProperty);
    if (problem.empty())
        problem = Refused(
            "a set of an unknown property",
            instance->SetProperty(kUnknownProperty, kAudioUnitScope_Global, 0, &data, sizeof data));
    AudioUnitParameterInfo info{};
    // 298 has to stay an unused parameter id; these steps fail as soon as the component gains a
    // parameter with that number.
    if (problem.empty())
        problem = Refused("information of parameter 298", instance->GetParameterInfo(298, &info),
                          kAudioUnitErr_InvalidParameter);
    AudioUnitParameterValue value = 0;
    if (problem.empty())
        problem = Refused("a get of parameter 298", instance->GetParameter(298, &value));
    if (problem.empty())
        problem = Refused("a set of parameter 298", instance->SetParameter(298, 1.0f));
    // Read as a signed number this id is -1, which a test of the upper bound alone would let
    // through.
    if (problem.empty())
        problem =
            Refused("a set of parameter 0xFFFFFFFF", instance->SetParameter(0xFFFFFFFFu, 1.0f));
    return problem.empty() ? CheckOutcome::Pass() : CheckOutcome::Fail(problem);
}

// Sets a known state, sends data of the wrong length and reads the state back, so that a value
// taken in spite of an error is seen as well.
CheckOutcome ShortAndOversizedData(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    // 300 differs from the 64 and the 1024 sent below, so whichever value is read back tells which
    // set took effect.
    const UInt32 frames = 300;
    std::string problem;
    if (instance->SetMaximumFramesPerSlice(frames) != noErr)
        return CheckOutcome::Fail("maximum frames 300 expected to be accepted");
    const UInt16 shortValue = 64;
    // The property is a 4-byte UInt32, of which only half is sent.
    problem = Refused("a 2-byte maximum-frames set",
                      instance->SetProperty(kAudioUnitProperty_MaximumFramesPerSlice,
                                            kAudioUnitScope_Global, 0, &shortValue, 2));
    // One channel, because the instance is expected to start with two: a mono format that slipped
    // in shows in the channel count below.
    AudioStreamBasicDescription mono = Host::MakeFloatStreamFormat(44100, 1);
    // 12 bytes cover only the sample rate and the format id of the 40-byte description.
    if (problem.empty())
        problem = Refused("a stream format set of 12 bytes",
                          instance->SetProperty(kAudioUnitProperty_StreamFormat,
                                                kAudioUnitScope_Output, 0, &mono, 12));
    if (problem.empty())
        problem = Refused("a zero-byte stream format set",
                          instance->SetProperty(kAudioUnitProperty_StreamFormat,
                                                kAudioUnitScope_Output, 0, &mono, 0));
    // Both values are read back even after an earlier failure, but they are judged only when there
    // was none.
    UInt32 now = 0;
    instance->GetMaximumFramesPerSlice(&now);
    AudioStreamBasicDescription format{};
    instance->GetStreamFormat(&format);
    if (problem.empty() && (now != frames || format.mChannelsPerFrame != 2))
        problem = "refused sets expected to change nothing, the maximum frames are " +
                  std::to_string(now) + " and the format has " +
                  std::to_string(format.mChannelsPerFrame) + " channels";
    // Oversized: either refused, or the leading value taken exactly.
    if (problem.empty()) {
        // 16 bytes for a 4-byte property. If the set answers noErr the maximum must now be 1024,
        // and if it is refused it must still be 300.
        const UInt32 big[4] = {1024, 0xDEADBEEF, 0, 0};
        const OSStatus status = instance->SetProperty(kAudioUnitProperty_MaximumFramesPerSlice,
                                                      kAudioUnitScope_Global, 0, big, sizeof big);
        instance->GetMaximumFramesPerSlice(&now);
        if (status == noErr ? now != 1024 : now != frames)
            problem = "an oversized maximum-frames set expected to be refused or to take its "
                      "leading value, it "
                      "answered " +
                      StatusText(status) + " and the maximum is " + std::to_string(now);
    }
    // A get into a smaller buffer gets the leading part and nothing beyond.
    if (problem.empty()) {
        // 40 bytes of description and 16 spare make 56. The get is told of 8, so after a
        // successful answer bytes 8 to 55 must still hold 0xA5.
        unsigned char buffer[sizeof(AudioStreamBasicDescription) + 16];
        std::memset(buffer, 0xA5, sizeof buffer);
        UInt32 size = 8;
        const OSStatus status = instance->GetProperty(kAudioUnitProperty_StreamFormat,
                                                      kAudioUnitScope_Output, 0, buffer, &size);
        bool clean = true;
        for (std::size_t i = 8; i < sizeof buffer; ++i)
            clean = clean && buffer[i] == 0xA5;
        // An error is accepted as well; only a noErr answer has its size and bytes judged.
        if (status == noErr && (size > 8 || !clean))
            problem =
                "a get into an 8-byte buffer expected to write at most 8 bytes, it reported " +
                std::to_string(size) + (clean ? "" : " and wrote past them");
    }
    return problem.empty() ? CheckOutcome::Pass() : CheckOutcome::Fail(problem);
}

// Calls the AudioUnit functions on the unit itself, so that the null pointers are passed exactly
// as written. The property calls come first, as they need no configured unit, and the renders
// follow.
CheckOutcome NullPointers(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    AudioUnit unit = instance->Unit();
    std::string problem;
    // Allowed: a size query without out pointers.
    if (const OSStatus status = AudioUnitGetPropertyInfo(
            unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, nullptr, nullptr);
        status != noErr)
        problem =
            "a property-info call without out pointers expected noErr, got " + StatusText(status);
    // A get into null data may answer the size, or be refused; it must write nothing.
    UInt32 size = 4;
    if (problem.empty()) {
        const OSStatus status = AudioUnitGetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                                     kAudioUnitScope_Global, 0, nullptr, &size);
        // The size passed in is already 4, so an answer that leaves it alone passes too.
        if (status == noErr && size != sizeof(UInt32))
            problem =
                "a get into null data expected to answer the size 4 or be refused, it answered " +
                std::to_string(size);
    }
    UInt32 value = 0;
    if (problem.empty())
        problem = Refused("a get with a null size",
                          AudioUnitGetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                               kAudioUnitScope_Global, 0, &value, nullptr));
    if (problem.empty())
        problem = Refused("a set with null data",
                          AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice,
                                               kAudioUnitScope_Global, 0, nullptr, 4));
    if (problem.empty())
        problem = Refused("a parameter get into null",
                          AudioUnitGetParameter(unit, 4, kAudioUnitScope_Global, 0, nullptr));
    // Without this step the renders below would be refused for the missing initialisation and
    // would show nothing about their pointers.
    if (problem.empty() && ValidateHost::Configure(*instance, ValidateFormat{}) != noErr)
        problem = "stereo expected to be accepted";
    AudioTimeStamp timeStamp{};
    AudioUnitRenderActionFlags flags = 0;
    // Flags, time stamp, bus and frame count are valid here; each render below likewise breaks one
    // argument only.
    if (problem.empty())
        problem = Refused("a render with a null buffer list",
                          AudioUnitRender(unit, &flags, &timeStamp, 0, 64, nullptr));
    ValidateBuffers buffers(Host::MakeFloatStreamFormat(44100, 2), 64);
    if (problem.empty())
        problem = Refused("a render with null flags",
                          AudioUnitRender(unit, nullptr, &timeStamp, 0, 64, buffers.Prepare(64)));
    if (problem.empty())
        problem = Refused("a render with a null time stamp",
                          AudioUnitRender(unit, &flags, nullptr, 0, 64, buffers.Prepare(64)));
    // The list fits and every pointer is set, so only the bus number is wrong.
    if (problem.empty())
        problem = Refused("a render of bus 1",
                          AudioUnitRender(unit, &flags, &timeStamp, 1, 64, buffers.Prepare(64)));
    // A list with one buffer, where the configured bus has two channels.
    ValidateBuffers mono(Host::MakeFloatStreamFormat(44100, 1), 64);
    if (problem.empty())
        problem = Refused("a render into a one-buffer list on a stereo bus",
                          AudioUnitRender(unit, &flags, &timeStamp, 0, 64, mono.Prepare(64)));
    // Prepare filled this buffer with the marker just before the call, so any sample that changed
    // was written by the refused render.
    if (problem.empty() && !mono.ZoneUntouched())
        problem = "a refused render expected to write nothing";
    return problem.empty() ? CheckOutcome::Pass() : CheckOutcome::Fail(problem);
}

// Renders too early with a correct format and correct buffers, then checks that neither this call
// nor an early note leaves anything behind once the unit is configured.
CheckOutcome RenderBeforeInitialize(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    ValidateFormat format;
    // The format is set without initialising, which leaves the missing Initialize as the only
    // reason to refuse.
    instance->SetStreamFormat(Host::MakeFloatStreamFormat(format.sampleRate, format.channels));
    ValidateBuffers buffers(Host::MakeFloatStreamFormat(format.sampleRate, format.channels), 512);
    AudioTimeStamp timeStamp{};
    AudioUnitRenderActionFlags flags = 0;
    const OSStatus status =
        AudioUnitRender(instance->Unit(), &flags, &timeStamp, 0, 512, buffers.Prepare(512));
    // Only this one code passes, since it is what tells a host which step it left out.
    if (status != kAudioUnitErr_Uninitialized)
        return CheckOutcome::Fail(
            "a render before Initialize expected kAudioUnitErr_Uninitialized (-10867), got " +
            StatusText(status));
    // The zone covers the 512 frames asked for and the guards cover the space around them, so a
    // write on either side is found.
    if (!buffers.ZoneUntouched() || !buffers.CheckGuards().empty())
        return CheckOutcome::Fail(
            "a refused render expected to write nothing, the buffers were written");
    // A note sent before Initialize must not sound after it.
    instance->MIDIEvent(0x90, 36, 100, 0);
    // The same instance is configured now, so a note it had kept could sound in the render that
    // follows.
    if (const OSStatus init = ValidateHost::Configure(*instance, format); init != noErr)
        return CheckOutcome::Fail("stereo expected to be accepted, got " + StatusText(init));
    ValidateRenderer renderer(*instance);
    renderer.RenderFrames(44100, 512);
    // Silence means exact zeros: a single other sample fails the check, with no tolerance.
    if (renderer.Total().nonZero != 0)
        return CheckOutcome::Fail(
            "a note sent before Initialize expected to play nothing, the output sounded (peak " +
            std::to_string(renderer.Total().peak) + ")");
    return CheckOutcome::Pass();
}

} // namespace

// The order is free, because no check uses the instance of another. The first argument is the name
// a report line carries.
void ValidateBadCallChecks::Run(ValidateContext& context) {
    context.report.Run("bad-call-wrong-scopes-and-elements",
                       [&] { return WrongScopesAndElements(context); });
    context.report.Run("bad-call-unknown-properties-and-parameters",
                       [&] { return UnknownPropertiesAndParameters(context); });
    context.report.Run("bad-call-short-and-oversized-data",
                       [&] { return ShortAndOversizedData(context); });
    context.report.Run("bad-call-null-pointers", [&] { return NullPointers(context); });
    context.report.Run("bad-call-render-before-initialize",
                       [&] { return RenderBeforeInitialize(context); });
}

} // namespace tkhost
