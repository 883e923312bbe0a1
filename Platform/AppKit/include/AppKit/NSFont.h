// Fonts by name and size in points, laid out with Pango. The product's faces are
// drawn with the fonts that ship with the project's machines: "Verdana", "Lucida
// Grande", "Helvetica" and the system font become DejaVu Sans (bold names its bold
// face), loaded from that file alone with hinting off, so that text measures the same
// on every machine. Fonts are shared: the same name and size answer the same object,
// which lives for the process. Main thread only.
#pragma once

#include <CoreGraphics/CGBase.h>

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

#include <limits>
#include <string>

class NSString;
using PangoFontDescription = struct _PangoFontDescription;

class NSFont : public NSSubclass<NSFont, NSObject> {
public:
    // Nil for a name the toolkit does not know or a size that is not positive.
    static NSFont* fontWithName(NSString* name, CGFloat size);
    static NSFont* systemFontOfSize(CGFloat size);      // "Lucida Grande"; 0 gives 13
    static NSFont* boldSystemFontOfSize(CGFloat size);  // "Lucida Grande Bold"
    static NSFont* labelFontOfSize(CGFloat size);       // the system font; 0 gives 10
    static NSFont* userFontOfSize(CGFloat size);        // "Helvetica"; 0 gives 12
    static CGFloat systemFontSize() { return 13; }
    static CGFloat smallSystemFontSize() { return 11; }

    NSString* fontName() const;   // the name asked for
    NSString* familyName() const; // the face drawn: "DejaVu Sans"
    CGFloat pointSize() const noexcept { return mSize; }
    CGFloat ascender() const noexcept { return mAscender; }   // above the baseline, positive
    CGFloat descender() const noexcept { return mDescender; } // below the baseline, negative
    // The height of one line of text (ascender − descender + leading).
    CGFloat defaultLineHeight() const noexcept { return mLineHeight; }

    // Ours: the Pango description of the face and size (owned by the font).
    const PangoFontDescription* pangoDescription() const noexcept { return mDescription; }

    NSUInteger retainCount() const override { return std::numeric_limits<NSUInteger>::max(); }
    void release() override {}
    NSFont* retain() override { return this; }
    NSFont* autorelease() override { return this; }
    id copyWithZone(NSZone*) override { return this; }

private:
    static NSFont* make(const std::string& name, CGFloat size);

    std::string mName;
    std::string mFamily;
    CGFloat mSize = 0;
    CGFloat mAscender = 0;
    CGFloat mDescender = 0;
    CGFloat mLineHeight = 0;
    PangoFontDescription* mDescription = nullptr; // owned, never freed: fonts live for the process
};
