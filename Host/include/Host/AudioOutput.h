// Where a real-time render goes: a sound device (PortAudioOutput) or nowhere, paced
// by the clock (NullAudioOutput). An output calls the renderer on a thread of its own
// for as long as it runs; the renderer's blocks set its block length.
#pragma once

#include <Host/RealTimeRenderer.h>

#include <string>

namespace Host {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Starts calling renderer.RenderBlock on the output's thread; false, with the
    // reason in *error, when it cannot. The renderer is prepared and outlives the run.
    virtual bool Start(RealTimeRenderer& renderer, std::string* error) = 0;
    // Stops the thread and waits until no block is being rendered. Again: nothing.
    virtual void Stop() = 0;

    // What the output is, for people: "null sink (paced by the clock)", a device name.
    virtual std::string Description() const = 0;
    // The sample rate it plays at.
    virtual double SampleRate() const = 0;
    // From a rendered sample to the listener, in seconds (while running).
    virtual double LatencySeconds() const = 0;
};

} // namespace Host
