// The looks of the toolkit's own cells, drawn into the context of the view being
// displayed. The controls of the editor draw themselves; these looks serve the
// plain buttons and boxes of interface files.
#pragma once

#include <CoreGraphics/CGContext.h>

#include <Foundation/NSGeometry.h>

class NSBox;
class NSButtonCell;
class NSView;

namespace AppKitDetail {

// The Core Graphics context of the view being drawn now; null outside a display pass.
CGContextRef CurrentViewContext();
void SetCurrentViewContext(CGContextRef context);

void DrawButtonCell(NSButtonCell* cell, NSRect frame, NSView* controlView);
void DrawBox(NSBox* box, NSRect bounds);

} // namespace AppKitDetail
