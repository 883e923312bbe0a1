// The editor's handle on one parameter table: owns the table and forwards every
// query, mapping and display-string request to it. Each subclass makes its own table
// in init; the base alone has none and is not made.
//
// An index past the table answers 0 (an empty string for names and display strings)
// instead of the table's range error, which would otherwise end a refresh or cross a
// listener callback; the first such index is logged once per wrapper. Main thread
// only: name: keeps the string it last answered.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSObject.h>

class NSString;
class PV_ParamSpecMap;

class TaVo_ParamSpecMapWrapper : public NSSubclass<TaVo_ParamSpecMapWrapper, NSObject> {
public:
    TaVo_ParamSpecMapWrapper* init() override;

    PV_ParamSpecMap* paramMapRef() const noexcept { return _paramMapRef; }
    NSUInteger numParameters() const noexcept;

    float min(NSUInteger index);
    float max(NSUInteger index);
    float preset(NSUInteger index);
    float curve(NSUInteger index);
    BOOL automate(NSUInteger index);
    BOOL realtime(NSUInteger index);
    NSInteger mapping(NSUInteger index);
    NSUInteger unit(NSUInteger index);
    SInt8 destination(NSUInteger index);
    // The row's name; it stays valid until the next name: on this wrapper, and until
    // the current autorelease pool drains. A caller that keeps it retains or copies it.
    NSString* name(NSUInteger index);

    // map:value: and unmap:value:.
    float map(NSUInteger index, float linear);
    float unmap(NSUInteger index, float mapped);
    // mapParameter:withLinearValue:creatingDisplayString: and
    // unmapParameter:withMappedValue:creatingDisplayString:: the mapped (or linear)
    // value, and a new display string through outString that the caller releases.
    float mapParameter(NSUInteger index, float linear, CFStringRef* outString);
    float unmapParameter(NSUInteger index, float mapped, CFStringRef* outString);
    // createDisplayString:linear:mapped:unit:: a new display string (the caller
    // releases it) for a value that comes from no row, over the range 0 to 1.
    void createDisplayString(CFStringRef* outString, float linear, float mapped, NSUInteger unit);

protected:
    // The subclasses' init: the base's, then a new table of their class.
    template <class Table> TaVo_ParamSpecMapWrapper* initWithNewTable()
    {
        if (!TaVo_ParamSpecMapWrapper::init()) return nil;
        _paramMapRef = new Table();
        return this;
    }
    void dealloc() override;

private:
    // Whether index is a row of the table; logs the first one that is not.
    bool hasRow(NSUInteger index);
    // An empty string for a caller who asked for one and got no row.
    static void storeEmptyString(CFStringRef* outString);

    PV_ParamSpecMap* _paramMapRef = nullptr; // owned
    NSString* nameStr = nil;                 // owned: the last name answered
    bool mReportedBadIndex = false;
};
