// One sine voice of the test instrument: starts at its exact start frame, holds the
// level Gain × velocity / 127, and fades out linearly over kReleaseFrames after a
// release.
#pragma once

#include <AUBase/SynthNote.h>

class TestSynthVoice : public SynthNote {
public:
    bool Attack(const MusicDeviceNoteParams& inParams) override;
    // Render thread; adds into every channel of the bus. Allocates nothing.
    OSStatus Render(UInt32 inNumFrames, AudioBufferList& inBufferList) override;
    Float32 Amplitude() override;

private:
    double mPhase = 0.0;
    double mPhaseIncrement = 0.0;
    float mLevel = 0.0f;
    bool mFirstBlock = false;
    UInt32 mFadeFramesLeft = 0; // counting down once released
    bool mFading = false;
};
