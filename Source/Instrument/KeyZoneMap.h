#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// Each pad's key zone (the inclusive range of MIDI notes that plays it) and its
// root key (the note an audition plays). Keys are stored as given; nothing keeps
// low <= root <= high. The setters run on the thread that sets or restores a
// parameter, the lookups on the thread that delivers notes: every key is an
// atomic word, so a reader may see a zone between two key updates but never a
// torn key.
class KeyZoneMap {
public:
    static constexpr int32_t kDefaultHighKey = 127;

    // Every pad starts with the zone 0 to 127 and root key 0.
    explicit KeyZoneMap(int32_t padCount);
    KeyZoneMap(const KeyZoneMap&) = delete;
    KeyZoneMap& operator=(const KeyZoneMap&) = delete;

    // The setters throw std::out_of_range for a pad outside the map and then change nothing.
    void SetZone(int32_t pad, int32_t low, int32_t high, int32_t root);
    void SetRootKey(int32_t pad, int32_t key);
    void SetLowKey(int32_t pad, int32_t key);
    void SetHighKey(int32_t pad, int32_t key);

    // pad when it exists and low <= note <= high, else -1.
    int32_t PadForNote(int32_t pad, int32_t note) const noexcept;
    // -1 for a pad outside the map; else the root clamped into the zone: the low key
    // when root < low, else the high key when root > high, else the root.
    int32_t EffectiveRootKey(int32_t pad) const noexcept;

    int32_t PadCount() const noexcept { return mPadCount; }
    // Keys of an existing pad (std::out_of_range otherwise).
    int32_t LowKey(int32_t pad) const;
    int32_t HighKey(int32_t pad) const;
    int32_t RootKey(int32_t pad) const;

private:
    bool HasPad(int32_t pad) const noexcept { return pad >= 0 && pad < mPadCount; }
    void CheckPad(int32_t pad) const;

    int32_t mPadCount;
    int32_t mDefaultHighKey = kDefaultHighKey;
    std::unique_ptr<std::atomic<int32_t>[]> mLowKeys;
    std::unique_ptr<std::atomic<int32_t>[]> mHighKeys;
    std::unique_ptr<std::atomic<int32_t>[]> mRootKeys;
};
