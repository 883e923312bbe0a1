// The instrument as the editor checks meet it: an instance opened and initialised as a
// host does (stereo, 44.1 kHz, 512 frames), the editor's calls recorded, and the demo
// pattern playing over and over at real time on a thread of its own into a null sink,
// from construction to destruction. Main thread.
#pragma once

#include "InstrumentSession.h"
#include "ValidateEditorRecorder.h"
#include "ValidateHost.h"

#include <Host/LoopedSequence.h>
#include <Host/MidiScheduler.h>
#include <Host/NullAudioOutput.h>
#include <Host/RealTimeRenderer.h>

#include <CoreFoundation/CFRef.h>

#include <memory>
#include <vector>

namespace tkhost {

class ValidateEditorSession {
public:
    // Throws Failure naming what the component refused.
    explicit ValidateEditorSession(const ValidateHost& host);
    // Stops the render, then takes the recorder out and closes the instance.
    ~ValidateEditorSession();
    ValidateEditorSession(const ValidateEditorSession&) = delete;
    ValidateEditorSession& operator=(const ValidateEditorSession&) = delete;

    Host::AudioUnitInstance& Instance() { return *mInstance; }
    AudioUnit Unit() const { return mInstance->Unit(); }
    ValidateEditorRecorder& Recorder() { return *mRecorder; }
    // Every parameter, in the component's order, with the values each means.
    const std::vector<ParameterDescription>& Parameters() const { return mParameters; }
    // "4 (01:Tuning)"
    std::string Name(AudioUnitParameterID id) const;

    // Blocks rendered so far, and those the unit failed to render or that held a
    // sample that is not finite.
    std::int64_t BlocksRendered() const { return mRenderer->BlocksRendered(); }
    std::int64_t BlocksSilenced() const { return mRenderer->BlocksSilenced(); }

    // Sets a parameter as host automation does, announced to every listener (any thread).
    OSStatus SetAnnounced(AudioUnitParameterID id, AudioUnitParameterValue value) const;
    // The value the instrument holds; NaN when it cannot be read.
    AudioUnitParameterValue Value(AudioUnitParameterID id) const;
    // Back to the state the session started with, restored as a host restores a
    // document (the editor hears of it as of any state restore). Throws Failure.
    void RestoreStart();

private:
    std::unique_ptr<Host::AudioUnitInstance> mInstance;
    std::vector<ParameterDescription> mParameters;
    std::unique_ptr<ValidateEditorRecorder> mRecorder;
    CFRef<CFPropertyListRef> mStartState;
    std::unique_ptr<Host::LoopedSequence> mLoop;
    Host::MidiScheduler mScheduler;
    std::unique_ptr<Host::RealTimeRenderer> mRenderer;
    std::unique_ptr<Host::NullAudioOutput> mOutput;
};

} // namespace tkhost
