/*
 * Builds the parameter vector a voice plays from, clamping a pad's stored values before use:
 * standard rows to their table range, model rows to 0 to 1 ahead of the table mapping. One
 * overload computes the whole vector, the other skips entries whose stored bits match its cache.
 */
#include "PercussionNoteHost.h"

#include <bit>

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

void PercussionNoteHost::ReadPadParameters(int32_t pad, int32_t model, std::vector<float>& out,
                                           ParameterCache& cache) const noexcept {
    if (out.size() < kPadParameterCount)
        return;
    // A position maps differently under another model, so nothing cached for the old pad or model
    // may be reused.
    if (cache.pad != pad || cache.model != model) {
        cache.known.fill(false);
        cache.pad = pad;
        cache.model = model;
    }
    for (uint32_t i = 0; i < kPadParameterCount; ++i) {
        const float value = GetPadParameter(pad, i);
        // Compared as bits, because a NaN never equals itself as a float and would be mapped again
        // at every refresh.
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        // A skipped entry keeps what out already holds, so a cache must stay paired with one
        // vector.
        if (cache.known[i] && cache.stored[i] == bits)
            continue;
        if (i < kStandardParameterCount) {
            const Range range = StandardParameterRange(i);
            out[i] = KeepInside(value, range.min, range.max);
        } else {
            const uint32_t row = i - kStandardParameterCount;
            out[i] = MapModelParameter(model, row, KeepInside(value, 0.0f, 1.0f));
        }
        cache.stored[i] = bits;
        cache.known[i] = true;
    }
}
