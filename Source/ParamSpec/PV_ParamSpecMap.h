#pragma once

#include "PV_ParamSpec.h"

#include <CoreFoundation/CoreFoundation.h>

#include <vector>

// A table of parameter specifications indexed from 0, with an automate flag, a
// realtime flag, a display unit and a destination byte beside each row. Each
// concrete table is a subclass whose AddParameters appends its rows; its
// constructor runs it, so a table is complete when constructed.
//
// A table is written only while it is constructed. Afterwards every operation
// only reads it, so the render thread may map through a table while other threads
// read rows or make display strings from it. Every per-index operation throws
// std::out_of_range for an index that is not below the table's size.
//
// Display unit codes: 0 plain (2 digits), 1, 3, 4 and above 16 plain whole
// numbers, 2 factor "x", 5 percent of the value, 6 time "ms"/"sec", 7 frequency
// "Hz"/"kHz", 8 and 11 amplitude in "db", 9 sustain level in "db", 10 a value in
// "db", 12 and 15 percent of the position, 13 percent of the range, 14 percent of
// a bipolar ratio, 16 percent either side of the centre.
class PV_ParamSpecMap {
public:
    PV_ParamSpecMap();
    virtual ~PV_ParamSpecMap();
    // A copy holds the same rows; tables have no data beyond the base's.
    PV_ParamSpecMap(const PV_ParamSpecMap&) = default;
    PV_ParamSpecMap& operator=(const PV_ParamSpecMap&) = default;

    float Min(UInt32 index) const;
    float Max(UInt32 index) const;
    float Preset(UInt32 index) const;
    float Curve(UInt32 index) const;
    SInt32 Mapping(UInt32 index) const;
    const char* Name(UInt32 index) const;
    bool Automate(UInt32 index) const;
    bool RealTime(UInt32 index) const;
    UInt32 Unit(UInt32 index) const;
    SInt8 Destination(UInt32 index) const;

    float Map(UInt32 index, float linear) const;
    float Map(UInt32 index, float linear, float* out) const;
    float UnMap(UInt32 index, float mapped) const;
    float UnMap(UInt32 index, float mapped, float* out) const;

    // Return the mapped (or linear) value and store through outString a new
    // display string of the row's unit, which the caller releases.
    float MapLinearValueCreatingDisplayString(UInt32 index, float linear, CFStringRef* outString) const;
    float UnMapValueCreatingDisplayString(UInt32 index, float mapped, CFStringRef* outString) const;

    // Stores through outString a new string that the caller releases, such as
    // "9.6Hz", "-12.5db" or "+50%". Numbers are written with a point as decimal
    // separator whatever the process locale. Keeps no state between calls: two
    // threads may make strings from one table at once.
    void CreateDisplayString(CFStringRef* outString, float min, float max, float linear, float mapped,
                             UInt32 unit) const;
    // The same with min 0 and max 1, for values that come from no row.
    void CreateDisplayString(CFStringRef* outString, float linear, float mapped, UInt32 unit) const;

    // Number of rows; every column has this many entries.
    UInt32 count = 0;

protected:
    // Appends the subclass's rows; the subclass's constructor calls it once.
    virtual void AddParameters();
    // A spec made as a default spec and redefined with min, max, preset, curve,
    // mapping and name (so an exponential row with curve 0 becomes linear), then the
    // row's flags, unit and destination. name must outlive the table.
    void AddSpec(float min, float max, float preset, float curve, bool automate, bool realtime,
                 SInt32 mapping, UInt32 unit, SInt8 destination, const char* name);

private:
    const PV_ParamSpec& Spec(UInt32 index) const;

    std::vector<PV_ParamSpec> mSpecs;
    std::vector<bool> mRealTime;
    std::vector<bool> mAutomate;
    std::vector<UInt32> mUnit;
    std::vector<SInt8> mDestination;
    // Constant strings that live for the process; never released.
    CFStringRef mMsString;
    CFStringRef mSecString;
    CFStringRef mHzString;
    CFStringRef mKHzString;
    CFStringRef mDbString;
    CFStringRef mPercentString;
    CFStringRef mXString;
    CFStringRef mPlusString;
    CFStringRef mEmptyString;
};

// Every table, so that this header alone serves the instrument and the editor.
#include "PV_DistortionParamMap.h"
#include "PV_MiniDistortionParamMap.h"
#include "TaVo_BassDrumParamMap.h"
#include "TaVo_ElectroHiHatParamMap.h"
#include "TaVo_GlobalParamMap.h"
#include "TaVo_StdParamMap.h"
#include "TaVo_WoodDrumParamMap.h"
