/*
 * Plays notes into freshly opened instances through a ValidateRenderer and judges the scanned
 * output: it must sound when notes are on, reach exact zeros when they end or are stopped, and
 * stay within the peak limit. Each check sets up its own instance, so no sound or setting carries
 * over from one to the next. The renderer gathers its totals over all blocks, which lets a check
 * render first and look at guards and samples once at the end. The stop checks share
 * StopsEverything and differ in the action passed in and the time allowed for silence.
 */
#include "ValidateProcessingChecks.h"

#include "ValidateRenderer.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace tkhost {

namespace {

// Notes can only start or stop sounding at points the checks see block by block, so times measured
// with this size are coarse to 512 / 44100 s, about 11.6 ms.
constexpr UInt32 kBlock = 512;
// Converts between seconds and samples throughout. The checks that open a default ValidateFormat
// depend on that default running at this rate; otherwise their durations and limits shift.
constexpr double kRate = 44100.0;
// The longest a drum sound with its release may take to die away to exact zeros.
constexpr double kEndSeconds = 20.0;

// Renders until a whole block holds exact zeros; the seconds that took, or a
// negative value when the sound did not end within limitSeconds.
double RenderUntilSilent(ValidateRenderer& renderer, double limitSeconds, std::string* problem) {
    // Counted from the current position, so whatever the caller has rendered before does not use
    // up the limit. At 20 s the limit is 882000 samples, reached after 1723 blocks of 512.
    const std::int64_t start = renderer.SampleTime();
    const auto limit = static_cast<std::int64_t>(limitSeconds * kRate);
    while (renderer.SampleTime() - start < limit) {
        if (const OSStatus status = renderer.RenderBlock(kBlock); status != noErr) {
            *problem = "render expected noErr, got " + StatusText(status);
            // Both failures return a negative value; a filled problem tells a render error from a
            // sound that outlasted the limit, so callers look at problem first.
            return -1.0;
        }
        // The silent block itself is included in the time, so even an instance that is already
        // silent reports one block, about 0.012 s.
        if (renderer.Last().nonZero == 0)
            return static_cast<double>(renderer.SampleTime() - start) / kRate;
    }
    return -1.0;
}

CheckOutcome RatesByBlockSizes(ValidateContext& context) {
    std::vector<double> rates = {22050, 44100, 48000, 88200, 96000, 176400, 192000};
    std::vector<UInt32> sizes = {64, 128, 256, 512, 1024};
    // The full run covers 7 * 5 = 35 combinations, the quick one 4 * 3 = 12 that keep the lowest
    // and highest rate and the smallest and largest block.
    if (context.quick) {
        rates = {22050, 44100, 96000, 192000};
        sizes = {64, 256, 1024};
    }
    int combinations = 0;
    for (const double rate : rates) {
        for (const UInt32 size : sizes) {
            ValidateFormat format;
            format.sampleRate = rate;
            format.maxFrames = size;
            std::unique_ptr<Host::AudioUnitInstance> instance =
                context.host.OpenInitialized(format);
            ValidateRenderer renderer(*instance);
            for (UInt8 key = 36; key <= 38; ++key)
                renderer.NoteOn(key, 100);
            // Ten blocks can be very short: 640 frames at 192000 Hz are about 3.3 ms, and the pads
            // must already give a nonzero sample within that time.
            for (int block = 0; block < 10; ++block)
                if (const OSStatus status = renderer.RenderBlock(size); status != noErr)
                    return CheckOutcome::Fail(DescribeFormat(format) + ": block " +
                                              std::to_string(block) + " expected noErr, got " +
                                              StatusText(status));
            // One look after the loop is enough, since the renderer keeps the first damage it saw
            // in any block.
            if (!renderer.GuardProblem().empty())
                return CheckOutcome::Fail(
                    DescribeFormat(format) +
                    ": nothing written outside the buffers expected: " + renderer.GuardProblem());
            if (const std::string problem = renderer.Total().Problem(kPeakLimit); !problem.empty())
                return CheckOutcome::Fail(DescribeFormat(format) + ": " + problem);
            if (renderer.Total().nonZero == 0)
                return CheckOutcome::Fail(DescribeFormat(format) +
                                          ": notes on every pad expected to sound, the "
                                          "output was silent");
            ++combinations;
        }
    }
    return CheckOutcome::Pass(std::to_string(combinations) + " combinations");
}

CheckOutcome SilenceExactZeros(ValidateContext& context) {
    // Mono and stereo each render one second without a single note. The nonzero count includes
    // subnormals and non-finite samples, so even the faintest residue fails.
    for (const UInt32 channels : {1u, 2u}) {
        ValidateFormat format;
        format.channels = channels;
        std::unique_ptr<Host::AudioUnitInstance> instance = context.host.OpenInitialized(format);
        ValidateRenderer renderer(*instance);
        if (const OSStatus status = renderer.RenderFrames(static_cast<std::int64_t>(kRate), kBlock);
            status != noErr)
            return CheckOutcome::Fail("render expected noErr, got " + StatusText(status));
        if (renderer.Total().nonZero != 0)
            return CheckOutcome::Fail(
                "exact zeros expected without notes (" + std::to_string(channels) + " channels), " +
                std::to_string(renderer.Total().nonZero) + " samples were not (peak " +
                std::to_string(renderer.Total().peak) + ")");
    }
    return CheckOutcome::Pass();
}

CheckOutcome EachPadSoundsAndEnds(ValidateContext& context) {
    std::string detail = "ends after";
    for (UInt8 pad = 0; pad < 3; ++pad) {
        std::unique_ptr<Host::AudioUnitInstance> instance =
            context.host.OpenInitialized(ValidateFormat{});
        ValidateRenderer renderer(*instance);
        // Pads 0 to 2 answer to notes 36 to 38; messages number them from 1, so note 37 is
        // reported as pad 2.
        const auto key = static_cast<UInt8>(36 + pad);
        renderer.NoteOn(key, 100);
        // 0.1 s is 4410 frames, rendered as eight blocks of 512 and one of 314.
        if (const OSStatus status =
                renderer.RenderFrames(static_cast<std::int64_t>(0.1 * kRate), kBlock);
            status != noErr)
            return CheckOutcome::Fail("pad " + std::to_string(pad + 1) +
                                      ": render expected noErr, got " + StatusText(status));
        // A peak of 1e-4 is -80 dB relative to full scale. A nonzero sample alone is not enough
        // here, unlike in the block size check.
        if (renderer.Total().peak < 1e-4f)
            return CheckOutcome::Fail("pad " + std::to_string(pad + 1) + " (note " +
                                      std::to_string(key) + ") expected to sound, peak " +
                                      std::to_string(renderer.Total().peak));
        renderer.NoteOff(key);
        std::string problem;
        const double seconds = RenderUntilSilent(renderer, kEndSeconds, &problem);
        if (!problem.empty())
            return CheckOutcome::Fail("pad " + std::to_string(pad + 1) + ": " + problem);
        if (seconds < 0)
            return CheckOutcome::Fail(
                "pad " + std::to_string(pad + 1) + " expected to end in exact zeros within " +
                std::to_string(kEndSeconds) + " s, it still sounds (last block peak " +
                std::to_string(renderer.Last().peak) + ")");
        // Checked after the tail has been rendered, so the total covers the attack, the release
        // and the fade to zero, where subnormals are most likely to appear.
        if (const std::string bad = renderer.Total().Problem(kPeakLimit); !bad.empty())
            return CheckOutcome::Fail("pad " + std::to_string(pad + 1) + ": " + bad);
        char text[32];
        // The 0.1 s during which the note was held is added, so the figure counts from the note
        // on.
        std::snprintf(text, sizeof text, " %.2f s", seconds + 0.1);
        detail += text;
    }
    return CheckOutcome::Pass(detail);
}

// Notes on every pad, then what stop does; the output must end in exact zeros within
// limitSeconds and a new note must sound afterwards.
CheckOutcome StopsEverything(ValidateContext& context,
                             const std::function<OSStatus(Host::AudioUnitInstance&)>& stop,
                             double limitSeconds) {
    std::unique_ptr<Host::AudioUnitInstance> instance =
        context.host.OpenInitialized(ValidateFormat{});
    ValidateRenderer renderer(*instance);
    // The same keys are struck on channel 1 (status 0x90) and channel 10 (0x99), so a stop that
    // reaches just one of the channels leaves the other sounding.
    for (UInt8 key = 36; key <= 38; ++key) {
        renderer.NoteOn(key, 120);
        renderer.Midi(0x99, key, 90); // and on channel 10
    }
    renderer.RenderFrames(static_cast<std::int64_t>(0.05 * kRate), kBlock);
    // Without sound at this point the silence found later would prove nothing about the stop.
    if (renderer.Last().nonZero == 0)
        return CheckOutcome::Fail("notes expected to sound before the stop, the output was silent");
    if (const OSStatus status = stop(*instance); status != noErr)
        return CheckOutcome::Fail("the stop expected noErr, got " + StatusText(status));
    std::string problem;
    const double seconds = RenderUntilSilent(renderer, limitSeconds, &problem);
    if (!problem.empty())
        return CheckOutcome::Fail(problem);
    if (seconds < 0)
        return CheckOutcome::Fail("exact zeros expected within " + std::to_string(limitSeconds) +
                                  " s of the stop, last block peak " +
                                  std::to_string(renderer.Last().peak));
    // Catches a stop that leaves the instance mute for good. RenderUntilSilent ended on a block of
    // zeros, so anything nonzero in the last block now comes from this note.
    renderer.NoteOn(37, 100);
    renderer.RenderFrames(static_cast<std::int64_t>(0.05 * kRate), kBlock);
    if (renderer.Last().nonZero == 0)
        return CheckOutcome::Fail("a note after the stop expected to sound, the output was silent");
    if (const std::string bad = renderer.Total().Problem(kPeakLimit); !bad.empty())
        return CheckOutcome::Fail(bad);
    char text[48];
    std::snprintf(text, sizeof text, "silent after %.3f s", seconds);
    return CheckOutcome::Pass(text);
}

OSStatus ControlOnEveryChannel(Host::AudioUnitInstance& instance, UInt8 controller) {
    // The channel fills the low four bits of the status byte: 0xB0 for channel 1, 0xB9 for channel
    // 10, 0xBF for channel 16. The first refusal ends the loop and becomes the stop's status.
    for (UInt8 channel = 0; channel < 16; ++channel)
        if (const OSStatus status = instance.MIDIEvent(0xB0 | channel, controller, 0, 0);
            status != noErr)
            return status;
    return noErr;
}

// Real-time factor with every section of every pad on and notes keeping the eight
// voices busy: a figure for the report, failing only when rendering is slower than
// real time.
CheckOutcome RenderSpeed(ValidateContext& context, UInt32 blockFrames) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    // Three switches per pad, with pads 99 ids apart: pad 1 and index 56 give id 155. They are set
    // before Configure, so the instance starts rendering with them on.
    for (UInt32 pad = 0; pad < 3; ++pad)
        for (const UInt32 index : {47u, 56u, 65u})
            instance->SetParameter(pad * 99 + index, 1.0f);
    ValidateFormat format;
    format.maxFrames = blockFrames;
    if (const OSStatus status = ValidateHost::Configure(*instance, format); status != noErr)
        return CheckOutcome::Fail("the component refuses " + DescribeFormat(format) + ": " +
                                  StatusText(status));
    // Built before the clock starts, so allocating the buffers is not timed.
    ValidateRenderer renderer(*instance);
    const double seconds = context.quick ? 5.0 : 20.0;
    const auto total = static_cast<std::int64_t>(seconds * kRate);
    const auto noteEvery = static_cast<std::int64_t>(0.05 * kRate);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t nextNote = 0;
    int note = 0;
    while (renderer.SampleTime() < total) {
        // A note goes out at the first block start at or after its due time. The due time advances
        // by a fixed 2205 samples rather than from the current position, so the delay does not
        // build up: with 512-frame blocks the second note is sent at 2560, yet the third is still
        // due at 4410.
        if (renderer.SampleTime() >= nextNote) {
            // Keys cycle through 36, 37 and 38 while velocities climb from 70 to 119 and start
            // over.
            renderer.NoteOn(static_cast<UInt8>(36 + note % 3), static_cast<UInt8>(70 + note % 50));
            ++note;
            nextNote += noteEvery;
        }
        if (const OSStatus status = renderer.RenderBlock(blockFrames); status != noErr)
            return CheckOutcome::Fail("render expected noErr, got " + StatusText(status));
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Seconds of audio per second of wall time: 20 s rendered in 0.5 s gives 40. The wall time
    // also holds MIDI delivery, the guard check and the sample scan, so the figure understates the
    // component's own speed.
    const double factor = static_cast<double>(renderer.SampleTime()) / kRate / wall;
    char text[96];
    std::snprintf(text, sizeof text,
                  "%.0fx real time (%u-frame blocks, every section on, 20 notes a second)", factor,
                  blockFrames);
    if (factor < 1.0)
        return CheckOutcome::Fail(
            std::string("rendering at least as fast as real time expected, got ") + text);
    if (const std::string bad = renderer.Total().Problem(kPeakLimit); !bad.empty())
        return CheckOutcome::Fail(bad);
    return CheckOutcome::Pass(text);
}

} // namespace

void ValidateProcessingChecks::Run(ValidateContext& context) {
    context.report.Run("process-rates-by-block-sizes", [&] { return RatesByBlockSizes(context); });
    context.report.Run("process-render-speed-64", [&] { return RenderSpeed(context, 64); });
    context.report.Run("process-render-speed-512", [&] { return RenderSpeed(context, 512); });
    context.report.Run("process-silence-exact-zeros", [&] { return SilenceExactZeros(context); });
    context.report.Run("process-note-on-each-pad-sounds-and-ends",
                       [&] { return EachPadSoundsAndEnds(context); });
    // Controller 123 ends notes as a release would, so the tails get the same 20 s as a normal
    // note off.
    context.report.Run("process-all-notes-off", [&] {
        return StopsEverything(
            context,
            [](Host::AudioUnitInstance& instance) { return ControlOnEveryChannel(instance, 123); },
            kEndSeconds);
    });
    // Controller 120 is meant to cut the sound itself, hence the limit of one second instead of a
    // full release.
    context.report.Run("process-all-sound-off", [&] {
        return StopsEverything(
            context,
            [](Host::AudioUnitInstance& instance) { return ControlOnEveryChannel(instance, 120); },
            1.0);
    });
    // Reset goes to the unit directly rather than over MIDI, and must leave it able to play again
    // without a new initialise.
    context.report.Run("process-reset-mid-sound", [&] {
        return StopsEverything(
            context,
            [](Host::AudioUnitInstance& instance) {
                return instance.Reset(kAudioUnitScope_Global, 0);
            },
            1.0);
    });
}

} // namespace tkhost
