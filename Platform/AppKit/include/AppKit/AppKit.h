// The toolkit: views, controls, events, windows and interface files, the drawing
// classes, and the widgets built on them.
#pragma once

#include <AppKit/NSActionCell.h>
#include <AppKit/NSApplication.h>
#include <AppKit/NSBezierPath.h>
#include <AppKit/NSBox.h>
#include <AppKit/NSButton.h>
#include <AppKit/NSButtonCell.h>
#include <AppKit/NSCell.h>
#include <AppKit/NSCoder.h>
#include <AppKit/NSColor.h>
#include <AppKit/NSControl.h>
#include <AppKit/NSCursor.h>
#include <AppKit/NSEvent.h>
#include <AppKit/NSFont.h>
#include <AppKit/NSGraphics.h>
#include <AppKit/NSGraphicsContext.h>
#include <AppKit/NSImage.h>
#include <AppKit/NSNib.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSResponder.h>
#include <AppKit/NSShadow.h>
#include <AppKit/NSStringDrawing.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>
