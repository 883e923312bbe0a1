// The editor's four per-user preferences, shared by every host program, in the
// preferences store under the editor's own identifier: "GammaCorrection" (the
// process-wide gammaCorrection flag), "AbsoluteMIDINotes", "PadsTransmitVelocity"
// and "MaximumPadVelocity". Missing keys are written with their defaults. The view
// factory makes one before it loads the main interface file, so that the gamma flags
// are settled before the first control builds the style's gradients. Main thread
// only.
//
// The main interface file holds a second one, connected to the setup page's controls
// and to the main view: a change on the page is written at once and told to the main
// view, which passes the velocity preferences on to the pad strips. The factory's
// controller is told nothing.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSObject.h>

class TaVo_CheckButton;
class TaVo_MIDINoteField;
class Tarvokinelle_View;

class TaVo_PreferenceController : public NSSubclass<TaVo_PreferenceController, NSObject> {
public:
    static NSClassTable<TaVo_PreferenceController> classTable();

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

    // The setup page's labels and states (a method of the class table: the controller
    // is no responder).
    void awakeFromNib();

    // The setup page's actions: each writes its key, synchronizes the store and, but
    // for gamma correction (which the style's gradients take only at their start),
    // tells the main view. The maximum velocity is held to 1 to 127, as it is read.
    void gammaButton(id sender);
    void absoluteMIDIButton(id sender);
    void padsTransmitVelocityButton(id sender);
    void maximumPadVelocityField(id sender);

    BOOL absoluteMIDINotes() const noexcept { return mAbsoluteMIDINotes; }
    BOOL padsTransmitVelocity() const noexcept { return mPadsTransmitVelocity; }
    NSInteger maximumPadVelocity() const noexcept { return mMaximumPadVelocity; }

private:
    // Writes one key and synchronizes the store.
    void store(const char* key, CFPropertyListRef value);

    // Interface-file outlets.
    Tarvokinelle_View* mMainView = nil;
    TaVo_CheckButton* gammaCheckButton = nil;                 // "gammaButton"
    TaVo_CheckButton* absoluteMIDICheckButton = nil;          // "absoluteMIDIButton"
    TaVo_CheckButton* padsTransmitVelocityCheckButton = nil;  // "padsTransmitVelocityButton"
    TaVo_MIDINoteField* maximumPadVelocityNoteField = nil;    // "maximumPadVelocityField"

    BOOL mAbsoluteMIDINotes = NO;
    BOOL mPadsTransmitVelocity = NO;
    SInt32 mMaximumPadVelocity = kDefaultMaximumPadVelocity;
};
