/*
 * Plays a renderer through a PortAudio output device, or reports that none is available when built
 * without the library. Open starts PortAudio and picks a device, Start opens a stream whose
 * callback pulls blocks from the renderer, and Stop closes it. Each successful start of PortAudio
 * is paired with one Pa_Terminate, by the session object, by a failed Open or by the destructor.
 */
#include <Host/PortAudioOutput.h>

#include <algorithm>
#include <cstdlib>

#ifdef TK_HAVE_PORTAUDIO
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>
#endif

namespace Host {

#ifdef TK_HAVE_PORTAUDIO

namespace {

// Starting PortAudio probes every sound library it knows, and ALSA writes a line to
// standard error for each card or plug-in it does not find; none of that is an error
// of ours, so standard error goes to /dev/null for the start. Main thread, before the
// host's other threads exist.
PaError InitializeQuietly()
{
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirect only when the old descriptor was saved, or standard error could not be restored
    // afterwards.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    const PaError error = Pa_Initialize();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return error;
}

// PortAudio for as long as the object lives (PortAudio counts its own starts).
class PortAudioSession {
public:
    PortAudioSession() : mError(InitializeQuietly()) {}
    ~PortAudioSession()
    {
        // A failed Pa_Initialize must not be matched by a Pa_Terminate, which would upset the
        // count of starts.
        if (mError == paNoError) Pa_Terminate();
    }
    PortAudioSession(const PortAudioSession&) = delete;
    PortAudioSession& operator=(const PortAudioSession&) = delete;
    bool Ok() const { return mError == paNoError; }
    std::string Error() const { return Pa_GetErrorText(mError); }

private:
    PaError mError;
};

// Needs a running PortAudio. A negative count, which is how PortAudio reports an error, skips the
// loop and gives an empty list; a missing default device is also negative and so matches no index.
std::vector<AudioDeviceInfo> ListOutputs()
{
    std::vector<AudioDeviceInfo> devices;
    const PaDeviceIndex defaultOutput = Pa_GetDefaultOutputDevice();
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || info->maxOutputChannels <= 0) continue;
        const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
        // Null names become empty strings, because a std::string cannot be built from a null
        // pointer.
        devices.push_back({i, info->name ? info->name : "", api && api->name ? api->name : "", info->maxOutputChannels,
                           info->defaultSampleRate, info->defaultLowOutputLatency, i == defaultOutput});
    }
    return devices;
}

} // namespace

// Runs on PortAudio's thread while the stream is active. It needs a prepared renderer: with a
// block length of zero the loop would never use up its frames.
struct PortAudioCallback {
    static int Render(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* userData)
    {
        auto* self = static_cast<PortAudioOutput*>(userData);
        RealTimeRenderer& renderer = *self->mRenderer;
        auto* out = static_cast<float*>(output);
        // PortAudio was asked for blocks of the renderer's length; any other length is
        // rendered in pieces all the same.
        while (frames > 0) {
            // With blocks of 512, a request for 1200 frames is rendered as 512, 512 and 176, each
            // written behind the one before.
            const auto piece = static_cast<UInt32>(std::min<unsigned long>(frames, renderer.BlockFrames()));
            renderer.RenderBlock(piece);
            renderer.CopyInterleaved(out, piece);
            out += static_cast<std::size_t>(piece) * renderer.Channels();
            frames -= piece;
        }
        return paContinue;
    }
};

bool PortAudioOutput::Available() { return true; }

std::vector<AudioDeviceInfo> PortAudioOutput::OutputDevices(std::string* error)
{
    // Keeps PortAudio running until the list has been built, and ends it on either return.
    PortAudioSession session;
    if (!session.Ok()) {
        if (error) *error = "PortAudio: " + session.Error();
        return {};
    }
    return ListOutputs();
}

std::unique_ptr<PortAudioOutput> PortAudioOutput::Open(const std::string& device, std::string* error)
{
    if (InitializeQuietly() != paNoError) {
        if (error) *error = "PortAudio cannot start";
        return nullptr;
    }
    const std::vector<AudioDeviceInfo> devices = ListOutputs();
    // Points into devices, so it is valid only while that vector is alive and unchanged.
    const AudioDeviceInfo* chosen = nullptr;
    char* end = nullptr;
    const long index = device.empty() ? -1 : std::strtol(device.c_str(), &end, 10);
    // Only text that is a number to its end counts as an index: "3" selects device 3, while "3
    // Speakers" stops at the space and is compared as a name. A device named with digits alone can
    // thus be reached only by its index.
    const bool byIndex = !device.empty() && end && *end == '\0';
    for (const AudioDeviceInfo& info : devices) {
        const bool match = device.empty() ? info.isDefault : byIndex ? info.index == index : info.name == device;
        if (match) {
            chosen = &info;
            break;
        }
    }
    if (!chosen) {
        // No object owns the start yet, so it is undone here.
        Pa_Terminate();
        if (error)
            *error = device.empty() ? "there is no default sound output" : "there is no sound output '" + device + "'";
        return nullptr;
    }
    std::unique_ptr<PortAudioOutput> output(new PortAudioOutput(*chosen));
    // From here the destructor answers for the Pa_Terminate.
    output->mInitialized = true;
    return output;
}

PortAudioOutput::~PortAudioOutput()
{
    // The stream has to be closed while PortAudio still runs, so Stop comes before Pa_Terminate.
    Stop();
    if (mInitialized) Pa_Terminate();
}

bool PortAudioOutput::Start(RealTimeRenderer& renderer, std::string* error)
{
    if (mStream) return true;
    // Set before the stream starts, because the callback may run before Pa_StartStream returns.
    // The renderer must outlive the stream.
    mRenderer = &renderer;
    PaStreamParameters parameters{};
    parameters.device = mDevice.index;
    parameters.channelCount = static_cast<int>(renderer.Channels());
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = mDevice.defaultLatencySeconds;
    PaStream* stream = nullptr;
    // The null argument asks for no input. The callback receives this as its user data, so the
    // object must stay at its address while the stream is open.
    PaError status = Pa_OpenStream(&stream, nullptr, &parameters, mDevice.defaultSampleRate, renderer.BlockFrames(),
                                   paClipOff, &PortAudioCallback::Render, this);
    if (status == paNoError) {
        status = Pa_StartStream(stream);
        // A stream that opened but did not start still has to be closed; mStream stays null, so
        // Start can be tried again.
        if (status != paNoError) Pa_CloseStream(stream);
    }
    if (status != paNoError) {
        if (error) *error = mDevice.name + ": " + Pa_GetErrorText(status);
        return false;
    }
    mStream = stream;
    // The latency the stream reports replaces the one that was only suggested.
    if (const PaStreamInfo* info = Pa_GetStreamInfo(stream)) mLatencySeconds = info->outputLatency;
    return true;
}

void PortAudioOutput::Stop()
{
    if (!mStream) return;
    auto* stream = static_cast<PaStream*>(mStream);
    Pa_StopStream(stream); // waits until the callback has returned
    Pa_CloseStream(stream);
    mStream = nullptr;
}

#else // without PortAudio: no devices

bool PortAudioOutput::Available() { return false; }

std::vector<AudioDeviceInfo> PortAudioOutput::OutputDevices(std::string* error)
{
    if (error) *error = "this build has no PortAudio";
    return {};
}

std::unique_ptr<PortAudioOutput> PortAudioOutput::Open(const std::string&, std::string* error)
{
    if (error) *error = "this build has no PortAudio";
    return nullptr;
}

PortAudioOutput::~PortAudioOutput() = default;
bool PortAudioOutput::Start(RealTimeRenderer&, std::string* error)
{
    if (error) *error = "this build has no PortAudio";
    return false;
}
void PortAudioOutput::Stop() {}

#endif

} // namespace Host
