#include "TaVo_PreferenceController.h"

#include "TaVo_Gradient.h"

#include <AppKit/Gestalt.h>

#include <CoreFoundation/CFRef.h>

#include <algorithm>

namespace {

CFRef<CFStringRef> MakeString(const char* text)
{
    return CFRef<CFStringRef>(CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8));
}

// Reads a boolean key: any stored value but the boolean false is true. A missing key
// is written with its default and the value keeps what it held.
void ReadBoolean(CFStringRef key, CFStringRef application, BOOL defaultValue, BOOL& value)
{
    CFRef<CFPropertyListRef> stored(CFPreferencesCopyAppValue(key, application));
    if (stored) {
        value = !CFEqual(stored.get(), kCFBooleanFalse);
    } else {
        CFPreferencesSetAppValue(key, defaultValue ? kCFBooleanTrue : kCFBooleanFalse, application);
    }
}

} // namespace

TaVo_PreferenceController* TaVo_PreferenceController::init()
{
    if (!NSObject::init()) return nil;
    mAbsoluteMIDINotes = NO;
    mPadsTransmitVelocity = NO;
    mMaximumPadVelocity = kDefaultMaximumPadVelocity;
    loadUserPreferences();
    return this;
}

void TaVo_PreferenceController::loadUserPreferences()
{
    CFRef<CFStringRef> application = MakeString(kApplicationID);
    CFRef<CFStringRef> gammaKey = MakeString("GammaCorrection");
    CFRef<CFStringRef> absoluteKey = MakeString("AbsoluteMIDINotes");
    CFRef<CFStringRef> velocityKey = MakeString("PadsTransmitVelocity");
    CFRef<CFStringRef> maximumKey = MakeString("MaximumPadVelocity");

    ReadBoolean(gammaKey.get(), application.get(), YES, gammaCorrection);
    ReadBoolean(absoluteKey.get(), application.get(), NO, mAbsoluteMIDINotes);
    ReadBoolean(velocityKey.get(), application.get(), NO, mPadsTransmitVelocity);

    CFRef<CFPropertyListRef> stored(CFPreferencesCopyAppValue(maximumKey.get(), application.get()));
    if (stored) {
        // Only a number converts; a string or a boolean (which the store can hold as
        // well) leaves the maximum at its default.
        SInt32 maximum = 0;
        const bool converted = CFGetTypeID(stored.get()) == CFNumberGetTypeID() &&
                               CFNumberGetValue(static_cast<CFNumberRef>(stored.get()), kCFNumberSInt32Type, &maximum);
        mMaximumPadVelocity = converted ? std::clamp<SInt32>(maximum, 1, 127) : kDefaultMaximumPadVelocity;
    } else {
        const SInt32 maximum = kDefaultMaximumPadVelocity;
        CFRef<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &maximum));
        CFPreferencesSetAppValue(maximumKey.get(), number.get(), application.get());
    }
    CFPreferencesAppSynchronize(application.get());
}

void TaVo_PreferenceController::testForOSVersion()
{
    SInt32 major = 0;
    SInt32 minor = 0;
    if (Gestalt(gestaltSystemVersionMajor, &major) != gestaltNoErr ||
        Gestalt(gestaltSystemVersionMinor, &minor) != gestaltNoErr)
        return;
    if (major == 10 && minor >= 6) snowLeopard = YES;
}
