#include "RenderCommand.h"

#include "DemoPattern.h"
#include "InstrumentSession.h"
#include "KitRequests.h"
#include "WavFileWriter.h"

#include <Host/MidiFileReader.h>
#include <Host/MidiScheduler.h>
#include <Host/RenderBufferList.h>
#include <Host/StatusName.h>
#include <Host/StreamFormat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace tkhost {

namespace {

std::string FormatDescription(const RenderOptions& options)
{
    char text[96];
    std::snprintf(text, sizeof text, "%g Hz, %u channel%s, %u-frame blocks", options.sampleRate, options.channels,
                  options.channels == 1 ? "" : "s", options.blockFrames);
    return text;
}

} // namespace

int RenderCommand::Run(const RenderOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<Host::MidiEvent> events;
    try {
        events = options.midiPath.empty() ? DemoPattern::Events(options.sampleRate)
                                          : Host::MidiFileReader::Read(options.midiPath, static_cast<UInt32>(options.sampleRate));
    } catch (const Host::MidiFileError& error) {
        throw Failure(error.what());
    }

    InstrumentSession session(options.componentPath);
    Host::AudioUnitInstance& instance = session.Instance();
    const AudioStreamBasicDescription format =
        Host::MakeFloatStreamFormat(options.sampleRate, options.channels, false);
    OSStatus status = instance.SetStreamFormat(format);
    if (status == noErr)
        status = instance.SetMaximumFramesPerSlice(options.blockFrames);
    if (status == noErr)
        status = instance.Initialize();
    if (status != noErr)
        throw Failure("the component refuses " + FormatDescription(options) + ": " + Host::DescribeStatus(status));
    KitRequests::Apply(instance, options.kit);
    session.ApplySettings(options.settings);

    const std::int64_t lastEvent = events.empty() ? 0 : events.back().sampleTime;
    const std::int64_t totalFrames =
        std::max<std::int64_t>(1, lastEvent + std::llround(options.tailSeconds * options.sampleRate));

    Host::MidiScheduler scheduler(std::max<std::size_t>(4096, events.size() + 1));
    for (const Host::MidiEvent& event : events)
        scheduler.Schedule(event);

    Host::RenderBufferList buffers(format, options.blockFrames);
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(totalFrames) * options.channels);
    OSStatus firstFailure = noErr;
    float peak = 0.0f;

    const auto wallStart = std::chrono::steady_clock::now();
    std::int64_t block = 0;
    for (std::int64_t start = 0; start < totalFrames; start += options.blockFrames, ++block) {
        const auto frames = static_cast<UInt32>(std::min<std::int64_t>(options.blockFrames, totalFrames - start));
        scheduler.DeliverBlock(start, frames, [&](UInt32 offset, const Host::MidiEvent& event) {
            instance.MIDIEvent(event.status, event.data1, event.data2, offset);
        });
        AudioTimeStamp timeStamp{};
        timeStamp.mSampleTime = static_cast<Float64>(start);
        timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        status = AudioUnitRender(instance.Unit(), &flags, &timeStamp, 0, frames, buffers.Prepare(frames));
        if (status != noErr) {
            if (firstFailure == noErr) {
                firstFailure = status;
                err << "tkhost: render: " << Host::DescribeStatus(status) << " in block " << block << " (frames "
                    << start << " to " << start + frames - 1 << "); failed blocks are written as silence\n";
            }
            samples.insert(samples.end(), std::size_t{frames} * options.channels, 0.0f);
            continue;
        }
        for (UInt32 i = 0; i < frames; ++i) {
            for (UInt32 c = 0; c < options.channels; ++c) {
                const float sample = buffers.Sample(c, i);
                peak = std::max(peak, std::fabs(sample));
                samples.push_back(sample);
            }
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    const std::string error =
        WavFileWriter::Write(options.outputPath, samples, options.channels, options.sampleRate, options.format);
    if (!error.empty())
        throw Failure(error);

    const double duration = static_cast<double>(totalFrames) / options.sampleRate;
    const double peakDb = peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -INFINITY;
    char line[512];
    std::snprintf(line, sizeof line,
                  "rendered %.3f s: %lld frames, %u channel%s, %g Hz in %.3f s wall (%.1fx real time), peak %.1f dBFS "
                  "-> %s\n",
                  duration, static_cast<long long>(totalFrames), options.channels, options.channels == 1 ? "" : "s",
                  options.sampleRate, wallSeconds, wallSeconds > 0 ? duration / wallSeconds : INFINITY, peakDb,
                  options.outputPath.c_str());
    out << line;
    KitRequests::Save(instance, options.kit, out);
    return firstFailure == noErr ? 0 : 1;
}

} // namespace tkhost
