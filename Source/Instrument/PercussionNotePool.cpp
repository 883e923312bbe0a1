/*
 * Hands the eight voices their host and arena slots, and passes a pad's freeze on to each.
 */
#include "PercussionNotePool.h"

void PercussionNotePool::Bind(PercussionNoteHost& host) noexcept
{
    for (uint32_t slot = 0; slot < kVoiceCount; ++slot) {
        mVoices[slot].SetHost(&host);
        mVoices[slot].SetArenaSlot(slot);
    }
}

void PercussionNotePool::Freeze(int32_t pad) noexcept
{
    for (auto& voice : mVoices)
        voice.Freeze(pad);
}
