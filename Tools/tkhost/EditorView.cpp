/*
 * Goes from an audio unit to a live view in the constructor: it reads the Cocoa-view property,
 * loads the bundle named there, looks up the class, makes the factory and takes the view from it.
 * A step that fails ends in Failure. Close gives up the view and then the factory, and serves both
 * the destructor and a construction that got no view.
 */
#include "EditorView.h"

#include "InstrumentSession.h"

#include <Host/StatusName.h>

#include <AudioUnit/AUCocoaUIView.h>
#include <AudioUnit/AudioUnitProperties.h>

#include <AppKit/NSView.h>

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <Foundation/NSBundle.h>
#include <Foundation/NSException.h>
#include <Foundation/NSString.h>

namespace tkhost {

namespace {

// The size asked of the factory; the editor keeps the size of its interface file.
constexpr NSSize kRequestedSize{800, 600};

} // namespace

EditorView::EditorView(AudioUnit unit)
{
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof info;
    const OSStatus status =
        AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &size);
    if (status != noErr || size < sizeof info || !info.mCocoaAUViewBundleLocation)
        throw Failure("the instrument names no Cocoa view (" + Host::DescribeStatus(status) + ")");
    CFRef<CFURLRef> url(info.mCocoaAUViewBundleLocation); // both the caller's to release
    CFRef<CFStringRef> className(info.mCocoaAUViewClass[0]);
    CFRef<CFStringRef> path(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
    mBundlePath = path ? CFPlatform::ToStdString(path.get()) : "";
    mFactoryName = className ? CFPlatform::ToStdString(className.get()) : "";

    NSBundle* bundle = NSBundle::bundleWithPath(NSString::stringWithStdString(mBundlePath));
    if (!bundle || !bundle->load()) throw Failure("the editor bundle " + mBundlePath + " cannot be loaded");
    Class factoryClass = bundle->classNamed(NSString::stringWithStdString(mFactoryName));
    if (!factoryClass) throw Failure(mBundlePath + " holds no class " + mFactoryName);
    // Checked before a factory is made, so the error can name the class and the call it lacks.
    if (!AUCocoaUIBaseClassAnswersViewCall(factoryClass))
        throw Failure(mFactoryName + " of " + mBundlePath + " makes no views (no " + kAUCocoaUIBaseViewForAudioUnit + ")");
    // An exception from the factory is logged and stops here; mView is then still nil, which the
    // check below turns into a Failure.
    NSCatchAndLog("the editor's factory", [&] {
        id made = factoryClass->alloc();
        mFactory = made ? made->init() : nil;
        if (mFactory) mView = NSRetain(AUCocoaUIBaseViewForAudioUnit(mFactory, unit, kRequestedSize));
    });
    if (!mView) {
        // The destructor does not run when a constructor throws, so a factory already made is
        // released here.
        Close();
        throw Failure(mFactoryName + " gave no view for the instrument (its reason is logged above)");
    }
}

void EditorView::Close()
{
    if (mView) {
        NSView* view = mView;
        // Cleared before the view is taken out, so a Close made meanwhile would not release it
        // twice.
        mView = nil;
        NSCatchAndLog("removeFromSuperview", [&] { view->removeFromSuperview(); });
        view->release();
    }
    NSRelease(mFactory);
    mFactory = nil;
}

} // namespace tkhost
