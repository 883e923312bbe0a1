#pragma once

#include "ParamMapSet.h"
#include "TarvokinelleProperties.h"

#include <AudioUnit/AudioUnit.h>
#include <CoreFoundation/CFRef.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// The instrument's keeper of what belongs to a kit beside its parameter values:
// the kit name, the three pad names and the global volume; a snapshot of the kit
// and one of a pad, a pad clipboard and three pad edit buffers with the copy,
// paste and swap operations; and the kit and pad files. One lives inside the
// instrument for its whole life; nothing of it is reset by Initialize or Cleanup.
//
// Every parameter it writes goes through the instrument's own audio-unit
// parameter call and is announced to every parameter listener (no sender), so
// the editor, the instrument's own listener and host observers all hear it.
//
// Threads: any thread but the render thread. The operations are serialised among
// themselves; the render thread reads the parameters while they are rewritten.
class KitManager {
public:
    static constexpr int32_t kPadCount = 3;
    static constexpr uint32_t kPadValueCount = 99;
    static constexpr uint32_t kKitValueCount = 298; // every pad parameter and the velocity curve
    static constexpr SInt32 kFileVersion = 110;

    // A pad's 99 values and its name.
    struct PadBuffer {
        std::array<float, kPadValueCount> values{};
        CFRef<CFStringRef> name;
        bool filled = false;
    };

    KitManager();
    KitManager(const KitManager&) = delete;
    KitManager& operator=(const KitManager&) = delete;

    // The instrument's own component instance, the target of the manager's
    // parameter reads and sets; stored by the instrument's constructor.
    void SetInstance(ComponentInstance instance) noexcept { mInstance = instance; }
    ComponentInstance GetInstance() const noexcept { return mInstance; }

    // ---- Names: strings handed in are copied; a name handed out is a reference of
    // its own, valid however the name changes afterwards.
    //
    // The longest name kept, in UTF-16 units. Four names of that length, even
    // with every unit written as an XML character reference, keep the largest
    // kit, pad or state well inside the property-list read limit
    // (kCFPropertyListMaxBytes), so whatever the instrument writes it reads back.
    static constexpr CFIndex kMaxNameLength = 1024;
    // A string of at most kMaxNameLength units.
    static bool IsAcceptableName(CFTypeRef name) noexcept;
    // A name that is not acceptable is refused: false, and nothing changes.
    bool SetKitName(CFStringRef name);
    CFRef<CFStringRef> GetKitName() const;
    void ResetKitName(); // "<untitled>"
    // A pad outside 0 to 2 changes nothing and has no name.
    bool SetPadName(int32_t pad, CFStringRef name);
    CFRef<CFStringRef> GetPadName(int32_t pad) const;
    void ResetPadName(int32_t pad); // "untitled"
    // The current name without a reference for the caller, who copies it. It stays
    // valid across the next kRetiredNameCount name changes.
    CFStringRef BorrowKitName() const;
    CFStringRef BorrowPadName(int32_t pad) const;

    const ParamMapSet& ParamMaps() const noexcept { return mParamMaps; }

    // ---- Kit snapshot: every parameter (the velocity curve included) and the global
    // volume. Restoring a snapshot that was never taken does nothing.
    void SnapshotParameters();
    void RestoreSnapshot();

    // ---- Pad snapshot: a pad's 99 values and name. Restoring one that was never
    // taken does nothing.
    void SnapshotPad(int32_t pad);
    void RestorePadSnapshot(int32_t pad);

    // ---- Pad edits (the request's source, destination, slot and withMIDIKeys).
    void CopyPadToClipboard(const PV_PadEditProperty& request);
    void PastePad(const PV_PadEditProperty& request);
    void CopyPadToEditBuffer(const PV_PadEditProperty& request);
    void RestorePadFromEditBuffer(const PV_PadEditProperty& request);
    void SwapPads(const PV_PadEditProperty& request);
    void CopyPad(const PV_PadEditProperty& request);

    // ---- Files. noErr on success; after a failure the alert has been shown and the
    // status says why: kAudioUnitErr_InvalidFile for a file that cannot be loaded
    // (one whose names are not acceptable included: nothing of it is taken), the
    // file system's error for a save (PropertyListFile::Write). A save asked to
    // write a name that is not acceptable writes nothing and answers
    // kAudioUnitErr_InvalidPropertyValue, without an alert.
    OSStatus SaveKit(const PV_KitFileProperty& request);
    OSStatus LoadKit(const PV_KitFileProperty& request);
    OSStatus SavePad(const PV_PadFileProperty& request);
    OSStatus LoadPad(const PV_PadFileProperty& request);
    // A stop alert headed "Message from Tarvokinelle"; returns at once.
    static void ShowAlert(const char* message);

    // The global volume, a linear gain (1.0 at first). Read by render every block
    // and written by properties, saved state and kit loads from their threads.
    std::atomic<float> mGlobalVolume{1.0f};
    // The stored-short property's value; nothing else reads it.
    std::atomic<uint16_t> mStoredShort{0};

    // The alert texts.
    static constexpr const char* kKitSaveAlert = "There was a problem saving the kit.  This may be a disk permissions "
                                                 "issue.  Try saving the kit to a different folder.";
    static constexpr const char* kPadSaveAlert = "There was a problem saving the pad.  This may be a disk permissions "
                                                 "issue.  Try saving the pad to a different folder.";
    static constexpr const char* kKitLoadAlert = "There was a problem loading the specified kit.";
    static constexpr const char* kPadLoadAlert = "There was a problem loading the specified pad.";
    static constexpr const char* kAlertHeader = "Message from Tarvokinelle";
    static constexpr std::size_t kRetiredNameCount = 16;

private:
    static bool HasPad(int32_t pad) noexcept { return pad >= 0 && pad < kPadCount; }
    static uint32_t Identifier(int32_t pad, uint32_t index) noexcept
    {
        return static_cast<uint32_t>(pad) * kPadValueCount + index;
    }
    static bool IsMIDIKey(uint32_t index) noexcept { return index >= 1 && index <= 3; }

    float GetParameter(uint32_t identifier) const;
    void SetParameterAndNotify(uint32_t identifier, float value) const;
    void SetPadParameterAndNotify(int32_t pad, uint32_t index, float value) const
    {
        SetParameterAndNotify(Identifier(pad, index), value);
    }
    void ReadPad(int32_t pad, PadBuffer& buffer) const;
    PadBuffer& EditBuffer(SInt16 slot) noexcept;
    CFRef<CFStringRef> FileKey(int32_t pad, const char* name) const;
    void ReplaceName(CFRef<CFStringRef>& slot, CFRef<CFStringRef> name);

    ComponentInstance mInstance = nullptr;
    ParamMapSet mParamMaps;
    mutable std::mutex mNameMutex;
    CFRef<CFStringRef> mKitName;
    std::array<CFRef<CFStringRef>, kPadCount> mPadNames;
    // Names replaced recently, kept alive for receivers of a borrowed name.
    std::array<CFRef<CFStringRef>, kRetiredNameCount> mRetiredNames;
    std::size_t mNextRetired = 0;
    std::array<const char*, kPadCount> mFileKeyPrefixes{"part0", "part1", "part2"};

    // The operations' own state, one operation at a time.
    std::recursive_mutex mOperationMutex;
    std::array<float, kKitValueCount> mKitSnapshot{};
    float mKitSnapshotVolume = 1.0f;
    bool mKitSnapshotTaken = false;
    PadBuffer mPadSnapshot;
    PadBuffer mSwapBuffer;
    PadBuffer mClipboard;
    std::array<PadBuffer, 3> mEditBuffers;
    bool mClipboardEmpty = true;
};
