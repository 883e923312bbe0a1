// The editor's four per-user preferences, shared by every host program, in the
// preferences store under the editor's own identifier: "GammaCorrection" (the
// process-wide gammaCorrection flag), "AbsoluteMIDINotes", "PadsTransmitVelocity"
// and "MaximumPadVelocity". Missing keys are written with their defaults. The view
// factory makes one before it loads the main interface file, so that the gamma flags
// are settled before the first control builds the style's gradients. Main thread
// only.
//
// What the factory needs is here; the setup page's controls, their actions and the
// main view outlet (the interface file's own preference controller) join later.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSObject.h>

class TaVo_PreferenceController : public NSSubclass<TaVo_PreferenceController, NSObject> {
public:
    // The editor's application identifier in the preferences store.
    static constexpr const char* kApplicationID = "com.plondavertisk.Tarvokinelle";
    static constexpr SInt32 kDefaultMaximumPadVelocity = 127;

    // Defaults, then loadUserPreferences.
    TaVo_PreferenceController* init() override;

    // Reads the four keys in order, writing the default of each missing one, then
    // synchronizes the store once. A stored value of any kind other than the boolean
    // false counts as true for the three booleans. The maximum velocity must be a
    // number that converts to a signed 32-bit integer without loss and is held to
    // 1 to 127; anything else leaves it at 127.
    void loadUserPreferences();
    // Sets the process-wide snowLeopard flag on system 10.6 or later; never clears it.
    void testForOSVersion();

    BOOL absoluteMIDINotes() const noexcept { return mAbsoluteMIDINotes; }
    BOOL padsTransmitVelocity() const noexcept { return mPadsTransmitVelocity; }
    NSInteger maximumPadVelocity() const noexcept { return mMaximumPadVelocity; }

private:
    BOOL mAbsoluteMIDINotes = NO;
    BOOL mPadsTransmitVelocity = NO;
    SInt32 mMaximumPadVelocity = kDefaultMaximumPadVelocity;
};
