/*
 * Guards one parameter table behind a bounds check: a request for a row passes hasRow first, and a
 * miss answers zero, NO or an empty string without touching the table. The table pointer is null
 * after the base init and is filled by a subclass's init, so the check covers a wrapper without a
 * table too. createDisplayString names no row and therefore tests just the pointer.
 */
#include "TaVo_ParamSpecMapWrapper.h"

#include <PV_ParamSpecMap.h>

#include <Foundation/NSLog.h>
#include <Foundation/NSString.h>

// Must run before the table is stored: initWithNewTable calls it first, and a later call would
// overwrite the owned pointer with null and leak the table.
TaVo_ParamSpecMapWrapper* TaVo_ParamSpecMapWrapper::init()
{
    if (!NSObject::init()) return nil;
    _paramMapRef = nullptr;
    return this;
}

void TaVo_ParamSpecMapWrapper::dealloc()
{
    delete _paramMapRef;
    _paramMapRef = nullptr;
    NSRelease(nameStr);
    nameStr = nil;
    // Last, since the members may not be touched once the base has ended the object.
    NSObject::dealloc();
}

NSUInteger TaVo_ParamSpecMapWrapper::numParameters() const noexcept { return _paramMapRef ? _paramMapRef->count : 0; }

bool TaVo_ParamSpecMapWrapper::hasRow(NSUInteger index)
{
    // The full NSUInteger is compared before the callers narrow it to UInt32. In a table of 75
    // rows, 74 passes and 75 fails; 4294967296 fails as well, where narrowing first would have
    // turned it into row 0.
    if (_paramMapRef && index < _paramMapRef->count) return true;
    if (!mReportedBadIndex) {
        mReportedBadIndex = true;
        NSLog("%s: no parameter %llu in a table of %llu", className()->UTF8String(),
              static_cast<unsigned long long>(index), static_cast<unsigned long long>(numParameters()));
    }
    return false;
}

void TaVo_ParamSpecMapWrapper::storeEmptyString(CFStringRef* outString)
{
    // A caller that passed null wants no string, so none is created that nobody would release.
    if (outString) *outString = CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
}

float TaVo_ParamSpecMapWrapper::min(NSUInteger index)
{
    return hasRow(index) ? _paramMapRef->Min(static_cast<UInt32>(index)) : 0.0f;
}

float TaVo_ParamSpecMapWrapper::max(NSUInteger index)
{
    return hasRow(index) ? _paramMapRef->Max(static_cast<UInt32>(index)) : 0.0f;
}

float TaVo_ParamSpecMapWrapper::preset(NSUInteger index)
{
    return hasRow(index) ? _paramMapRef->Preset(static_cast<UInt32>(index)) : 0.0f;
}

float TaVo_ParamSpecMapWrapper::curve(NSUInteger index)
{
    return hasRow(index) ? _paramMapRef->Curve(static_cast<UInt32>(index)) : 0.0f;
}

BOOL TaVo_ParamSpecMapWrapper::automate(NSUInteger index)
{
    return hasRow(index) && _paramMapRef->Automate(static_cast<UInt32>(index));
}

BOOL TaVo_ParamSpecMapWrapper::realtime(NSUInteger index)
{
    return hasRow(index) && _paramMapRef->RealTime(static_cast<UInt32>(index));
}

NSInteger TaVo_ParamSpecMapWrapper::mapping(NSUInteger index)
{
    return hasRow(index) ? _paramMapRef->Mapping(static_cast<UInt32>(index)) : 0;
}

NSUInteger TaVo_ParamSpecMapWrapper::unit(NSUInteger index)
{
    return hasRow(index) ? _paramMapRef->Unit(static_cast<UInt32>(index)) : 0;
}

SInt8 TaVo_ParamSpecMapWrapper::destination(NSUInteger index)
{
    return hasRow(index) ? _paramMapRef->Destination(static_cast<UInt32>(index)) : 0;
}

NSString* TaVo_ParamSpecMapWrapper::name(NSUInteger index)
{
    NSString* made = NSString::alloc()->initWithUTF8String(hasRow(index) ? _paramMapRef->Name(static_cast<UInt32>(index)) : "");
    // Kept until the next call, as callers of the table expect, and autoreleased as
    // well, so that a caller holding the previous one across a second call still has it.
    NSRelease(nameStr);
    // The new string carries two references: the one from alloc belongs to nameStr and goes at the
    // next call or in dealloc, the extra retain belongs to the autorelease pool.
    nameStr = made;
    return NSAutorelease(NSRetain(made));
}

float TaVo_ParamSpecMapWrapper::map(NSUInteger index, float linear)
{
    return hasRow(index) ? _paramMapRef->Map(static_cast<UInt32>(index), linear) : 0.0f;
}

float TaVo_ParamSpecMapWrapper::unmap(NSUInteger index, float mapped)
{
    return hasRow(index) ? _paramMapRef->UnMap(static_cast<UInt32>(index), mapped) : 0.0f;
}

float TaVo_ParamSpecMapWrapper::mapParameter(NSUInteger index, float linear, CFStringRef* outString)
{
    // The string is stored on this path too, so a caller can release what it got without asking
    // whether the row existed.
    if (!hasRow(index)) {
        storeEmptyString(outString);
        return 0.0f;
    }
    return _paramMapRef->MapLinearValueCreatingDisplayString(static_cast<UInt32>(index), linear, outString);
}

float TaVo_ParamSpecMapWrapper::unmapParameter(NSUInteger index, float mapped, CFStringRef* outString)
{
    if (!hasRow(index)) {
        storeEmptyString(outString);
        return 0.0f;
    }
    return _paramMapRef->UnMapValueCreatingDisplayString(static_cast<UInt32>(index), mapped, outString);
}

void TaVo_ParamSpecMapWrapper::createDisplayString(CFStringRef* outString, float linear, float mapped, NSUInteger unit)
{
    if (!_paramMapRef) {
        storeEmptyString(outString);
        return;
    }
    // The unit goes to the table unchecked, as it is not a row index.
    _paramMapRef->CreateDisplayString(outString, linear, mapped, static_cast<UInt32>(unit));
}
