#include "TaVo_TextField.h"

#include "TaVo_KeyCodes.h"

TaVo_TextField* TaVo_TextField::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_TextField* TaVo_TextField::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_TextField::initCustomControl()
{
    style = TaVo_GUIStyle::sharedStyle();
    setTextColor(style->labelColor());
    setBackgroundColor(style->controlFillColor());
    setNeedsDisplay(YES);
}

BOOL TaVo_TextField::performKeyEquivalent(NSEvent* event)
{
    // The window offers every key to the whole view tree first: only the field being
    // edited may take the keys that end an edit.
    const unsigned short code = event ? event->keyCode() : 0;
    const bool endsEditing = code == kKeyCodeReturn || code == kKeyCodeEnter || code == kKeyCodeTab;
    if (!endsEditing || !currentEditor()) return super::performKeyEquivalent(event);
    if (NSWindow* own = window()) own->makeFirstResponder(own->contentView());
    return YES;
}
