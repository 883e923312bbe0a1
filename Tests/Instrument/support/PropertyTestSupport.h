// What the property, kit and state tests share: typed property calls, counters of
// property-change and parameter announcements, temporary folders and file URLs.
#pragma once

#include "CFStringText.h"
#include "TarvokinelleProperties.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <Host/AudioUnitInstance.h>

#include <TestSupport/StatusChecks.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace PropertyTest {

using namespace TarvokinelleProperty;

// The size sent is that of T, so T must be exactly the property's data type: a double given for a
// float property would send eight bytes instead of four. Element 0 is used throughout.
template <class T> OSStatus Set(Host::AudioUnitInstance& instance, AudioUnitPropertyID id, const T& value,
                                AudioUnitScope scope = kAudioUnitScope_Global)
{
    return instance.SetProperty(id, scope, 0, &value, sizeof value);
}

// value is both the room offered and the request, so whatever the caller puts in it reaches the
// unit. The size that comes back is dropped, and a shorter answer would leave the rest of value as
// the caller set it.
template <class T> OSStatus Get(Host::AudioUnitInstance& instance, AudioUnitPropertyID id, T& value,
                                AudioUnitScope scope = kAudioUnitScope_Global)
{
    UInt32 size = sizeof value;
    return instance.GetProperty(id, scope, 0, &value, &size);
}

// The kit's name and a pad's name as the editor reads them.
inline std::string KitName(Host::AudioUnitInstance& instance)
{
    // Starts as null so that a failed call yields "<null>" from Text instead of an indeterminate
    // pointer.
    CFStringRef name = nullptr;
    EXPECT_NOERR(Get(instance, kProperty_KitName, name));
    return Text(name);
}
inline std::string PadName(Host::AudioUnitInstance& instance, SInt32 pad)
{
    // The pad number travels in the same structure in which the name comes back.
    PV_PadNameProperty request{pad, nullptr};
    EXPECT_NOERR(Get(instance, kProperty_PartName, request));
    return Text(request.mNameString);
}

// Text that is not valid UTF-8 gives a null reference, and c_str() ends the string at its first
// zero byte.
inline CFRef<CFStringRef> String(const std::string& text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
}

// A name of exactly `units` UTF-16 units made of what a file writes longest:
// markup characters that become entities, a three-byte and a four-byte character.
inline std::string LongName(CFIndex units)
{
    std::string name;
    CFIndex length = 0;
    // Each round adds five units: one each for &, < and the euro sign, two for the surrogate pair.
    // With units = 12, two rounds make 10 and the append below adds two ampersands, so no pair is
    // ever split. units must not be negative.
    while (length + 5 <= units) {
        name += "&<\xE2\x82\xAC\xF0\x9F\x98\x80"; // & < euro sign, grinning face (two units)
        length += 5;
    }
    name.append(static_cast<std::size_t>(units - length), '&');
    return name;
}

inline CFRef<CFURLRef> FileURL(const std::filesystem::path& path)
{
    // The string must outlive the call, which reads its bytes through a pointer and a length. The
    // final false marks the URL as not a directory, even if the path names a folder.
    const std::string text = path.string();
    return CFRef<CFURLRef>(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()), false));
}

// Property-change announcements heard on the unit, by identifier, in order.
class PropertyEvents {
public:
    // Registers this object's address with the unit, so the object must stay where it is; that is
    // why copying is deleted.
    PropertyEvents(AudioUnit unit, std::vector<AudioUnitPropertyID> ids) : mUnit(unit), mIds(std::move(ids))
    {
        for (const AudioUnitPropertyID id : mIds)
            AudioUnitAddPropertyListener(mUnit, id, &PropertyEvents::Heard, this);
    }
    // Matching on the user data as well removes only this object's registrations and leaves those
    // of another counter on the same unit. The unit must still be open here, so destroy this
    // object before the instance.
    ~PropertyEvents()
    {
        for (const AudioUnitPropertyID id : mIds)
            AudioUnitRemovePropertyListenerWithUserData(mUnit, id, &PropertyEvents::Heard, this);
    }
    PropertyEvents(const PropertyEvents&) = delete;
    PropertyEvents& operator=(const PropertyEvents&) = delete;

    // An identifier not heard yet, or not listened for, counts as 0; at() alone would throw for
    // it.
    int Count(AudioUnitPropertyID id) const { return static_cast<int>(mCounts.count(id) ? mCounts.at(id) : 0); }
    const std::vector<AudioUnitPropertyID>& Order() const { return mOrder; }
    // The registrations stay, so a test can drop what its preparation caused and then count one
    // step alone.
    void Clear()
    {
        mCounts.clear();
        mOrder.clear();
    }

private:
    // Scope and element are ignored, so changes of one identifier in different scopes add to the
    // same count.
    static void Heard(void* self, AudioUnit, AudioUnitPropertyID id, AudioUnitScope, AudioUnitElement)
    {
        auto* events = static_cast<PropertyEvents*>(self);
        ++events->mCounts[id];
        events->mOrder.push_back(id);
    }

    AudioUnit mUnit;
    std::vector<AudioUnitPropertyID> mIds;
    std::map<AudioUnitPropertyID, int> mCounts;
    std::vector<AudioUnitPropertyID> mOrder;
};

// Parameter value-change announcements of all 298 parameters, heard synchronously.
class ParameterAnnouncements {
public:
    // Identifiers run from 0 to 297: 3 pads of 99 parameters, then one more.
    static constexpr UInt32 kParameterCount = 298;

    explicit ParameterAnnouncements(AudioUnit unit)
    {
        // With an interval of 0 the callback runs at once on the thread that changes the
        // parameter, and changes are not merged. The counts are therefore complete when the
        // setting call returns.
        EXPECT_EQ(AUListenerCreate(&ParameterAnnouncements::Heard, this, nullptr, nullptr, 0.0f, &mListener), noErr);
        for (UInt32 id = 0; id < kParameterCount; ++id) {
            const AudioUnitParameter parameter{unit, id, kAudioUnitScope_Global, 0};
            AUListenerAddParameter(mListener, nullptr, &parameter);
        }
    }
    ~ParameterAnnouncements() { AUListenerDispose(mListener); }
    ParameterAnnouncements(const ParameterAnnouncements&) = delete;
    ParameterAnnouncements& operator=(const ParameterAnnouncements&) = delete;

    // id must be below kParameterCount; the array access is not checked.
    int Count(UInt32 id) const { return mCounts[id]; }
    // Equals Order().size(), because Heard updates both together.
    int Total() const
    {
        int total = 0;
        for (const int count : mCounts)
            total += count;
        return total;
    }
    // Identifiers announced, in order.
    const std::vector<UInt32>& Order() const { return mOrder; }
    void Clear()
    {
        mCounts.fill(0);
        mOrder.clear();
    }

private:
    static void Heard(void* self, void*, const AudioUnitParameter* parameter, AudioUnitParameterValue)
    {
        auto* announcements = static_cast<ParameterAnnouncements*>(self);
        // mCounts has a fixed size, so an identifier beyond it is left out of the counts and the
        // order alike.
        if (parameter->mParameterID < kParameterCount) {
            ++announcements->mCounts[parameter->mParameterID];
            announcements->mOrder.push_back(parameter->mParameterID);
        }
    }

    AUParameterListenerRef mListener = nullptr;
    std::array<int, kParameterCount> mCounts{};
    std::vector<UInt32> mOrder;
};

// A folder of its own under the system's temporary folder, removed with its contents.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp writes the final name over the six X characters, so it needs a modifiable
        // buffer. mPath is set only once the folder exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "tkprops-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        // A test may have made the folder read-only, which would keep its entries from being
        // deleted. The overloads with an error code keep the destructor from throwing.
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(mPath, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

// A missing file reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Replaces earlier contents. The stream closes on return, so the text can be read back right after
// the call.
inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream stream(path, std::ios::binary);
    stream << text;
}

// The messages of the alerts shown since the last call.
inline std::vector<std::string> TakeAlerts()
{
    std::vector<std::string> messages;
    // Header and flags are checked here for each notice, so callers need to compare only the
    // messages.
    for (const CFPlatform::Notice& notice : CFPlatform::TakeNotices()) {
        EXPECT_EQ(notice.header, "Message from Tarvokinelle");
        EXPECT_EQ(notice.flags, kCFUserNotificationStopAlertLevel);
        messages.push_back(notice.message);
    }
    return messages;
}

} // namespace PropertyTest
