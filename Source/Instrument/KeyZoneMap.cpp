/*
 * Stores a low, a high and a root key per pad in three parallel atomic arrays and answers note
 * lookups from them. A pad outside the map is handled in two ways: the setters and plain getters
 * throw through CheckPad, while the two noexcept lookups return -1. No lock is held, so each key
 * is read and written on its own.
 */
#include "KeyZoneMap.h"

#include <stdexcept>

namespace {

// Relaxed order is enough because no key publishes other data; each is read for its own value
// alone.
constexpr auto kOrder = std::memory_order_relaxed;

} // namespace

// mPadCount has to be initialized before the arrays, which take their size from the clamped count;
// a negative count gives an empty map.
KeyZoneMap::KeyZoneMap(int32_t padCount)
    : mPadCount(padCount < 0 ? 0 : padCount),
      mLowKeys(std::make_unique<std::atomic<int32_t>[]>(static_cast<std::size_t>(mPadCount))),
      mHighKeys(std::make_unique<std::atomic<int32_t>[]>(static_cast<std::size_t>(mPadCount))),
      mRootKeys(std::make_unique<std::atomic<int32_t>[]>(static_cast<std::size_t>(mPadCount)))
{
    for (int32_t pad = 0; pad < mPadCount; ++pad) {
        mLowKeys[pad].store(0, kOrder);
        mHighKeys[pad].store(mDefaultHighKey, kOrder);
        mRootKeys[pad].store(0, kOrder);
    }
}

void KeyZoneMap::CheckPad(int32_t pad) const
{
    if (!HasPad(pad))
        throw std::out_of_range("KeyZoneMap: no such pad");
}

void KeyZoneMap::SetZone(int32_t pad, int32_t low, int32_t high, int32_t root)
{
    CheckPad(pad);
    mLowKeys[pad].store(low, kOrder);
    mHighKeys[pad].store(high, kOrder);
    mRootKeys[pad].store(root, kOrder);
}

void KeyZoneMap::SetRootKey(int32_t pad, int32_t key)
{
    CheckPad(pad);
    mRootKeys[pad].store(key, kOrder);
}

void KeyZoneMap::SetLowKey(int32_t pad, int32_t key)
{
    CheckPad(pad);
    mLowKeys[pad].store(key, kOrder);
}

void KeyZoneMap::SetHighKey(int32_t pad, int32_t key)
{
    CheckPad(pad);
    mHighKeys[pad].store(key, kOrder);
}

int32_t KeyZoneMap::PadForNote(int32_t pad, int32_t note) const noexcept
{
    if (!HasPad(pad))
        return -1;
    const int32_t low = mLowKeys[pad].load(kOrder);
    const int32_t high = mHighKeys[pad].load(kOrder);
    return (note >= low && note <= high) ? pad : -1;
}

int32_t KeyZoneMap::EffectiveRootKey(int32_t pad) const noexcept
{
    if (!HasPad(pad))
        return -1;
    const int32_t low = mLowKeys[pad].load(kOrder);
    const int32_t high = mHighKeys[pad].load(kOrder);
    const int32_t root = mRootKeys[pad].load(kOrder);
    // The low key is tested first, which settles an inverted zone: with low 60, high 50 and root
    // 55 the result is 60.
    if (root < low)
        return low;
    if (root > high)
        return high;
    return root;
}

int32_t KeyZoneMap::LowKey(int32_t pad) const
{
    CheckPad(pad);
    return mLowKeys[pad].load(kOrder);
}

int32_t KeyZoneMap::HighKey(int32_t pad) const
{
    CheckPad(pad);
    return mHighKeys[pad].load(kOrder);
}

int32_t KeyZoneMap::RootKey(int32_t pad) const
{
    CheckPad(pad);
    return mRootKeys[pad].load(kOrder);
}
