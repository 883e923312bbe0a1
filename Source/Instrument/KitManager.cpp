#include "KitManager.h"

namespace {

constexpr const char* kUntitledKit = "<untitled>";
constexpr const char* kUntitledPad = "untitled";

CFRef<CFStringRef> MakeString(const char* text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}

CFRef<CFStringRef> CopyString(CFStringRef name)
{
    return CFRef<CFStringRef>(name ? CFStringCreateCopy(nullptr, name) : nullptr);
}

} // namespace

KitManager::KitManager() : mKitName(MakeString(kUntitledKit))
{
    for (auto& name : mPadNames)
        name = MakeString(kUntitledPad);
}

void KitManager::SetKitName(CFStringRef name)
{
    CFRef<CFStringRef> copy = CopyString(name);
    std::lock_guard lock(mNameMutex);
    mKitName = std::move(copy);
}

CFRef<CFStringRef> KitManager::GetKitName() const
{
    std::lock_guard lock(mNameMutex);
    return mKitName;
}

void KitManager::ResetKitName()
{
    CFRef<CFStringRef> name = MakeString(kUntitledKit);
    std::lock_guard lock(mNameMutex);
    mKitName = std::move(name);
}

void KitManager::SetPadName(int32_t pad, CFStringRef name)
{
    if (!HasPad(pad))
        return;
    CFRef<CFStringRef> copy = CopyString(name);
    std::lock_guard lock(mNameMutex);
    mPadNames[static_cast<std::size_t>(pad)] = std::move(copy);
}

CFRef<CFStringRef> KitManager::GetPadName(int32_t pad) const
{
    if (!HasPad(pad))
        return {};
    std::lock_guard lock(mNameMutex);
    return mPadNames[static_cast<std::size_t>(pad)];
}

void KitManager::ResetPadName(int32_t pad)
{
    if (!HasPad(pad))
        return;
    CFRef<CFStringRef> name = MakeString(kUntitledPad);
    std::lock_guard lock(mNameMutex);
    mPadNames[static_cast<std::size_t>(pad)] = std::move(name);
}
