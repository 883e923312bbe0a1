// A text field that can refuse typed text: by a set of acceptable characters, a
// maximum length and a maximum integer value (0 for no limit). While it edits it is
// its field editor's delegate and answers each proposed change. With no limit set it
// accepts every edit. Main thread only.
#pragma once

#include <AppKit/AppKit.h>

#include <Foundation/NSRef.h>

class PV_FilteringTextField : public NSSubclass<PV_FilteringTextField, NSTextField> {
public:
    static NSClassTable<PV_FilteringTextField> classTable();

    void setAcceptableCharacterSet(NSCharacterSet* set); // retained; nil: any character
    void setMaximumLength(SInt32 length) noexcept { maxLength = length; }
    void setMaximumValue(SInt32 value) noexcept { maxValue = value; }

    BOOL becomeFirstResponder() override;
    BOOL resignFirstResponder() override;

    // textView:shouldChangeTextInRange:replacementString:. Whether the replacement
    // of the range of the field's current text may happen: every character in the
    // set, the length within maxLength, the text read as an integer within maxValue.
    // A range outside the text is refused.
    BOOL textViewShouldChangeTextInRange(NSText* textView, NSRange range, NSString* replacement);

private:
    NSRef<NSCharacterSet> filterCharacterSet;
    SInt32 maxLength = 0; // 0: no limit
    SInt32 maxValue = 0;  // 0: no limit
};
