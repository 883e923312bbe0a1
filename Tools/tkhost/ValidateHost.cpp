/*
 * Locates and opens the component bundle once, picks its music device, and then makes instances
 * from it on request. Open gives a bare instance, Configure sets one up and returns a status, and
 * OpenInitialized joins the two and turns a refusal into a Failure.
 */
#include "ValidateHost.h"

#include "InstrumentSession.h"

#include <Host/StatusName.h>
#include <Host/StreamFormat.h>

#include <chrono>
#include <cstdio>

namespace tkhost {

// One interleaved channel at 48000 Hz with 64 frames reads "48000 Hz, 1 channel interleaved, 64
// frames".
std::string DescribeFormat(const ValidateFormat& format) {
    char text[128];
    std::snprintf(text, sizeof text, "%g Hz, %u channel%s%s, %u frames", format.sampleRate,
                  format.channels, format.channels == 1 ? "" : "s",
                  format.interleaved ? " interleaved" : "", format.maxFrames);
    return text;
}

ValidateHost::ValidateHost(const std::string& componentPath)
    : mBundlePath(componentPath.empty() ? InstrumentSession::DefaultComponentPath()
                                        : Host::ComponentBundle::Locate(componentPath)) {
    if (mBundlePath.empty())
        throw Failure("component '" + componentPath + "' not found");
    // Only the bundle open is timed, not the path lookup before it or the component search after
    // it.
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    mBundle = Host::ComponentBundle::Open(mBundlePath, &error);
    mBundleOpenSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!mBundle)
        throw Failure(error.empty() ? mBundlePath + ": cannot be opened" : error);
    // Only the type is given; subtype and manufacturer stay zero because any music device will do.
    const ComponentDescription match{kAudioUnitType_MusicDevice, 0, 0, 0, 0};
    mComponent = mBundle->Find(match);
    if (!mComponent)
        throw Failure(mBundlePath + ": holds no music device");
}

std::unique_ptr<Host::AudioUnitInstance> ValidateHost::Open() const {
    std::unique_ptr<Host::AudioUnitInstance> instance;
    const OSStatus status = Host::AudioUnitInstance::Open(mBundle, *mComponent, &instance);
    if (status != noErr || !instance)
        throw Failure("opening '" + mComponent->name + "' failed: " + Host::DescribeStatus(status));
    return instance;
}

// Initialize comes last because the maximum frames must be settled before it. The first refusal
// skips the remaining steps and its status is returned.
OSStatus ValidateHost::Configure(Host::AudioUnitInstance& instance, const ValidateFormat& format) {
    OSStatus status = instance.SetStreamFormat(
        Host::MakeFloatStreamFormat(format.sampleRate, format.channels, format.interleaved));
    if (status == noErr)
        status = instance.SetMaximumFramesPerSlice(format.maxFrames);
    if (status == noErr)
        status = instance.Initialize();
    return status;
}

std::unique_ptr<Host::AudioUnitInstance>
ValidateHost::OpenInitialized(const ValidateFormat& format) const {
    std::unique_ptr<Host::AudioUnitInstance> instance = Open();
    // On a refusal the instance is closed as the exception leaves this scope.
    if (const OSStatus status = Configure(*instance, format); status != noErr)
        throw Failure("the component refuses " + DescribeFormat(format) + ": " +
                      Host::DescribeStatus(status));
    return instance;
}

} // namespace tkhost
