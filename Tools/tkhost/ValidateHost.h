// The component under validation: its bundle, opened once, and instances of its
// music device opened, formatted and initialised as a host does.
#pragma once

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>

#include <memory>
#include <string>

namespace tkhost {

// How an instance is set up before Initialize.
struct ValidateFormat {
    double sampleRate = 44100.0;
    UInt32 channels = 2;
    bool interleaved = false;
    UInt32 maxFrames = 512;
};

class ValidateHost {
public:
    // Opens the bundle at path (the default bundle for an empty path) and finds its
    // first music device. Throws Failure.
    explicit ValidateHost(const std::string& componentPath);

    const std::string& BundlePath() const { return mBundlePath; }
    const Host::ComponentInfo& Component() const { return *mComponent; }
    const std::shared_ptr<Host::ComponentBundle>& Bundle() const { return mBundle; }
    // Seconds the first bundle open took (reading Info.plist, loading the executable).
    double BundleOpenSeconds() const { return mBundleOpenSeconds; }

    // A new instance; throws Failure naming the status when the entry refuses.
    std::unique_ptr<Host::AudioUnitInstance> Open() const;
    // A new instance with the format and maximum frames set and initialised; throws
    // Failure naming the step the component refused.
    std::unique_ptr<Host::AudioUnitInstance> OpenInitialized(const ValidateFormat& format) const;
    // Sets the format and maximum frames on an uninitialised instance and initialises it.
    static OSStatus Configure(Host::AudioUnitInstance& instance, const ValidateFormat& format);

private:
    std::string mBundlePath;
    std::shared_ptr<Host::ComponentBundle> mBundle;
    const Host::ComponentInfo* mComponent = nullptr;
    double mBundleOpenSeconds = 0.0;
};

// "44100 Hz, 2 channels, 512 frames"
std::string DescribeFormat(const ValidateFormat& format);

} // namespace tkhost
