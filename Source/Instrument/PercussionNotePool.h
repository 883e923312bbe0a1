/*
 * Keeps the voices side by side in one array and offers them as base notes with a byte stride.
 */
#pragma once

#include "VoicePool.h"

#include "PercussionNote.h"

#include <array>

// The component's eight voices, embedded in one pool the instrument owns.
class PercussionNotePool : public VoicePool {
public:
    static constexpr uint32_t kVoiceCount = 8;

    uint32_t Count() const noexcept override { return kVoiceCount; }
    SynthNote* Notes() noexcept override { return &mVoices[0]; }
    // The stride from one voice to the next, larger than a bare SynthNote may be.
    uint32_t NoteSize() const noexcept override { return sizeof(PercussionNote); }
    void Bind(PercussionNoteHost& host) noexcept override;
    void Freeze(int32_t pad) noexcept override;

    PercussionNote& Voice(uint32_t i) { return mVoices[i]; }

private:
    std::array<PercussionNote, kVoiceCount> mVoices;
};
