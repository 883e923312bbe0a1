/*
 * Keeps four user preferences in step between the preference store, the controls and the main
 * view. init sets defaults and then loads the store, so the values are ready when awakeFromNib
 * shows them. From then on a control's action updates the field in memory, writes it through
 * store, and, except for the gamma setting, tells the main view. The maximum velocity is held to 1
 * to 127 both when loaded and when edited.
 */
#include "TaVo_PreferenceController.h"

#include "TaVo_CheckButton.h"
#include "TaVo_Gradient.h"
#include "TaVo_MIDINoteField.h"
#include "Tarvokinelle_View.h"

#include <AppKit/Gestalt.h>

#include <CoreFoundation/CFRef.h>

#include <algorithm>

namespace {

// The Create call hands over a reference, and the CFRef takes charge of it; callers pass get() and
// must keep the CFRef alive for as long as they use that pointer.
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
        // The test is against the boolean object alone, so a stored string "NO" reads as true.
        value = !CFEqual(stored.get(), kCFBooleanFalse);
    } else {
        // The default goes to the store only, so the caller's variable has to hold a matching
        // value beforehand.
        CFPreferencesSetAppValue(key, defaultValue ? kCFBooleanTrue : kCFBooleanFalse, application);
    }
}

// These are the names under which values are saved. A changed spelling would miss the user's saved
// value and write the default under the new name.
constexpr const char* kGammaCorrectionKey = "GammaCorrection";
constexpr const char* kAbsoluteMIDINotesKey = "AbsoluteMIDINotes";
constexpr const char* kPadsTransmitVelocityKey = "PadsTransmitVelocity";
constexpr const char* kMaximumPadVelocityKey = "MaximumPadVelocity";
// Audition velocities: the note-on range.
constexpr SInt32 kLowestPadVelocity = 1;
constexpr SInt32 kHighestPadVelocity = 127;

CFRef<CFNumberRef> MakeNumber(SInt32 value)
{
    // CFNumberCreate copies the number out of the address, so pointing at the parameter is fine.
    return CFRef<CFNumberRef>(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value));
}

// A check box's state as the boolean it stands for.
BOOL IsOn(id sender)
{
    // A nil sender or one of another class fails the cast and counts as off.
    auto* box = dynamic_cast<TaVo_CheckButton*>(sender);
    return box && box->integerValue() != 0;
}

void ShowState(TaVo_CheckButton* box, const char* label, BOOL on)
{
    if (!box) return;
    box->setLabel(NSString::stringWithUTF8String(label));
    box->setIntegerValue(on ? 1 : 0);
}

} // namespace

// The strings are what the interface file connects to. An action and an outlet may share a name
// there, differing by the colon, but a C++ class cannot have a method and a field of one name, so
// the fields are called gammaCheckButton and so on.
NSClassTable<TaVo_PreferenceController> TaVo_PreferenceController::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_PreferenceController::awakeFromNib},
                        {"gammaButton:", &TaVo_PreferenceController::gammaButton},
                        {"absoluteMIDIButton:", &TaVo_PreferenceController::absoluteMIDIButton},
                        {"padsTransmitVelocityButton:", &TaVo_PreferenceController::padsTransmitVelocityButton},
                        {"maximumPadVelocityField:", &TaVo_PreferenceController::maximumPadVelocityField}},
            .outlets = {{"mMainView", &TaVo_PreferenceController::mMainView},
                        {"gammaButton", &TaVo_PreferenceController::gammaCheckButton},
                        {"absoluteMIDIButton", &TaVo_PreferenceController::absoluteMIDICheckButton},
                        {"padsTransmitVelocityButton", &TaVo_PreferenceController::padsTransmitVelocityCheckButton},
                        {"maximumPadVelocityField", &TaVo_PreferenceController::maximumPadVelocityNoteField}}};
}

TaVo_PreferenceController* TaVo_PreferenceController::init()
{
    if (!NSObject::init()) return nil;
    // The defaults come before loadUserPreferences, because a key missing from the store leaves
    // its field as it stands here.
    mAbsoluteMIDINotes = NO;
    mPadsTransmitVelocity = NO;
    mMaximumPadVelocity = kDefaultMaximumPadVelocity;
    loadUserPreferences();
    return this;
}

void TaVo_PreferenceController::loadUserPreferences()
{
    CFRef<CFStringRef> application = MakeString(kApplicationID);
    CFRef<CFStringRef> gammaKey = MakeString(kGammaCorrectionKey);
    CFRef<CFStringRef> absoluteKey = MakeString(kAbsoluteMIDINotesKey);
    CFRef<CFStringRef> velocityKey = MakeString(kPadsTransmitVelocityKey);
    CFRef<CFStringRef> maximumKey = MakeString(kMaximumPadVelocityKey);

    // The third argument is what a missing key is written with: YES for gamma correction, NO for
    // the other two.
    ReadBoolean(gammaKey.get(), application.get(), YES, gammaCorrection);
    ReadBoolean(absoluteKey.get(), application.get(), NO, mAbsoluteMIDINotes);
    ReadBoolean(velocityKey.get(), application.get(), NO, mPadsTransmitVelocity);

    CFRef<CFPropertyListRef> stored(CFPreferencesCopyAppValue(maximumKey.get(), application.get()));
    if (stored) {
        // Only a number converts; a string or a boolean (which the store can hold as
        // well) leaves the maximum at its default.
        SInt32 maximum = 0;
        // The type test comes first because CFNumberGetValue may only be given a CFNumber. It also
        // reports failure when the number does not fit SInt32 exactly.
        const bool converted = CFGetTypeID(stored.get()) == CFNumberGetTypeID() &&
                               CFNumberGetValue(static_cast<CFNumberRef>(stored.get()), kCFNumberSInt32Type, &maximum);
        // A stored 300 becomes 127 and a stored 0 becomes 1, while 64.5 fails to convert and gives
        // the default. The corrected value stays in memory; the store keeps what it had.
        mMaximumPadVelocity = converted ? std::clamp(maximum, kLowestPadVelocity, kHighestPadVelocity)
                                        : kDefaultMaximumPadVelocity;
    } else {
        CFPreferencesSetAppValue(maximumKey.get(), MakeNumber(kDefaultMaximumPadVelocity).get(), application.get());
    }
    // One synchronize at the end covers whichever defaults were written above.
    CFPreferencesAppSynchronize(application.get());
}

void TaVo_PreferenceController::testForOSVersion()
{
    SInt32 major = 0;
    SInt32 minor = 0;
    // If either query fails, snowLeopard keeps its value.
    if (Gestalt(gestaltSystemVersionMajor, &major) != gestaltNoErr ||
        Gestalt(gestaltSystemVersionMinor, &minor) != gestaltNoErr)
        return;
    // 10.6 sets the flag and 10.5 leaves it alone; nothing here clears it.
    if (major == 10 && minor >= 6) snowLeopard = YES;
}

void TaVo_PreferenceController::awakeFromNib()
{
    ShowState(gammaCheckButton, "10.6 Gamma Correction (restart host)", gammaCorrection);
    ShowState(absoluteMIDICheckButton, "Display Absolute MIDI note value", mAbsoluteMIDINotes);
    ShowState(padsTransmitVelocityCheckButton, "Pads transmit velocity", mPadsTransmitVelocity);
    if (maximumPadVelocityNoteField) {
        maximumPadVelocityNoteField->setNoteValue(mMaximumPadVelocity);
        // A velocity is a plain number, so this field shows absolute values whatever
        // mAbsoluteMIDINotes says.
        maximumPadVelocityNoteField->setDisplayAbsoluteValue(YES);
    }
}

void TaVo_PreferenceController::store(const char* key, CFPropertyListRef value)
{
    CFRef<CFStringRef> application = MakeString(kApplicationID);
    CFRef<CFStringRef> name = MakeString(key);
    CFPreferencesSetAppValue(name.get(), value, application.get());
    // Synchronizing on each change saves it at once instead of leaving it to a later call.
    CFPreferencesAppSynchronize(application.get());
}

void TaVo_PreferenceController::gammaButton(id sender)
{
    // The gradients built already keep their colours until the host starts again.
    gammaCorrection = IsOn(sender);
    store(kGammaCorrectionKey, gammaCorrection ? kCFBooleanTrue : kCFBooleanFalse);
}

void TaVo_PreferenceController::absoluteMIDIButton(id sender)
{
    mAbsoluteMIDINotes = IsOn(sender);
    store(kAbsoluteMIDINotesKey, mAbsoluteMIDINotes ? kCFBooleanTrue : kCFBooleanFalse);
    // The value is stored before the main view hears of it, so it is kept even while the outlet is
    // nil.
    if (mMainView) mMainView->absoluteMIDIPreferenceChanged(mAbsoluteMIDINotes);
}

void TaVo_PreferenceController::padsTransmitVelocityButton(id sender)
{
    mPadsTransmitVelocity = IsOn(sender);
    store(kPadsTransmitVelocityKey, mPadsTransmitVelocity ? kCFBooleanTrue : kCFBooleanFalse);
    if (mMainView) mMainView->padsTransmitVelocityPreferenceChanged(mPadsTransmitVelocity);
}

void TaVo_PreferenceController::maximumPadVelocityField(id sender)
{
    auto* field = dynamic_cast<TaVo_MIDINoteField*>(sender);
    // Unlike the check box actions, a sender of the wrong class changes nothing and stores
    // nothing.
    if (!field) return;
    // The field goes down to 0, which no note-on carries: the field shows the value
    // kept, as the store gives it back.
    mMaximumPadVelocity = std::clamp(static_cast<SInt32>(field->noteValue()), kLowestPadVelocity, kHighestPadVelocity);
    // Typing 0 makes the kept value 1, and the field is corrected to 1; a value already in range,
    // such as 100, leaves the field untouched.
    if (field->noteValue() != mMaximumPadVelocity) field->setNoteValue(mMaximumPadVelocity);
    // The temporary number lives until the end of this statement, which outlasts the call that
    // uses its pointer.
    store(kMaximumPadVelocityKey, MakeNumber(mMaximumPadVelocity).get());
    if (mMainView) mMainView->maximumPadVelocityPreferenceChanged(mMaximumPadVelocity);
}
