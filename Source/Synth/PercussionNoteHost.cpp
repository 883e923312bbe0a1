#include "PercussionNoteHost.h"

namespace {

float keepInside(float value, float lo, float hi) noexcept {
    if (!(value >= lo)) // also a NaN
        return lo;
    return value > hi ? hi : value;
}

} // namespace

void PercussionNoteHost::ReadPadParameters(int32_t pad, int32_t model,
                                           std::vector<float>& out) const noexcept {
    if (out.size() < kPadParameterCount)
        return;
    for (uint32_t i = 0; i < kStandardParameterCount; ++i) {
        const Range range = StandardParameterRange(i);
        out[i] = keepInside(GetPadParameter(pad, i), range.min, range.max);
    }
    for (uint32_t row = 0; row < kModelParameterCount; ++row) {
        const uint32_t i = kStandardParameterCount + row;
        const float position = keepInside(GetPadParameter(pad, i), 0.0f, 1.0f);
        out[i] = MapModelParameter(model, row, position);
    }
}
