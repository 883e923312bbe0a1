#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Which pad parameters changed since the render thread last looked: one flag per
// pad index, set from any thread (the parameter listener) and taken by the render
// thread, which then reads the current stored values. A flag can be set again
// while it is being taken; nothing is ever lost and nothing allocates or blocks.
class PadSettingChanges {
public:
    static constexpr uint32_t kPadCount = 3;
    static constexpr uint32_t kIndexCount = 99;

    // Any thread. Indices at or past kIndexCount and pads past the last are ignored.
    void Mark(uint32_t pad, uint32_t index) noexcept
    {
        if (pad >= kPadCount || index >= kIndexCount)
            return;
        mWords[pad][index / 64].fetch_or(uint64_t{1} << (index % 64), std::memory_order_acq_rel);
    }

    // Render thread: calls apply(pad, index) for every flag set, pads and indices
    // in ascending order, clearing each word as it is taken.
    template <class Apply> void Take(Apply&& apply) noexcept
    {
        for (uint32_t pad = 0; pad < kPadCount; ++pad) {
            for (uint32_t word = 0; word < kWordsPerPad; ++word) {
                uint64_t bits = mWords[pad][word].exchange(0, std::memory_order_acq_rel);
                while (bits != 0) {
                    const uint32_t bit = static_cast<uint32_t>(__builtin_ctzll(bits));
                    bits &= bits - 1;
                    apply(pad, word * 64 + bit);
                }
            }
        }
    }

    // Forgets every flag (after all settings were applied anyway).
    void Clear() noexcept
    {
        for (auto& pad : mWords)
            for (auto& word : pad)
                word.store(0, std::memory_order_release);
    }

private:
    static constexpr uint32_t kWordsPerPad = (kIndexCount + 63) / 64;
    std::array<std::array<std::atomic<uint64_t>, kWordsPerPad>, kPadCount> mWords{};
};
