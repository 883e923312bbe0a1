// Keyed archives, as far as interface files need them: an object made from a file
// reads its settings with the decode methods inside its initWithCoder:. Nothing in
// this layer writes archives, so the encode methods do nothing. Values of another
// type than asked for, and absent keys, decode as 0, NO, nil or the zero rectangle.
// (Foundation has no archiving of its own; this class lives with the interface
// files that are its only use.)
#pragma once

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSString;

class NSCoder : public NSSubclass<NSCoder, NSObject> {
public:
    virtual BOOL allowsKeyedCoding() const { return YES; }
    virtual BOOL containsValueForKey(NSString* key);

    // Strings, numbers, arrays and dictionaries of the archive; the answer is
    // autoreleased.
    virtual id decodeObjectForKey(NSString* key);
    virtual BOOL decodeBoolForKey(NSString* key);
    virtual int decodeIntForKey(NSString* key);
    virtual NSInteger decodeIntegerForKey(NSString* key);
    virtual float decodeFloatForKey(NSString* key);
    virtual double decodeDoubleForKey(NSString* key);
    virtual NSPoint decodePointForKey(NSString* key);
    virtual NSSize decodeSizeForKey(NSString* key);
    virtual NSRect decodeRectForKey(NSString* key);

    virtual void encodeObject(id, NSString*) {}
    virtual void encodeBool(BOOL, NSString*) {}
    virtual void encodeInteger(NSInteger, NSString*) {}
    virtual void encodeFloat(float, NSString*) {}
    virtual void encodeDouble(double, NSString*) {}
    virtual void encodeRect(NSRect, NSString*) {}
};
