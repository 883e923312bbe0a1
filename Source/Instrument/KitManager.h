#pragma once

#include "ParamMapSet.h"

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CFRef.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// The instrument's keeper of what belongs to a kit beside its parameter values:
// the kit name, the three pad names and the global volume, with its own copy of
// the parameter tables (for the names of file keys). One lives inside the
// instrument for its whole life; nothing of it is reset by Initialize or Cleanup.
class KitManager {
public:
    static constexpr int32_t kPadCount = 3;

    KitManager();
    KitManager(const KitManager&) = delete;
    KitManager& operator=(const KitManager&) = delete;

    // The instrument's own component instance, the target of the manager's
    // parameter reads and sets; stored by the instrument's constructor.
    void SetInstance(ComponentInstance instance) noexcept { mInstance = instance; }
    ComponentInstance GetInstance() const noexcept { return mInstance; }

    // Names: strings handed in are copied; a name handed out is a reference of its
    // own, valid however the name changes afterwards. Any thread but the render thread.
    void SetKitName(CFStringRef name);
    CFRef<CFStringRef> GetKitName() const;
    void ResetKitName(); // "<untitled>"
    // A pad outside 0 to 2 changes nothing and has no name.
    void SetPadName(int32_t pad, CFStringRef name);
    CFRef<CFStringRef> GetPadName(int32_t pad) const;
    void ResetPadName(int32_t pad); // "untitled"

    const ParamMapSet& ParamMaps() const noexcept { return mParamMaps; }

    // The global volume, a linear gain (1.0 at first). Read by render every block
    // and written by properties, saved state and kit loads from their threads.
    std::atomic<float> mGlobalVolume{1.0f};

private:
    static bool HasPad(int32_t pad) noexcept { return pad >= 0 && pad < kPadCount; }

    ComponentInstance mInstance = nullptr;
    ParamMapSet mParamMaps;
    mutable std::mutex mNameMutex;
    CFRef<CFStringRef> mKitName;
    std::array<CFRef<CFStringRef>, kPadCount> mPadNames;
};
