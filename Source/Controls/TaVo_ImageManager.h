// The bitmap images shipped in the editor bundle's resources, one process-wide object
// made at first use and never destroyed. Each image is read from its file when it is
// first drawn or measured; an image whose file is missing is empty and draws nothing
// (the build checks that all of them are there). For code linked into a program
// rather than a bundle, the resources are the program's folder. Holders keep plain
// unretained references. Main thread only (debug builds check).
#pragma once

#include <AppKit/AppKit.h>

#include <array>

class TaVo_ImageManager : public NSSubclass<TaVo_ImageManager, NSObject> {
public:
    static TaVo_ImageManager* sharedImageManager();

    // The singleton protocol, as the style's.
    static id allocWithZone(NSZone* zone);
    TaVo_ImageManager* init() override;
    id copyWithZone(NSZone*) override { return this; }
    TaVo_ImageManager* retain() override { return this; }
    NSUInteger retainCount() const override { return 4294967295u; }
    void release() override {}
    TaVo_ImageManager* autorelease() override { return this; }

    NSImage* folderImage() const noexcept { return mImages[kFolder]; }
    NSImage* tarvokinelleLogoImage() const noexcept { return mImages[kTarvokinelleLogo]; }
    NSImage* pvLogoImage() const noexcept { return mImages[kPVLogo]; }
    NSImage* pvAlertImage() const noexcept { return mImages[kPVAlert]; }
    NSImage* lfoSmallSineImage() const noexcept { return mImages[kLFOSmallSine]; }
    NSImage* lfoSmallTriangleImage() const noexcept { return mImages[kLFOSmallTriangle]; }
    NSImage* lfoSmallSquareImage() const noexcept { return mImages[kLFOSmallSquare]; }
    NSImage* lfoSmallRampUpImage() const noexcept { return mImages[kLFOSmallRampUp]; }
    NSImage* lfoSmallRampDownImage() const noexcept { return mImages[kLFOSmallRampDown]; }
    NSImage* lfoSmallRandomImage() const noexcept { return mImages[kLFOSmallRandom]; }
    NSImage* powerButtonOnImage() const noexcept { return mImages[kPowerButtonOn]; }
    NSImage* powerButtonOffImage() const noexcept { return mImages[kPowerButtonOff]; }
    NSImage* midiKeyImage() const noexcept { return mImages[kMIDIKey]; }

    // The resource names, in the order of the fields.
    static constexpr std::size_t kImageCount = 13;
    static const std::array<const char*, kImageCount>& imageNames();

private:
    enum Field : std::size_t {
        kFolder,
        kTarvokinelleLogo,
        kPVLogo,
        kPVAlert,
        kLFOSmallSine,
        kLFOSmallTriangle,
        kLFOSmallSquare,
        kLFOSmallRampUp,
        kLFOSmallRampDown,
        kLFOSmallRandom,
        kPowerButtonOn,
        kPowerButtonOff,
        kMIDIKey,
    };
    std::array<NSImage*, kImageCount> mImages{}; // owned for the process
};
