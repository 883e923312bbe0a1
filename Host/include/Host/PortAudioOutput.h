// Sound through PortAudio (one interface over ALSA, JACK and PulseAudio): the
// renderer's blocks, interleaved 32-bit float, on a device's output. PortAudio calls
// the renderer on its own real-time thread. Main thread for everything else.
#pragma once

#include <Host/AudioOutput.h>

#include <memory>
#include <string>
#include <vector>

namespace Host {

struct AudioDeviceInfo {
    int index = -1;
    std::string name;
    std::string hostApi;
    int outputChannels = 0;
    double defaultSampleRate = 0;
    double defaultLatencySeconds = 0; // the device's low output latency
    bool isDefault = false;
};

class PortAudioOutput : public AudioOutput {
public:
    // Whether this build has PortAudio at all.
    static bool Available();
    // The output devices, in PortAudio's order; empty when there is none (or no
    // PortAudio). error, when given, gets what went wrong starting PortAudio.
    static std::vector<AudioDeviceInfo> OutputDevices(std::string* error = nullptr);

    // The device with this index or exact name, or the default output for an empty
    // one; null, with the reason in *error, when there is none.
    static std::unique_ptr<PortAudioOutput> Open(const std::string& device, std::string* error);

    ~PortAudioOutput() override;
    bool Start(RealTimeRenderer& renderer, std::string* error) override;
    void Stop() override;
    std::string Description() const override { return mDevice.name + " (" + mDevice.hostApi + ")"; }
    double SampleRate() const override { return mDevice.defaultSampleRate; }
    double LatencySeconds() const override { return mLatencySeconds; }

private:
    explicit PortAudioOutput(AudioDeviceInfo device) : mDevice(std::move(device)) {}
    friend struct PortAudioCallback;

    AudioDeviceInfo mDevice;
    RealTimeRenderer* mRenderer = nullptr;
    void* mStream = nullptr; // PaStream
    double mLatencySeconds = 0;
    bool mInitialized = false;
};

} // namespace Host
