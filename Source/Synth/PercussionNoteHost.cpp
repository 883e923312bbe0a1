#include "PercussionNoteHost.h"

float PercussionNoteHost::KeepInside(float value, float lo, float hi) noexcept {
    if (!(value >= lo)) // also a NaN
        return lo;
    return value > hi ? hi : value;
}

float PercussionNoteHost::GetHeldPadParameter(int32_t pad, uint32_t index) const noexcept {
    const Range range = StandardParameterRange(index);
    return KeepInside(GetPadParameter(pad, index), range.min, range.max);
}

void PercussionNoteHost::ReadPadParameters(int32_t pad, int32_t model,
                                           std::vector<float>& out) const noexcept {
    if (out.size() < kPadParameterCount)
        return;
    for (uint32_t i = 0; i < kStandardParameterCount; ++i)
        out[i] = GetHeldPadParameter(pad, i);
    for (uint32_t row = 0; row < kModelParameterCount; ++row) {
        const uint32_t i = kStandardParameterCount + row;
        const float position = KeepInside(GetPadParameter(pad, i), 0.0f, 1.0f);
        out[i] = MapModelParameter(model, row, position);
    }
}
