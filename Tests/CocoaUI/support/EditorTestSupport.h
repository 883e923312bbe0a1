// What the editor's tests share: the instrument opened from the bundle the build
// makes, initialised for stereo at 44.1 kHz, and the run loop turned until a
// condition holds (listener deliveries come on it).
#pragma once

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StreamFormat.h>

#include <CoreFoundation/CoreFoundation.h>

#include <Foundation/NSPlatform.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

inline std::unique_ptr<Host::AudioUnitInstance> OpenInstrument(const std::string& bundlePath = TK_INSTRUMENT_BUNDLE)
{
    std::string error;
    auto bundle = Host::ComponentBundle::Open(bundlePath, &error);
    EXPECT_TRUE(bundle) << error;
    if (!bundle) return nullptr;
    const ComponentDescription music{kAudioUnitType_MusicDevice, 0, FourCC("Pldv"), 0, 0};
    const Host::ComponentInfo* info = bundle->Find(music);
    EXPECT_NE(info, nullptr);
    std::unique_ptr<Host::AudioUnitInstance> instance;
    if (!info || Host::AudioUnitInstance::Open(bundle, *info, &instance) != noErr) return nullptr;
    EXPECT_EQ(instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 2, false)), noErr);
    EXPECT_EQ(instance->Initialize(), noErr);
    return instance;
}

// Turns the current run loop in the default mode until done() holds, at most about two
// seconds; answers done() at the end. Never a measure of speed: a slow machine only
// takes longer to get there.
template <class Done> bool RunLoopUntil(Done&& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < end) CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
    return done();
}

// Turns the run loop for a while, so that whatever was queued has been delivered.
inline void RunLoopFor(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
}

// A unit record of the test's own that stands for an instrument, its calls going to
// the instrument's entry except the reads of one parameter identifier, which fail. One
// at a time: the entry is a plain function.
class UnitWithAFailingRead {
public:
    UnitWithAFailingRead(AudioUnit unit, AudioUnitParameterID unreadable) : mRecord(*unit)
    {
        RealEntry() = unit->entry;
        Unreadable() = unreadable;
        mRecord.entry = &Entry;
    }
    AudioUnit Unit() { return &mRecord; }

private:
    static ComponentRoutine& RealEntry()
    {
        static ComponentRoutine entry = nullptr;
        return entry;
    }
    static AudioUnitParameterID& Unreadable()
    {
        static AudioUnitParameterID identifier = 0;
        return identifier;
    }
    static OSStatus Entry(ComponentParameters* params, void* storage)
    {
        if (params->what == kAudioUnitGetParameterSelect && ComponentParamTo<UInt32>(params->params[0]) == Unreadable())
            return kAudioUnitErr_InvalidParameter;
        return RealEntry()(params, storage);
    }
    ComponentInstanceRecord mRecord;
};

inline bool LoggedLine(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}
