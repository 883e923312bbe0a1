/*
 * Checks which stream formats, sample rates and block sizes the component takes, and that it
 * refuses the others without side effects. Each check opens instances of its own, so none depends
 * on what another left behind. The accepting checks configure an instance, play notes through
 * PlayAndCheck and turn the first problem found into a failure; the refusing ones look at the
 * status and at what must have stayed unchanged. Run gives each check its name in the report.
 */
#include "ValidateFormatChecks.h"

#include "ValidateRenderer.h"

#include <Host/StreamFormat.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace tkhost {

namespace {

// Standard output of the process (the component's too) goes to a file while it
// lives; Text() stops the capture and answers what was written.
class StdoutCapture {
public:
    StdoutCapture() {
        // Text already buffered is flushed first, so that it reaches the real output and not the
        // file.
        std::cout.flush();
        std::fflush(stdout);
        char path[] = "/tmp/tkhost-validate-stdout-XXXXXX";
        mFile = mkstemp(path);
        // When no file can be made nothing is redirected, and Text() answers an empty string.
        if (mFile >= 0) {
            // The name goes at once; the file itself lives until its descriptor is closed, so
            // nothing is left behind even if the process dies.
            unlink(path);
            mSaved = dup(STDOUT_FILENO);
            // Swapping the descriptor catches what is written through std::cout, printf and plain
            // write alike, by any code in the process.
            dup2(mFile, STDOUT_FILENO);
        }
    }
    // Puts standard output back when the scope is left before Text() was called; after such a call
    // it does nothing more.
    ~StdoutCapture() { Text(); }

    // The first call ends the capture and keeps the text; later calls find mFile at -1 and answer
    // the same text again.
    std::string Text() {
        if (mFile < 0)
            return mText;
        // Flushed while the file is still in place: text left in the buffers would otherwise come
        // out on the real output and be missing here.
        std::cout.flush();
        std::fflush(stdout);
        dup2(mSaved, STDOUT_FILENO);
        close(mSaved);
        // Reading and writing share one file position, which stands at the end after the capture.
        lseek(mFile, 0, SEEK_SET);
        char buffer[4096];
        // Ends at the end of the file (0) and also on a read error (-1), keeping what was read
        // until then.
        for (ssize_t n; (n = read(mFile, buffer, sizeof buffer)) > 0;)
            mText.append(buffer, static_cast<std::size_t>(n));
        close(mFile);
        mFile = -1;
        return mText;
    }

private:
    // The descriptor of the file while capturing, -1 when there is no capture or it has ended.
    int mFile = -1;
    int mSaved = -1;
    std::string mText;
};

// Counts without overlap: "aa" is found twice in "aaaa". The line must not be empty, since the
// search moves on by its length.
int CountOccurrences(const std::string& text, const std::string& line) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos;
         at = text.find(line, at + line.size()))
        ++count;
    return count;
}

// Renders notes on every pad for seconds in blocks of blockFrames and checks what came out.
std::string PlayAndCheck(Host::AudioUnitInstance& instance, double seconds, UInt32 blockFrames,
                         double sampleRate) {
    // Answers an empty string when all is well, otherwise the first problem met. The instance must
    // be initialised already, with a maximum of at least blockFrames.
    ValidateRenderer renderer(instance);
    for (UInt8 key = 36; key <= 38; ++key)
        renderer.NoteOn(key, 110);
    // A fraction of a frame is dropped: 0.25 s at 22050 Hz is 5512.5, so 5512 frames are rendered.
    const auto frames = static_cast<std::int64_t>(seconds * sampleRate);
    if (const OSStatus status = renderer.RenderFrames(frames, blockFrames); status != noErr)
        return "render expected noErr, got " + StatusText(status) + " at sample " +
               std::to_string(renderer.SampleTime());
    if (!renderer.GuardProblem().empty())
        return "nothing written outside the buffers expected: " + renderer.GuardProblem();
    if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
        return problem;
    // A silent render would pass the checks above, so at least one sample other than zero is asked
    // for.
    if (renderer.Total().nonZero == 0)
        return "notes on every pad expected to sound, the output was silent";
    return {};
}

CheckOutcome Accepted(ValidateContext& context, const ValidateFormat& format) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    // Begun after the instance is open and ended before anything is rendered, so only what
    // Configure prints is counted. It has to end before the outcome is reported, or the report's
    // own output could land in the file.
    StdoutCapture capture;
    const OSStatus status = ValidateHost::Configure(*instance, format);
    const std::string printed = capture.Text();
    if (status != noErr)
        return CheckOutcome::Fail(DescribeFormat(format) + " expected to be accepted, got " +
                                  StatusText(status));
    const int warnings =
        CountOccurrences(printed, "Tarvokinelle Warning : Interleaved audio encountered");
    // Both directions matter: an interleaved format must warn exactly once, and a format that is
    // not interleaved must not warn at all.
    if (warnings != (format.interleaved ? 1 : 0))
        return CheckOutcome::Fail(std::string("the interleaved-audio warning expected ") +
                                  (format.interleaved ? "once" : "never") + ", printed " +
                                  std::to_string(warnings) + " times");
    if (const std::string problem =
            PlayAndCheck(*instance, 0.5, format.maxFrames, format.sampleRate);
        !problem.empty())
        return CheckOutcome::Fail(DescribeFormat(format) + ": " + problem);
    return CheckOutcome::Pass();
}

// The component may refuse at either of two points. Any error at the format set counts, but once
// the set is accepted only kAudioUnitErr_FormatNotSupported from Initialize does; another error
// there is a failure like success is.
CheckOutcome Refused(ValidateContext& context, UInt32 channels) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    const OSStatus set =
        instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, channels, false));
    if (set != noErr)
        return CheckOutcome::Pass("the format set answers " + StatusText(set));
    const OSStatus initialize = instance->Initialize();
    if (initialize == kAudioUnitErr_FormatNotSupported)
        return CheckOutcome::Pass("Initialize answers " + StatusText(initialize));
    return CheckOutcome::Fail(
        std::to_string(channels) +
        " output channels expected to be refused (at the format set, "
        "or by Initialize with kAudioUnitErr_FormatNotSupported), Initialize answered " +
        StatusText(initialize));
}

CheckOutcome NotWritableWhileInitialized(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    UInt32 size = 0;
    bool writable = false;
    instance->GetPropertyInfo(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size,
                              &writable);
    // Asked before Initialize too, so that a property which is read-only all the time does not
    // pass as one that is locked by initialising.
    if (!writable)
        return CheckOutcome::Fail(
            "the stream format expected writable before Initialize, info says it is not");
    ValidateFormat format;
    if (const OSStatus status = ValidateHost::Configure(*instance, format); status != noErr)
        return CheckOutcome::Fail("stereo expected to be accepted, got " + StatusText(status));
    instance->GetPropertyInfo(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &size,
                              &writable);
    if (writable)
        return CheckOutcome::Fail(
            "the stream format expected read-only while initialised, info says writable");
    // Mono, because it differs from the stereo in place: a set that took effect shows up in the
    // channel count.
    const OSStatus set = instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 1, false));
    // Starts zeroed, so a format that is not filled in counts 0 channels and fails the test for 2.
    AudioStreamBasicDescription now{};
    instance->GetStreamFormat(&now);
    // An error status alone is not enough; the format must also still be the stereo one.
    if (set == noErr || now.mChannelsPerFrame != 2)
        return CheckOutcome::Fail(
            "a format set while initialised expected to be refused and change nothing, it "
            "answered " +
            StatusText(set) + " and the format has " + std::to_string(now.mChannelsPerFrame) +
            " channels");
    return CheckOutcome::Pass("refused with " + StatusText(set));
}

CheckOutcome SampleRates(ValidateContext& context) {
    static constexpr double kRates[] = {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
    for (const double rate : kRates) {
        ValidateFormat format;
        format.sampleRate = rate;
        // A fresh instance for each rate, so that nothing computed for the previous rate can hide
        // a fault at this one.
        std::unique_ptr<Host::AudioUnitInstance> instance = context.host.OpenInitialized(format);
        if (const std::string problem = PlayAndCheck(*instance, 0.25, format.maxFrames, rate);
            !problem.empty())
            return CheckOutcome::Fail(DescribeFormat(format) + ": " + problem);
    }
    return CheckOutcome::Pass();
}

CheckOutcome MaximumFrames(ValidateContext& context) {
    static constexpr UInt32 kMaxFrames[] = {1, 2, 7, 64, 441, 512, 1000, 4096};
    for (const UInt32 maxFrames : kMaxFrames) {
        ValidateFormat format;
        format.maxFrames = maxFrames;
        std::unique_ptr<Host::AudioUnitInstance> instance = context.host.OpenInitialized(format);
        // Small blocks mean many render calls: one frame at a time, 0.05 s at 44.1 kHz already
        // takes 2205 of them, where 0.25 s would take 11025.
        const double seconds = maxFrames < 64 ? 0.05 : 0.25;
        if (const std::string problem = PlayAndCheck(*instance, seconds, maxFrames, 44100.0);
            !problem.empty())
            return CheckOutcome::Fail(DescribeFormat(format) + ": " + problem);
    }
    return CheckOutcome::Pass();
}

CheckOutcome FewerFrames(ValidateContext& context) {
    ValidateFormat format;
    format.maxFrames = 1024;
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.OpenInitialized(format);
    ValidateRenderer renderer(*instance);
    for (UInt8 key = 36; key <= 38; ++key)
        renderer.NoteOn(key);
    // Sizes jump between tiny, odd and full blocks, so state carried from one block to the next
    // meets every change of length. One round is 3835 frames, and eight rounds make 30680 on the
    // same sounding notes.
    static constexpr UInt32 kFrames[] = {1, 17, 512, 1023, 1024, 3, 255, 1000};
    for (int round = 0; round < 8; ++round)
        for (const UInt32 frames : kFrames)
            if (const OSStatus status = renderer.RenderBlock(frames); status != noErr)
                return CheckOutcome::Fail("a render of " + std::to_string(frames) +
                                          " frames (maximum 1024) expected "
                                          "noErr, got " +
                                          StatusText(status));
    if (!renderer.GuardProblem().empty())
        return CheckOutcome::Fail("nothing written outside the buffers expected: " +
                                  renderer.GuardProblem());
    if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
        return CheckOutcome::Fail(problem);
    return CheckOutcome::Pass();
}

CheckOutcome MoreFrames(ValidateContext& context) {
    ValidateFormat format;
    format.maxFrames = 256;
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.OpenInitialized(format);
    // The buffers are made for 8192 frames, the largest size asked for below, so that a render
    // which wrongly goes ahead writes into memory the checks can look at.
    ValidateRenderer renderer(*instance, 8192);
    renderer.NoteOn(36);
    // One block at the maximum comes first, so the refusals are asked of an instance that is
    // already playing a note.
    renderer.RenderBlock(256);
    // 257 is the first size over the maximum; the others are twice and 32 times the maximum.
    for (const UInt32 frames : {257u, 512u, 8192u}) {
        const OSStatus status = renderer.RenderBlock(frames);
        if (status != kAudioUnitErr_TooManyFramesToProcess)
            return CheckOutcome::Fail("a render of " + std::to_string(frames) +
                                      " frames (maximum 256) expected "
                                      "kAudioUnitErr_TooManyFramesToProcess (-10874), got " +
                                      StatusText(status));
        // Looks inside the buffers as well as at their guards: the right status does not make up
        // for samples written before the refusal.
        if (!renderer.Buffers().ZoneUntouched() || !renderer.Buffers().CheckGuards().empty())
            return CheckOutcome::Fail(
                "a refused render of " + std::to_string(frames) +
                " frames expected to write nothing, the buffers were written");
    }
    if (!renderer.GuardProblem().empty())
        return CheckOutcome::Fail("nothing written outside the buffers expected: " +
                                  renderer.GuardProblem());
    return CheckOutcome::Pass();
}

} // namespace

void ValidateFormatChecks::Run(ValidateContext& context) {
    ValidateFormat mono;
    mono.channels = 1;
    ValidateFormat stereo;
    ValidateFormat interleaved;
    interleaved.interleaved = true;
    // The lambdas refer to the formats above by reference, so each must be run before this
    // function returns.
    context.report.Run("format-mono", [&] { return Accepted(context, mono); });
    context.report.Run("format-stereo", [&] { return Accepted(context, stereo); });
    context.report.Run("format-interleaved-stereo", [&] { return Accepted(context, interleaved); });
    context.report.Run("format-refuses-0-channels", [&] { return Refused(context, 0); });
    context.report.Run("format-refuses-3-channels", [&] { return Refused(context, 3); });
    context.report.Run("format-not-writable-while-initialized",
                       [&] { return NotWritableWhileInitialized(context); });
    context.report.Run("format-sample-rates-22050-to-192000", [&] { return SampleRates(context); });
    context.report.Run("format-max-frames-1-to-4096", [&] { return MaximumFrames(context); });
    context.report.Run("render-fewer-frames-than-maximum", [&] { return FewerFrames(context); });
    context.report.Run("render-more-frames-than-maximum", [&] { return MoreFrames(context); });
}

} // namespace tkhost
