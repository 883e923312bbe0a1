/*
 * Prepares three backgrounds as layers and picks one at each draw from the pressed, target and
 * hover states, then writes the label over it. The label stays out of the layers, so setLabel
 * needs no new rendering. initDrawing resets the state and sets initLayers, which makes the next
 * drawRect render all three before choosing.
 */
#include "TaVo_TargetButton.h"

#include "TaVo_Rect.h"

#include <cmath>

TaVo_TargetButton* TaVo_TargetButton::initWithFrame(NSRect frame)
{
    if (!super::initWithFrame(frame)) return nil;
    initCustomControl();
    return this;
}

TaVo_TargetButton* TaVo_TargetButton::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomControl();
    return this;
}

void TaVo_TargetButton::initCustomControl()
{
    viewRect = bounds();
    trackingTag = 0;
    initDrawing();
    setNeedsDisplay(YES);
}

void TaVo_TargetButton::initDrawing()
{
    resetButtonState();
    mTargetOn = NO;
    setLabel(""_ns);
    initLayers = YES;
}

void TaVo_TargetButton::dealloc()
{
    NSRelease(mLabel);
    super::dealloc();
}

void TaVo_TargetButton::setLabel(NSString* label)
{
    // Retaining before releasing keeps the string alive when the same object is set again.
    NSRetain(label);
    NSRelease(mLabel);
    mLabel = label;
}

void TaVo_TargetButton::setTargetOn(BOOL flag)
{
    mTargetOn = flag;
    setNeedsDisplay(YES);
}

void TaVo_TargetButton::mouseDown(NSEvent* event)
{
    super::mouseDown(event);
    setNeedsDisplay(YES);
}

void TaVo_TargetButton::renderLayers(CGContextRef port)
{
    // The four-argument form takes the style last: 6 draws corner brackets with legs 3 long, inset
    // by 1 for the line width of 2. The body below names its inset, -1, and so fills the whole
    // bounds with rounded corners.
    NSBezierPath* ring = TaVo_Rect::pathWithRect(viewRect, 3, 2, 6);
    NSBezierPath* body = TaVo_Rect::pathWithRect(viewRect, 3, 0, -1, 0);
    const NSRect inner = NSInsetRect(viewRect, 1, 1);
    target1Layer.render(port, viewRect.size, [&] {
        style->targetOffColor()->setFill();
        NSRectFill(inner);
        style->targetOnColor()->setStroke();
        ring->stroke();
    });
    target2Layer.render(port, viewRect.size, [&] {
        style->controlFillColor()->setFill();
        body->fill();
    });
    target3Layer.render(port, viewRect.size, [&] {
        style->controlFillColor()->setFill();
        NSRectFill(inner);
        style->labelColor()->setStroke();
        ring->stroke();
    });
    // Both paths are used inside the render callbacks, so they are released only after the last
    // layer is drawn.
    ring->release();
    body->release();
}

void TaVo_TargetButton::drawRect(NSRect)
{
    CGContextRef port = currentPort();
    if (initLayers) {
        renderLayers(port);
        initLayers = NO;
    }
    // Pressed or target wins over hover, so a lit button looks the same with the pointer over it.
    const TaVo_Layer& look = mouseButtonDown || mTargetOn ? target1Layer : isHighlighted ? target3Layer : target2Layer;
    look.drawAtPoint(port, NSZeroPoint);

    NSDictionary* attributes = NSDictionary::dictionaryWithEntries(
        {{NSFontAttributeName, style->menuFont()}, {NSForegroundColorAttributeName, style->labelColor()}});
    const NSSize size = NSStringDrawing::sizeWithAttributes(mLabel, attributes);
    // A view 40 by 20 with a label 17 by 16 puts the text at x = 11 (from 11.5) and y = 2 + 2 +
    // 0.5 = 4.5.
    const double x = std::trunc((viewRect.size.width - size.width) / 2);
    const double y = std::trunc((viewRect.size.height - size.height) / 2) + size.height / 8 + 0.5;
    NSStringDrawing::drawAtPoint(mLabel, NSMakePoint(x, y), attributes);
}
