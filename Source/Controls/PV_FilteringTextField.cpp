/*
 * Vets each change proposed to the field's text while it is being edited. Gaining focus makes the
 * field the delegate of its editor, which then asks it through the selector registered in
 * classTable; giving focus up clears that link.
 */
#include "PV_FilteringTextField.h"

NSClassTable<PV_FilteringTextField> PV_FilteringTextField::classTable()
{
    return {.methods = {{"textView:shouldChangeTextInRange:replacementString:",
                         &PV_FilteringTextField::textViewShouldChangeTextInRange}}};
}

void PV_FilteringTextField::setAcceptableCharacterSet(NSCharacterSet* set)
{
    filterCharacterSet = NSRef<NSCharacterSet>::Retain(set);
}

BOOL PV_FilteringTextField::becomeFirstResponder()
{
    const BOOL became = super::becomeFirstResponder();
    if (NSText* editor = currentEditor()) editor->setDelegate(this);
    return became;
}

BOOL PV_FilteringTextField::resignFirstResponder()
{
    const BOOL resigned = super::resignFirstResponder();
    // Ending the edit has usually taken the editor away already.
    if (resigned)
        if (NSText* editor = currentEditor()) editor->setDelegate(nil);
    return resigned;
}

BOOL PV_FilteringTextField::textViewShouldChangeTextInRange(NSText*, NSRange range, NSString* replacement)
{
    NSString* text = stringValue();
    const NSUInteger length = text ? text->length() : 0;
    // Compared by subtraction so that a huge range.length cannot wrap round: with 5 characters and
    // location 3, a length of up to 2 passes. The unsigned arithmetic and the replacement below
    // rely on this.
    if (range.location > length || range.length > length - range.location) return NO;
    NSString* inserted = replacement ? replacement : NSString::string();
    if (NSCharacterSet* set = filterCharacterSet.get()) {
        for (NSUInteger i = 0; i < inserted->length(); ++i)
            if (!set->characterIsMember(inserted->characterAtIndex(i))) return NO;
    }
    // Replacing 2 of 5 characters with 3 gives 6, which a maxLength of 5 refuses.
    if (maxLength != 0 && length - range.length + inserted->length() > static_cast<NSUInteger>(maxLength)) return NO;
    if (maxValue != 0) {
        NSString* edited = (text ? text : NSString::string())->stringByReplacingCharactersInRange(range, inserted);
        if (edited->intValue() > maxValue) return NO;
    }
    return YES;
}
