#pragma once

#include <cstdint>

// What a drum model needs of the voice that plays it (PercussionNote): a
// fresh copy of the pad's parameters before each unfrozen block, and the
// amplitude of the block's last sample, by which the instrument base picks a
// voice to steal. Render thread only.
class DrumVoice {
public:
    virtual void RefreshParameters(int16_t pad, int8_t model) noexcept = 0;
    virtual void SetAmplitude(float amplitude) noexcept = 0;

protected:
    ~DrumVoice() = default;
};
