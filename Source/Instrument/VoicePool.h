#pragma once

#include <AUBase/SynthNote.h>

#include "PercussionNoteHost.h"

#include <cstdint>

// The instrument's voices as the instrument sees them: SynthNote objects laid
// out at a fixed stride, which the instrument base takes as its note pool, bound
// to their host (the instrument) and to their arena slots at Initialize. The
// instrument owns one pool for its whole life; the component's pool holds the
// eight PercussionNote voices.
class VoicePool {
public:
    virtual ~VoicePool() = default;

    virtual uint32_t Count() const noexcept = 0;
    // The first voice; voice i is NoteSize() * i bytes further on.
    virtual SynthNote* Notes() noexcept = 0;
    virtual uint32_t NoteSize() const noexcept = 0;
    // Gives every voice its host, and voice i arena slot i. Off the render thread.
    virtual void Bind(PercussionNoteHost& host) noexcept = 0;
    // Freezes the model of every sounding voice of the pad (-1: of any pad), so it
    // keeps its parameter values until it ends. Any thread.
    virtual void Freeze(int32_t pad) noexcept = 0;
};
