/*
 * Renders a sequence of MIDI events through an instrument into a WAV file, offline and one block
 * at a time. The events and the length limit are settled before the output or the component is
 * opened. Each block then goes through the same steps: deliver its events, render, interleave,
 * check for samples that are not finite, let RenderEnd decide how many frames to keep, and write
 * those. The file is committed only after the last block, so a failure on the way leaves no
 * output. The summary and the kit saving follow.
 */
#include "RenderCommand.h"

#include "DemoPattern.h"
#include "InstrumentSession.h"
#include "KitRequests.h"
#include "PadRouting.h"
#include "RenderEnd.h"
#include "RenderProgress.h"
#include "WavFileWriter.h"

#include <Host/MidiFileReader.h>
#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>
#include <Host/StatusName.h>
#include <Host/StreamFormat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>

namespace tkhost {

namespace {

std::string FormatDescription(const RenderOptions& options)
{
    char text[96];
    std::snprintf(text, sizeof text, "%u Hz, %u channel%s, %u-frame blocks", options.sampleRate, options.channels,
                  options.channels == 1 ? "" : "s", options.blockFrames);
    return text;
}

// The frame range is inclusive: block 1 starting at frame 512 with 512 frames reads "frames 512 to
// 1023".
std::string BlockDescription(std::int64_t block, std::int64_t start, UInt32 frames)
{
    return "block " + std::to_string(block) + " (frames " + std::to_string(start) + " to " +
           std::to_string(start + frames - 1) + ")";
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g s", seconds);
    return text;
}

std::vector<Host::MidiEvent> Events(const RenderOptions& options)
{
    if (options.midiPath.empty())
        return DemoPattern::Events(options.sampleRate);
    try {
        return Host::MidiFileReader::Read(options.midiPath, options.sampleRate);
    } catch (const Host::MidiFileError& error) {
        // Turned into Failure, the type this command reports its errors with, and prefixed with
        // the option the path came from.
        throw Failure(std::string("--midi ") + error.what());
    }
}

// The first sample of the block that is not finite, as "+inf at frame F, channel C".
std::string FirstNonFinite(const float* interleaved, UInt32 frames, UInt32 channels, std::int64_t start)
{
    // The index counts samples, not frames. With 2 channels and start 512, index 5 is frame 512 +
    // 5 / 2 = 514, channel 5 % 2 = 1.
    for (UInt32 i = 0; i < frames * channels; ++i) {
        const float sample = interleaved[i];
        if (!std::isfinite(sample)) {
            const char* kind = std::isnan(sample) ? "NaN" : sample > 0 ? "+inf" : "-inf";
            return std::string(kind) + " at frame " + std::to_string(start + i / channels) + ", channel " +
                   std::to_string(i % channels);
        }
    }
    return {};
}

} // namespace

int RenderCommand::Run(const RenderOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    const UInt32 rate = options.sampleRate;
    const std::vector<Host::MidiEvent> events = Events(options);
    // The events are in time order, so the last one is also the latest. With no events the end is
    // reckoned from frame 0.
    const std::int64_t lastEvent = events.empty() ? 0 : events.back().sampleTime;
    // Widened before the multiplication: 86400 s at 96000 Hz is 8294400000 frames, more than 32
    // bits hold.
    const auto longest = static_cast<std::int64_t>(kMaxRenderSeconds) * rate;
    // Checked before the tail is added, which cannot then overflow: the events may lie
    // as late as the reader can count.
    const bool tooLong = lastEvent > longest;
    // When the last event is already too late, the end built here is a dummy that is never used,
    // because the next test throws.
    RenderEnd end = tooLong             ? RenderEnd::Fixed(0, 0)
                    : options.tailGiven ? RenderEnd::Fixed(lastEvent, std::llround(options.tailSeconds * rate))
                                        : RenderEnd::Automatic(lastEvent, rate);
    // An automatic end is judged by its longest possible tail. With the last event at 86370 s, the
    // 60 s tail reaches 86430 s and the render is refused, even if the sound would have died away
    // sooner.
    if (tooLong || end.MaxFrames() > longest)
        throw Failure((options.midiPath.empty() ? std::string("the render") : "--midi " + options.midiPath) +
                      ": the last event lies at " + Seconds(static_cast<double>(lastEvent) / rate) +
                      "; tkhost renders at most " + std::to_string(kMaxRenderSeconds / 3600) + " hours");

    // Opened first, so that an output that cannot be written fails before the render.
    WavFileWriter writer(options.outputPath, options.channels, rate, options.format);

    InstrumentSession session(options.componentPath);
    Host::AudioUnitInstance& instance = session.Instance();
    const AudioStreamBasicDescription format = Host::MakeFloatStreamFormat(rate, options.channels, false);
    // Format and block size must be set before Initialize, which is when an audio unit allocates
    // for them. The first failure skips the remaining steps and keeps its status for the message.
    OSStatus status = instance.SetStreamFormat(format);
    if (status == noErr)
        status = instance.SetMaximumFramesPerSlice(options.blockFrames);
    if (status == noErr)
        status = instance.Initialize();
    if (status != noErr)
        throw Failure("the component refuses " + FormatDescription(options) + ": " + Host::DescribeStatus(status));
    KitRequests::Apply(instance, options.kit, err);
    session.ApplySettings(options.settings, err);

    // The whole sequence is queued before the first block, so the capacity follows the number of
    // events.
    Host::MidiScheduler scheduler(std::max<std::size_t>(4096, events.size() + 1));
    for (const Host::MidiEvent& event : events)
        scheduler.Schedule(event);

    Host::RenderBufferList buffers(format, options.blockFrames);
    std::vector<float> interleaved(std::size_t{options.blockFrames} * options.channels);
    std::set<UInt32> reportedPads;
    float peak = 0.0f;
    RenderProgress progress(err, errIsTerminal, end, rate);
    const double wallStart = RenderProgress::SteadySeconds();
    std::int64_t start = 0;
    // RenderEnd can stop the loop early through Done; MaxFrames bounds it in any case. The last
    // block is shortened to fit: with 1000 frames at most and blocks of 512, the second block asks
    // for 488.
    for (std::int64_t block = 0; !end.Done() && start < end.MaxFrames(); ++block) {
        const auto frames = static_cast<UInt32>(std::min<std::int64_t>(options.blockFrames, end.MaxFrames() - start));
        // Events go to the instrument before the render call for the same block, each with its
        // offset from the block's start, so that they sound at their own frame and not at the
        // block boundary.
        scheduler.DeliverBlock(start, frames, [&](UInt32 offset, const Host::MidiEvent& event) {
            instance.MIDIEvent(event.status, event.data1, event.data2, offset);
        });
        AudioTimeStamp timeStamp{};
        // Only the sample time is filled in, and the flag tells the instrument that no other field
        // is valid. It advances with start, so consecutive blocks are continuous.
        timeStamp.mSampleTime = static_cast<Float64>(start);
        timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        status = AudioUnitRender(instance.Unit(), &flags, &timeStamp, 0, frames, buffers.Prepare(frames));
        if (status == kAudioUnitErr_InvalidElement) {
            // A pad routed to a bus the instrument lacks: the block holds the other
            // pads (or, from an instrument that stops at that pad, those before it).
            const std::vector<PadRouting::Misrouted> missing = PadRouting::MissingBuses(instance);
            // insert reports true only the first time a pad is seen, so a pad that stays misrouted
            // is not reported again for each block.
            for (const PadRouting::Misrouted& pad : missing)
                if (reportedPads.insert(pad.pad).second)
                    err << "tkhost: pad " << pad.pad << " is routed to output bus " << pad.bus
                        << ", which this instrument does not have\n";
            // The error is forgiven only when a misrouted pad explains it. With none found, the
            // status stands and the render fails below.
            if (!missing.empty())
                status = noErr;
        }
        if (status != noErr) {
            throw Failure("render: " + Host::DescribeStatus(status) + " in " + BlockDescription(block, start, frames) +
                          "; nothing was written to " + options.outputPath);
        }

        // The instrument's output is read per channel and stored frame by frame: with 2 channels,
        // channel 1 of frame 3 goes to index 7.
        for (UInt32 i = 0; i < frames; ++i)
            for (UInt32 c = 0; c < options.channels; ++c)
                interleaved[std::size_t{i} * options.channels + c] = buffers.Sample(c, i);
        // This comes before the peak is taken, because std::max(peak, NaN) returns peak and would
        // hide a NaN. The whole block is checked, including frames that Take may then cut off.
        if (const std::string where = FirstNonFinite(interleaved.data(), frames, options.channels, start);
            !where.empty()) {
            throw Failure("render: " + BlockDescription(block, start, frames) + " holds a sample that is not finite (" +
                          where + "); nothing was written to " + options.outputPath);
        }
        // Fewer frames than rendered are kept only in the final block, where Take also sets Done.
        // Advancing start by kept therefore never leaves the instrument ahead of the file in a
        // later block.
        const std::size_t kept = end.Take(start, interleaved.data(), frames, options.channels);
        for (std::size_t i = 0; i < kept * options.channels; ++i)
            peak = std::max(peak, std::fabs(interleaved[i]));
        writer.Write(interleaved.data(), kept);
        start += static_cast<std::int64_t>(kept);
        progress.Update(start);
    }
    // The progress line is cleared before the summary is printed, so that the two do not share a
    // line.
    progress.Finish();
    writer.Commit();
    const double wallSeconds = RenderProgress::SteadySeconds() - wallStart;

    const double duration = static_cast<double>(writer.Frames()) / rate;
    // A peak of 0.5 gives -6.0 dBFS. Silence has no finite level and is shown as minus infinity.
    const double peakDb = peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -INFINITY;
    char line[512];
    std::snprintf(line, sizeof line,
                  "rendered %.3f s: %llu frames, %u channel%s, %u Hz in %.3f s wall (%.1fx real time), peak %.1f dBFS "
                  "-> %s\n",
                  duration, static_cast<unsigned long long>(writer.Frames()), options.channels,
                  options.channels == 1 ? "" : "s", rate, wallSeconds,
                  wallSeconds > 0 ? duration / wallSeconds : INFINITY, peakDb, options.outputPath.c_str());
    out << line;
    // The peak was measured before clipping, so it shows by how much to turn down: 1.5 reads +3.5
    // dBFS. Every format except Int16 is called 24-bit here, so another format that clips needs
    // its own name.
    if (writer.ClippedSamples() > 0) {
        std::snprintf(line, sizeof line,
                      "tkhost: warning: %llu sample%s beyond full scale (peak %+.1f dBFS) clipped in the %s file\n",
                      static_cast<unsigned long long>(writer.ClippedSamples()), writer.ClippedSamples() == 1 ? "" : "s",
                      peakDb, options.format == SampleFormat::Int16 ? "16-bit" : "24-bit");
        err << line;
    }
    KitRequests::Save(instance, options.kit, out);
    return 0;
}

} // namespace tkhost
