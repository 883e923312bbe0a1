/*
 * Adds to the action cell a button type, which decides whether a click switches the state, and a
 * key equivalent kept as the cell's own copy.
 */
#include <AppKit/NSButtonCell.h>

#include "CellDrawing.h"

#include <Foundation/NSString.h>

NSButtonCell* NSButtonCell::initTextCell(NSString* string)
{
    if (!NSActionCell::initTextCell(string)) return nil;
    return this;
}

void NSButtonCell::dealloc()
{
    if (mKeyEquivalent) mKeyEquivalent->release();
    NSActionCell::dealloc();
}

// NSButton's performClick asks this; a type not listed keeps its state through a click.
BOOL NSButtonCell::togglesState() const noexcept
{
    switch (mType) {
    case NSPushOnPushOffButton:
    case NSToggleButton:
    case NSSwitchButton:
    case NSRadioButton:
    case NSOnOffButton: return YES;
    default: return NO;
    }
}

NSString* NSButtonCell::keyEquivalent() const
{
    return mKeyEquivalent ? mKeyEquivalent : NSString::string();
}

void NSButtonCell::setKeyEquivalent(NSString* key)
{
    // Copied before the release, so that the current key equivalent can be passed back in.
    NSString* copy = key ? static_cast<NSString*>(key->copy()) : nil;
    if (mKeyEquivalent) mKeyEquivalent->release();
    mKeyEquivalent = copy;
}

void NSButtonCell::drawWithFrame(NSRect cellFrame, NSView* controlView)
{
    AppKitDetail::DrawButtonCell(this, cellFrame, controlView);
}
