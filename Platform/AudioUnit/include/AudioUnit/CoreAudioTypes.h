// Audio data types shared by hosts and components: stream formats, buffer lists
// and time stamps. Plain structs with the platform's field names and layouts.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

using OSType = UInt32;
using FourCharCode = UInt32;

// A four-character code such as 'aumu' built from its text, first character in the
// most significant byte.
constexpr FourCharCode FourCC(const char (&code)[5]) {
    return (FourCharCode(UInt8(code[0])) << 24) | (FourCharCode(UInt8(code[1])) << 16) |
           (FourCharCode(UInt8(code[2])) << 8) | FourCharCode(UInt8(code[3]));
}

// ---------------------------------------------------------------------------
// Stream formats
struct AudioStreamBasicDescription {
    Float64 mSampleRate;       // frames per second
    UInt32 mFormatID;          // kAudioFormatLinearPCM
    UInt32 mFormatFlags;       // kAudioFormatFlag...
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;   // 1 for linear PCM
    UInt32 mBytesPerFrame;     // of one buffer: one sample when non-interleaved
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

constexpr UInt32 kAudioFormatLinearPCM = FourCC("lpcm");

enum : UInt32 {
    kAudioFormatFlagIsFloat = 1u << 0,
    kAudioFormatFlagIsBigEndian = 1u << 1,
    kAudioFormatFlagIsSignedInteger = 1u << 2,
    kAudioFormatFlagIsPacked = 1u << 3,
    kAudioFormatFlagIsAlignedHigh = 1u << 4,
    kAudioFormatFlagIsNonInterleaved = 1u << 5,
    kAudioFormatFlagIsNonMixable = 1u << 6,
    kAudioFormatFlagsNativeEndian = 0,
    kAudioFormatFlagsNativeFloatPacked = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked,
    // The audio-unit canonical format: 32-bit float, packed, one buffer per channel.
    kAudioFormatFlagsAudioUnitCanonical =
        kAudioFormatFlagsNativeFloatPacked | kAudioFormatFlagIsNonInterleaved,
};

// ---------------------------------------------------------------------------
// Buffers. An AudioBufferList is variable length: mNumberBuffers entries follow
// the count, so a list of n buffers takes
// offsetof(AudioBufferList, mBuffers) + n * sizeof(AudioBuffer) bytes.
struct AudioBuffer {
    UInt32 mNumberChannels; // channels interleaved in this buffer
    UInt32 mDataByteSize;
    void* mData;
};

struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

// ---------------------------------------------------------------------------
// Time stamps
struct SMPTETime {
    SInt16 mSubframes;
    SInt16 mSubframeDivisor;
    UInt32 mCounter;
    UInt32 mType;
    UInt32 mFlags;
    SInt16 mHours;
    SInt16 mMinutes;
    SInt16 mSeconds;
    SInt16 mFrames;
};

struct AudioTimeStamp {
    Float64 mSampleTime; // sample frames since the host started rendering
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    SMPTETime mSMPTETime;
    UInt32 mFlags; // which of the fields above are valid
    UInt32 mReserved;
};

enum : UInt32 {
    kAudioTimeStampSampleTimeValid = 1u << 0,
    kAudioTimeStampHostTimeValid = 1u << 1,
    kAudioTimeStampRateScalarValid = 1u << 2,
    kAudioTimeStampWordClockTimeValid = 1u << 3,
    kAudioTimeStampSMPTETimeValid = 1u << 4,
};
