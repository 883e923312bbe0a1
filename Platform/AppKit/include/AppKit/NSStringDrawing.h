// Measuring and drawing strings with attributes: NSFontAttributeName (an NSFont; the
// default is "Helvetica" 12), NSForegroundColorAttributeName (an NSColor; black),
// NSBackgroundColorAttributeName (an NSColor filling the text's box; none) and
// NSUnderlineStyleAttributeName (an NSNumber: 0 none, 1 single, 2 thick, 9 double).
// Other attributes are ignored. The text is one line unless it holds line breaks.
//
// In C++ the platform's NSString methods are functions of this class:
//     NSSize size = NSStringDrawing::sizeWithAttributes(title, attributes);
//     NSStringDrawing::drawAtPoint(title, NSMakePoint(x, y), attributes);
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSDictionary;
class NSString;

extern NSString* const NSFontAttributeName;             // "NSFont"
extern NSString* const NSForegroundColorAttributeName;  // "NSColor"
extern NSString* const NSBackgroundColorAttributeName;  // "NSBackgroundColor"
extern NSString* const NSUnderlineStyleAttributeName;   // "NSUnderline"

inline constexpr NSInteger NSUnderlineStyleNone = 0;
inline constexpr NSInteger NSUnderlineStyleSingle = 1;
inline constexpr NSInteger NSUnderlineStyleThick = 2;
inline constexpr NSInteger NSUnderlineStyleDouble = 9;

class NSStringDrawing {
public:
    NSStringDrawing() = delete;

    // The advance width and the line height(s) of the text; nil attributes take the
    // defaults, a nil string measures as empty (width 0, one line high).
    static NSSize sizeWithAttributes(NSString* string, NSDictionary* attributes);
    // Draws in the current graphics context with the text's box at point: its lower
    // left corner in unflipped coordinates, its upper left corner in flipped ones.
    static void drawAtPoint(NSString* string, NSPoint point, NSDictionary* attributes);
    // Draws wrapped to the rectangle's width from its top, clipped to the rectangle.
    static void drawInRect(NSString* string, NSRect rect, NSDictionary* attributes);
};
