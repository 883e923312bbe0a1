/*
 * Moves the values of single pads and of the whole kit between an audio unit's parameters,
 * in-memory buffers and property list files, and keeps the kit and pad names. The unit stays the
 * store of the parameter values; the buffers hold copies. Whole operations run under
 * mOperationMutex, and the name calls inside them take mNameMutex for a moment; that order,
 * operation first, must be kept. Saves rename the kit or pad only after the write has succeeded,
 * and loads check the file's names before they change a parameter.
 */
#include "KitManager.h"

#include "PadParameterIndex.h"
#include "PropertyListFile.h"

#include <AudioToolbox/AudioUnitUtilities.h>

#include <string>

using namespace PadParameter;

namespace {

constexpr const char* kUntitledKit = "<untitled>";
constexpr const char* kUntitledPad = "untitled";
constexpr const char* kReservedName = "<reserved>";

// File keys.
constexpr const char* kVersionKey = "versionNumber";
constexpr const char* kKitNameKey = "kitName";
constexpr const char* kPadNamesKey = "allPartNamesArray";
constexpr const char* kGlobalVolumeKey = "globalVolume";
constexpr const char* kPadNameKey = "partName";

// Model rows that a load sets to a default when the file does not hold them:
// "BD:FM" of the bass drum and "WD:Q" of the wood drum.
constexpr uint32_t kBassDrumFMRow = 10;
constexpr float kBassDrumFMDefault = 0.0f;
constexpr uint32_t kWoodDrumQRow = 15;
constexpr float kWoodDrumQDefault = 0.824f;
// Files up to this version lack "Solo"; a kit load sets it to 0.
constexpr SInt32 kLastVersionWithoutSolo = 109;

CFRef<CFStringRef> MakeString(const char* text) { return PropertyListFile::MakeString(text); }

// A copy keeps the stored name fixed even if the caller passed a mutable string and edits it
// later; null gives an empty reference.
CFRef<CFStringRef> CopyString(CFStringRef name)
{
    return CFRef<CFStringRef>(name ? CFStringCreateCopy(nullptr, name) : nullptr);
}

// The type callbacks retain each key and value on insertion and release them with the dictionary,
// so the callers' temporary CFRefs may go right after a set call. Capacity 0 means no limit.
CFRef<CFMutableDictionaryRef> MakeDictionary()
{
    return CFRef<CFMutableDictionaryRef>(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
}

bool IsReserved(const char* name) { return std::string(name) == kReservedName; }

// Whether every string a file holds as a name, under nameKey and in the array
// under namesKey (null for none), is one the manager accepts. Entries that are
// not strings are not names (the loader skips them).
bool HasAcceptableNames(CFDictionaryRef file, const char* nameKey, const char* namesKey)
{
    const CFTypeRef name = CFDictionaryGetValue(file, MakeString(nameKey).get());
    if (PropertyListFile::IsString(name) && !KitManager::IsAcceptableName(name))
        return false;
    if (!namesKey)
        return true;
    const CFTypeRef names = CFDictionaryGetValue(file, MakeString(namesKey).get());
    if (!names || CFGetTypeID(names) != CFArrayGetTypeID())
        return true;
    const auto array = static_cast<CFArrayRef>(names);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
        const CFTypeRef entry = CFArrayGetValueAtIndex(array, i);
        if (PropertyListFile::IsString(entry) && !KitManager::IsAcceptableName(entry))
            return false;
    }
    return true;
}

} // namespace

KitManager::KitManager() : mKitName(MakeString(kUntitledKit))
{
    for (auto& name : mPadNames)
        name = MakeString(kUntitledPad);
}

// ---------------------------------------------------------------------------
// Names

void KitManager::ReplaceName(CFRef<CFStringRef>& slot, CFRef<CFStringRef> name)
{
    // Under mNameMutex. The old name stays alive a while for borrowers.
    mRetiredNames[mNextRetired] = std::move(slot);
    // The entry overwritten above held the name retired kRetiredNameCount replacements earlier,
    // which is released there. With a count of 4, for example, a borrowed name would outlive its
    // own replacement and the next three, and go with the fourth. Kit and pad names share the
    // ring, so a rename of either kind counts.
    mNextRetired = (mNextRetired + 1) % kRetiredNameCount;
    slot = std::move(name);
}

// The length counts UTF-16 units, so a character outside the basic plane uses up two; a name of
// exactly kMaxNameLength passes. The type test comes first because CFStringGetLength needs a real
// string.
bool KitManager::IsAcceptableName(CFTypeRef name) noexcept
{
    return PropertyListFile::IsString(name) && CFStringGetLength(static_cast<CFStringRef>(name)) <= kMaxNameLength;
}

bool KitManager::SetKitName(CFStringRef name)
{
    if (!IsAcceptableName(name))
        return false;
    // Copied before the lock, so the mutex is held only while the references change places.
    CFRef<CFStringRef> copy = CopyString(name);
    std::lock_guard lock(mNameMutex);
    ReplaceName(mKitName, std::move(copy));
    return true;
}

CFRef<CFStringRef> KitManager::GetKitName() const
{
    std::lock_guard lock(mNameMutex);
    return mKitName;
}

// Hands out the bare pointer without a retain: the caller must not release it, and may count on it
// only until the name has been replaced and has then passed through the ring of retired names.
CFStringRef KitManager::BorrowKitName() const
{
    std::lock_guard lock(mNameMutex);
    return mKitName.get();
}

void KitManager::ResetKitName()
{
    CFRef<CFStringRef> name = MakeString(kUntitledKit);
    std::lock_guard lock(mNameMutex);
    ReplaceName(mKitName, std::move(name));
}

bool KitManager::SetPadName(int32_t pad, CFStringRef name)
{
    if (!HasPad(pad) || !IsAcceptableName(name))
        return false;
    CFRef<CFStringRef> copy = CopyString(name);
    std::lock_guard lock(mNameMutex);
    ReplaceName(mPadNames[static_cast<std::size_t>(pad)], std::move(copy));
    return true;
}

CFRef<CFStringRef> KitManager::GetPadName(int32_t pad) const
{
    if (!HasPad(pad))
        return {};
    std::lock_guard lock(mNameMutex);
    return mPadNames[static_cast<std::size_t>(pad)];
}

CFStringRef KitManager::BorrowPadName(int32_t pad) const
{
    if (!HasPad(pad))
        return nullptr;
    std::lock_guard lock(mNameMutex);
    return mPadNames[static_cast<std::size_t>(pad)].get();
}

void KitManager::ResetPadName(int32_t pad)
{
    if (!HasPad(pad))
        return;
    CFRef<CFStringRef> name = MakeString(kUntitledPad);
    std::lock_guard lock(mNameMutex);
    ReplaceName(mPadNames[static_cast<std::size_t>(pad)], std::move(name));
}

// ---------------------------------------------------------------------------
// Parameters

float KitManager::GetParameter(uint32_t identifier) const
{
    AudioUnitParameterValue value = 0;
    AudioUnitGetParameter(mInstance, identifier, kAudioUnitScope_Global, 0, &value);
    return value;
}

void KitManager::SetParameterAndNotify(uint32_t identifier, float value) const
{
    AudioUnitSetParameter(mInstance, identifier, kAudioUnitScope_Global, 0, value, 0);
    // Setting the parameter does not by itself tell the event listeners, so this event follows it;
    // a listener that reads the value back then finds the new one. Null for the sender leaves no
    // listener out.
    AudioUnitEvent event{};
    event.mEventType = kAudioUnitEvent_ParameterValueChange;
    event.mArgument.mParameter = AudioUnitParameter{mInstance, identifier, kAudioUnitScope_Global, 0};
    AUEventListenerNotify(nullptr, nullptr, &event);
}

// values[i] pairs with Identifier(pad, i), an index relative to the pad, so a filled buffer can be
// written to another pad. Callers hold mOperationMutex, which guards the buffers.
void KitManager::ReadPad(int32_t pad, PadBuffer& buffer) const
{
    for (uint32_t i = 0; i < kPadValueCount; ++i)
        buffer.values[i] = GetParameter(Identifier(pad, i));
    buffer.name = GetPadName(pad);
    buffer.filled = true;
}

// ---------------------------------------------------------------------------
// Snapshots

void KitManager::SnapshotParameters()
{
    std::lock_guard lock(mOperationMutex);
    for (uint32_t id = 0; id < kKitValueCount; ++id)
        mKitSnapshot[id] = GetParameter(id);
    mKitSnapshotVolume = mGlobalVolume.load(std::memory_order_relaxed);
    mKitSnapshotTaken = true;
}

// Does nothing before the first snapshot. The flag stays set, so one snapshot can be restored
// repeatedly; the names are not part of it.
void KitManager::RestoreSnapshot()
{
    std::lock_guard lock(mOperationMutex);
    if (!mKitSnapshotTaken)
        return;
    for (uint32_t id = 0; id < kKitValueCount; ++id)
        SetParameterAndNotify(id, mKitSnapshot[id]);
    mGlobalVolume.store(mKitSnapshotVolume, std::memory_order_relaxed);
}

void KitManager::SnapshotPad(int32_t pad)
{
    if (!HasPad(pad))
        return;
    std::lock_guard lock(mOperationMutex);
    ReadPad(pad, mPadSnapshot);
}

// The buffer does not record which pad it came from: the values go to the pad given here, MIDI
// keys, mute and solo included.
void KitManager::RestorePadSnapshot(int32_t pad)
{
    if (!HasPad(pad))
        return;
    std::lock_guard lock(mOperationMutex);
    if (!mPadSnapshot.filled)
        return;
    for (uint32_t i = 0; i < kPadValueCount; ++i)
        SetPadParameterAndNotify(pad, i, mPadSnapshot.values[i]);
    if (mPadSnapshot.name)
        SetPadName(pad, mPadSnapshot.name.get());
}

// ---------------------------------------------------------------------------
// Pad edits

KitManager::PadBuffer& KitManager::EditBuffer(SInt16 slot) noexcept
{
    // Slots 1 and 2 select their own buffers; any other number, such as 0, 3 or -1, falls to
    // buffer 0, so the index stays in range.
    return mEditBuffers[slot == 1 || slot == 2 ? static_cast<std::size_t>(slot) : 0];
}

void KitManager::CopyPadToClipboard(const PV_PadEditProperty& request)
{
    if (!HasPad(request.source))
        return;
    std::lock_guard lock(mOperationMutex);
    ReadPad(request.source, mClipboard);
    mClipboardEmpty = false;
}

void KitManager::PastePad(const PV_PadEditProperty& request)
{
    if (!HasPad(request.destination))
        return;
    std::lock_guard lock(mOperationMutex);
    if (mClipboardEmpty)
        return;
    for (uint32_t i = 0; i < kPadValueCount; ++i) {
        // Key indices are passed over unless asked for, so the destination otherwise keeps its own
        // notes; mute and solo are pasted.
        if (IsMIDIKey(i) && !request.withMIDIKeys)
            continue;
        SetPadParameterAndNotify(request.destination, i, mClipboard.values[i]);
    }
    if (mClipboard.name)
        SetPadName(request.destination, mClipboard.name.get());
}

void KitManager::CopyPadToEditBuffer(const PV_PadEditProperty& request)
{
    if (!HasPad(request.source))
        return;
    std::lock_guard lock(mOperationMutex);
    ReadPad(request.source, EditBuffer(request.slot));
}

void KitManager::RestorePadFromEditBuffer(const PV_PadEditProperty& request)
{
    if (!HasPad(request.destination))
        return;
    std::lock_guard lock(mOperationMutex);
    const PadBuffer& buffer = EditBuffer(request.slot);
    for (uint32_t i = 0; i < kPadValueCount; ++i) {
        // Unlike a paste, this leaves the pad's present mute and solo untouched, and its keys
        // whatever the request says.
        if (IsMIDIKey(i) || i == kMute || i == kSolo)
            continue;
        SetPadParameterAndNotify(request.destination, i, buffer.values[i]);
    }
    if (buffer.name)
        SetPadName(request.destination, buffer.name.get());
}

// Goes from pad to pad without a buffer, so the clipboard keeps its content. Keys stay with their
// pad; mute and solo are copied.
void KitManager::CopyPad(const PV_PadEditProperty& request)
{
    if (!HasPad(request.source) || !HasPad(request.destination))
        return;
    std::lock_guard lock(mOperationMutex);
    for (uint32_t i = 0; i < kPadValueCount; ++i) {
        if (IsMIDIKey(i))
            continue;
        SetPadParameterAndNotify(request.destination, i, GetParameter(Identifier(request.source, i)));
    }
    SetPadName(request.destination, GetPadName(request.source).get());
}

void KitManager::SwapPads(const PV_PadEditProperty& request)
{
    if (!HasPad(request.source) || !HasPad(request.destination))
        return;
    std::lock_guard lock(mOperationMutex);
    // The destination must be saved first, since CopyPad overwrites it. CopyPad also locks
    // mOperationMutex again on this thread, so that mutex has to allow recursive locking.
    ReadPad(request.destination, mSwapBuffer);
    CopyPad(request);
    // With a value of 3 in the source and 7 in the destination, the buffer took 7, the copy made
    // both 3, and this loop gives the source 7.
    for (uint32_t i = 0; i < kPadValueCount; ++i) {
        if (IsMIDIKey(i))
            continue;
        SetPadParameterAndNotify(request.source, i, mSwapBuffer.values[i]);
    }
    SetPadName(request.source, mSwapBuffer.name.get());
}

// ---------------------------------------------------------------------------
// Files

void KitManager::ShowAlert(const char* message)
{
    CFRef<CFStringRef> header = MakeString(kAlertHeader);
    CFRef<CFStringRef> text = MakeString(message);
    // Returns at once without waiting for the user, so a caller that holds mOperationMutex does
    // not block other operations until the notice is dismissed. Timeout 0 means that it does not
    // go away by itself.
    CFUserNotificationDisplayNotice(0, kCFUserNotificationStopAlertLevel, nullptr, nullptr, nullptr, header.get(),
                                    text.get(), nullptr);
}

// Joins the pad's prefix and the row name with a colon: row "BD:FM" becomes the prefix followed by
// ":BD:FM". The prefix keeps equal row names of different pads apart in one dictionary. The caller
// must pass an existing pad, as the index is not checked here.
CFRef<CFStringRef> KitManager::FileKey(int32_t pad, const char* name) const
{
    const std::string key = std::string(mFileKeyPrefixes[static_cast<std::size_t>(pad)]) + ":" + name;
    return MakeString(key.c_str());
}

OSStatus KitManager::SaveKit(const PV_KitFileProperty& request)
{
    std::lock_guard lock(mOperationMutex);
    // A request without a usable name saves the current one; one too long for
    // the kit to load back is refused.
    if (PropertyListFile::IsString(request.name) && !IsAcceptableName(request.name))
        return kAudioUnitErr_InvalidPropertyValue;
    CFRef<CFStringRef> name = PropertyListFile::IsString(request.name) ? CFRef<CFStringRef>::Retain(request.name)
                                                                       : GetKitName();
    CFRef<CFMutableDictionaryRef> kit = MakeDictionary();
    PropertyListFile::SetInt32(kit.get(), MakeString(kVersionKey).get(), kFileVersion);
    for (int32_t pad = 0; pad < kPadCount; ++pad) {
        for (uint32_t i = 0; i < kStandardCount; ++i)
            PropertyListFile::SetFloat(kit.get(), FileKey(pad, mParamMaps.mStd.Name(i)).get(),
                                       GetParameter(Identifier(pad, i)));
        // Only the names of the pad's current model are used, because the same parameter index can
        // bear another name under another model.
        const PV_ParamSpecMap& model = mParamMaps.ModelMapForValue(GetParameter(Identifier(pad, kModel)));
        for (uint32_t j = 0; j < kModelCount; ++j) {
            if (IsReserved(model.Name(j)))
                continue;
            PropertyListFile::SetFloat(kit.get(), FileKey(pad, model.Name(j)).get(),
                                       GetParameter(Identifier(pad, kFirstModelIndex + j)));
        }
    }
    PropertyListFile::SetFloat(kit.get(), MakeString(mParamMaps.mGlobal.Name(0)).get(), GetParameter(kVelocityCurve));
    CFDictionarySetValue(kit.get(), MakeString(kKitNameKey).get(), name.get());
    // Holds the references while padNameValues passes bare pointers; the CFArray retains the
    // strings itself when it is created.
    std::array<CFRef<CFStringRef>, kPadCount> padNames;
    std::array<const void*, kPadCount> padNameValues{};
    for (int32_t pad = 0; pad < kPadCount; ++pad) {
        padNames[static_cast<std::size_t>(pad)] = GetPadName(pad);
        padNameValues[static_cast<std::size_t>(pad)] = padNames[static_cast<std::size_t>(pad)].get();
    }
    CFRef<CFArrayRef> names(CFArrayCreate(nullptr, padNameValues.data(), kPadCount, &kCFTypeArrayCallBacks));
    CFDictionarySetValue(kit.get(), MakeString(kPadNamesKey).get(), names.get());
    PropertyListFile::SetFloat(kit.get(), MakeString(kGlobalVolumeKey).get(),
                               mGlobalVolume.load(std::memory_order_relaxed));

    const OSStatus status = PropertyListFile::Write(request.url, kit.get());
    if (status != noErr) {
        ShowAlert(kKitSaveAlert);
        return status;
    }
    SetKitName(name.get());
    return noErr;
}

OSStatus KitManager::SavePad(const PV_PadFileProperty& request)
{
    if (!HasPad(request.part))
        return kAudioUnitErr_InvalidPropertyValue;
    std::lock_guard lock(mOperationMutex);
    const int32_t pad = request.part;
    if (PropertyListFile::IsString(request.name) && !IsAcceptableName(request.name))
        return kAudioUnitErr_InvalidPropertyValue;
    CFRef<CFStringRef> name = PropertyListFile::IsString(request.name) ? CFRef<CFStringRef>::Retain(request.name)
                                                                       : GetPadName(pad);
    CFRef<CFMutableDictionaryRef> file = MakeDictionary();
    PropertyListFile::SetInt32(file.get(), MakeString(kVersionKey).get(), kFileVersion);
    // Pad files use the bare row names without a pad prefix, so a file saved from one pad can be
    // loaded into another.
    for (uint32_t i = 0; i < kStandardCount; ++i)
        PropertyListFile::SetFloat(file.get(), MakeString(mParamMaps.mStd.Name(i)).get(),
                                   GetParameter(Identifier(pad, i)));
    const PV_ParamSpecMap& model = mParamMaps.ModelMapForValue(GetParameter(Identifier(pad, kModel)));
    // Every reserved row writes the one "<reserved>" key; the last one stays.
    for (uint32_t j = 0; j < kModelCount; ++j)
        PropertyListFile::SetFloat(file.get(), MakeString(model.Name(j)).get(),
                                   GetParameter(Identifier(pad, kFirstModelIndex + j)));
    CFDictionarySetValue(file.get(), MakeString(kPadNameKey).get(), name.get());

    const OSStatus status = PropertyListFile::Write(request.url, file.get());
    if (status != noErr) {
        ShowAlert(kPadSaveAlert);
        return status;
    }
    SetPadName(pad, name.get());
    return noErr;
}

OSStatus KitManager::LoadKit(const PV_KitFileProperty& request)
{
    std::lock_guard lock(mOperationMutex);
    CFRef<CFDictionaryRef> kit;
    if (PropertyListFile::Read(request.url, kit) != noErr) {
        ShowAlert(kKitLoadAlert);
        return kAudioUnitErr_InvalidFile;
    }
    // Once this check has passed, the SetKitName and SetPadName calls further down have no name
    // left to refuse, so their results can go unused.
    if (!HasAcceptableNames(kit.get(), kKitNameKey, kPadNamesKey)) {
        ShowAlert(kKitLoadAlert);
        return kAudioUnitErr_InvalidFile;
    }
    // Decides only how a missing Solo is treated: at 109 the pad's solo is set to 0, at 110 it
    // stays as it is in the unit.
    SInt32 version = 0;
    PropertyListFile::ReadInt32(kit.get(), MakeString(kVersionKey).get(), version);

    for (int32_t pad = 0; pad < kPadCount; ++pad) {
        // Model rows are stored under names that depend on the model, so the loop over the
        // standard rows has to find the model value first. Without one in the file it stays 0, and
        // the names of that model's map are used.
        int32_t modelValue = 0;
        for (uint32_t i = 0; i < kStandardCount; ++i) {
            float value = 0;
            if (PropertyListFile::ReadFloat(kit.get(), FileKey(pad, mParamMaps.mStd.Name(i)).get(), value)) {
                SetPadParameterAndNotify(pad, i, value);
                if (i == kModel)
                    modelValue = ToSigned(value);
            } else if (version <= kLastVersionWithoutSolo && i == kSolo) {
                SetPadParameterAndNotify(pad, i, 0.0f);
            }
        }
        const PV_ParamSpecMap& model = mParamMaps.ModelMap(modelValue);
        // Row j is the pad's parameter kFirstModelIndex + j. A missing value leaves the parameter
        // alone, except in two cases: a bass drum without row 10 gets 0, a wood drum without row
        // 15 gets 0.824. The maps are told apart by address, so ModelMap must return a reference
        // into mParamMaps and not to a copy.
        for (uint32_t j = 0; j < kModelCount; ++j) {
            float value = 0;
            if (PropertyListFile::ReadFloat(kit.get(), FileKey(pad, model.Name(j)).get(), value))
                SetPadParameterAndNotify(pad, kFirstModelIndex + j, value);
            else if (&model == &mParamMaps.mBassDrum && j == kBassDrumFMRow)
                SetPadParameterAndNotify(pad, kFirstModelIndex + j, kBassDrumFMDefault);
            else if (&model == &mParamMaps.mWoodDrum && j == kWoodDrumQRow)
                SetPadParameterAndNotify(pad, kFirstModelIndex + j, kWoodDrumQDefault);
        }
    }
    float curve = 0;
    if (PropertyListFile::ReadFloat(kit.get(), MakeString(mParamMaps.mGlobal.Name(0)).get(), curve))
        SetParameterAndNotify(kVelocityCurve, curve);

    // A preview leaves the names alone but still loads the parameters above and the global volume
    // below.
    if (!request.preview) {
        if (CFStringRef name = PropertyListFile::ReadString(kit.get(), MakeString(kKitNameKey).get()))
            SetKitName(name);
        const CFTypeRef names = CFDictionaryGetValue(kit.get(), MakeString(kPadNamesKey).get());
        // Pad names are taken all or none: a different count, or one entry that is not a string,
        // leaves every pad name as it is.
        if (names && CFGetTypeID(names) == CFArrayGetTypeID() &&
            CFArrayGetCount(static_cast<CFArrayRef>(names)) == kPadCount) {
            const auto array = static_cast<CFArrayRef>(names);
            bool allStrings = true;
            for (CFIndex i = 0; i < kPadCount; ++i)
                allStrings = allStrings && PropertyListFile::IsString(CFArrayGetValueAtIndex(array, i));
            if (allStrings) {
                for (int32_t pad = 0; pad < kPadCount; ++pad)
                    SetPadName(pad, static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, pad)));
            }
        }
    }
    float volume = 0;
    if (PropertyListFile::ReadFloat(kit.get(), MakeString(kGlobalVolumeKey).get(), volume))
        mGlobalVolume.store(volume, std::memory_order_relaxed);
    return noErr;
}

OSStatus KitManager::LoadPad(const PV_PadFileProperty& request)
{
    if (!HasPad(request.part))
        return kAudioUnitErr_InvalidPropertyValue;
    std::lock_guard lock(mOperationMutex);
    CFRef<CFDictionaryRef> file;
    if (PropertyListFile::Read(request.url, file) != noErr) {
        ShowAlert(kPadLoadAlert);
        return kAudioUnitErr_InvalidFile;
    }
    if (!HasAcceptableNames(file.get(), kPadNameKey, nullptr)) {
        ShowAlert(kPadLoadAlert);
        return kAudioUnitErr_InvalidFile;
    }
    const int32_t pad = request.part;
    int32_t modelValue = 0;
    for (uint32_t i = 0; i < kStandardCount; ++i) {
        // Mute and solo are skipped even though SavePad writes them, so a load does not change
        // what is heard of the other pads through a solo. This is also why no default for a
        // missing Solo is needed here.
        if (i == kMute || i == kSolo || (IsMIDIKey(i) && !request.loadMIDIKeys))
            continue;
        float value = 0;
        if (!PropertyListFile::ReadFloat(file.get(), MakeString(mParamMaps.mStd.Name(i)).get(), value))
            continue;
        SetPadParameterAndNotify(pad, i, value);
        if (i == kModel)
            modelValue = ToSigned(value);
    }
    // Picked by the file's model value and not by the pad's earlier one, because SavePad named the
    // rows after the model it saved.
    const PV_ParamSpecMap& model = mParamMaps.ModelMap(modelValue);
    for (uint32_t j = 0; j < kModelCount; ++j) {
        float value = 0;
        if (PropertyListFile::ReadFloat(file.get(), MakeString(model.Name(j)).get(), value))
            SetPadParameterAndNotify(pad, kFirstModelIndex + j, value);
        else if (&model == &mParamMaps.mBassDrum && j == kBassDrumFMRow)
            SetPadParameterAndNotify(pad, kFirstModelIndex + j, kBassDrumFMDefault);
        else if (&model == &mParamMaps.mWoodDrum && j == kWoodDrumQRow)
            SetPadParameterAndNotify(pad, kFirstModelIndex + j, kWoodDrumQDefault);
    }
    if (CFStringRef name = PropertyListFile::ReadString(file.get(), MakeString(kPadNameKey).get()))
        SetPadName(pad, name);
    return noErr;
}
