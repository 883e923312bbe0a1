// A display-string formatter of the editor's own: the number and its unit symbol as
// two strings, by the table's display unit codes (PV_ParamSpecMap.h), with rules of its
// own for several units. Nothing in the editor asks it yet; the controllers and the
// main view each hold one. Main thread only.
//
// Values that come out not finite show as 0, except decibels, where silence (and
// anything else without a finite level) shows as the -200 dB floor; an empty range
// shows 0 %. Units without rules of their own show the mapped value with an empty
// symbol: 0 with two decimals, 1, 3 and codes above 16 as whole numbers, 11 as the
// decibels of unit 8.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSObject.h>

class NSNumberFormatter;

class TaVo_Formatter : public NSSubclass<TaVo_Formatter, NSObject> {
public:
    TaVo_Formatter* init() override;

    // formatHelpValue:symbol:mapped:linear:min:max:unit:: stores a new number string
    // through outValue and a new symbol through outSymbol (either may be null); the
    // caller releases both.
    void formatHelpValue(CFStringRef* outValue, CFStringRef* outSymbol, float mapped, float linear, float min,
                         float max, NSUInteger unit);

protected:
    void dealloc() override;

private:
    void makeMultiplicationString(float mapped);
    void makeMIDIVelocityString(float mapped);
    void makePanString(float mapped);
    void makeTimeString(float mapped);
    void makeFrequencyString(float mapped);
    void makeDecibelFullScaleAbsString(float mapped);
    void makeDecibelFullScaleExpString(float mapped);
    void makeDecibelGainString(float mapped);
    void makePercentString(float linear);
    void makePercentString(float mapped, float minVal, float maxVal);
    void makeBipolarString(float linear);
    void makeScalarString(float) {}
    void makeBooleanOnOffString(float) {}
    // Our own, for the units the rules above leave out.
    void makePlainString(float mapped, NSInteger fractionDigits);

    void setSymbol(const char* symbol);
    // The decimals a level in decibels shows with: 2 from -10 to 10 dB, else 1.
    static NSInteger decibelPlaces(float decibels);

    NSNumberFormatter* formatter = nil; // owned
    NSInteger places = 2;
    float value = 0.0f;
    CFStringRef* helpValue = nullptr;  // the caller's, during one formatting
    CFStringRef* helpSymbol = nullptr; // the caller's, during one formatting
    BOOL prependSymbol = NO;
};
