#include "TaVo_CarbonController.h"

#include <AudioUnit/AUCocoaUIView.h>
#include <AudioUnit/AudioUnit.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSView.h>

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSNotification.h>
#include <Foundation/NSString.h>

namespace {

// Where the editor bundle is installed with the instrument, machine-wide and per user.
constexpr const char* kSystemEditorBundlePath =
    "/Library/Audio/Plug-Ins/Components/Tarvokinelle.component/Contents/Resources/TarvokinelleView.bundle";
constexpr const char* kUserEditorBundlePath =
    "~/Library/Audio/Plug-Ins/Components/Tarvokinelle.component/Contents/Resources/TarvokinelleView.bundle";

// The size asked of the factory; the editor keeps the size of its interface file.
constexpr NSSize kRequestedViewSize{100, 50};

NSBundle* BundleAtPath(const std::string& path)
{
    return NSBundle::bundleWithPath(NSString::stringWithStdString(path));
}

// The editor bundle the unit names as its Cocoa view: the one inside the instrument
// the host has loaded. Nil when the unit names none or it is not there.
NSBundle* EditorBundleOfUnit(AudioUnit unit)
{
    if (!unit) return nil;
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof info;
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &size) != noErr ||
        size < sizeof info)
        return nil;
    CFRef<CFURLRef> url(info.mCocoaAUViewBundleLocation); // the caller's to release
    if (!url) return nil;
    CFRef<CFStringRef> path(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
    return path ? BundleAtPath(CFPlatform::ToStdString(path.get())) : nil;
}

} // namespace

NSClassTable<TaVo_CarbonController> TaVo_CarbonController::classTable()
{
    return {.methods = {{"windowWillClose:", &TaVo_CarbonController::windowWillClose}},
            .outlets = {{"panel", &TaVo_CarbonController::panel}}};
}

TaVo_CarbonController* TaVo_CarbonController::init() { return initWithAU(nullptr); }

TaVo_CarbonController* TaVo_CarbonController::initWithAU(AudioUnit unit)
{
    if (!NSObject::init()) return nil;
    NSApplicationLoad();
    if (!loadEditorFactory(unit) || !loadPanel()) {
        release();
        return nil;
    }
    return this;
}

bool TaVo_CarbonController::loadEditorFactory(AudioUnit unit)
{
    NSBundle* bundle = EditorBundleOfUnit(unit);
    if (!bundle) bundle = BundleAtPath(CFPlatform::DomainPath(kSystemEditorBundlePath));
    if (!bundle) bundle = BundleAtPath(CFPlatform::DomainPath(kUserEditorBundlePath));
    if (!bundle) {
        NSLog("Tarvokinelle: gui bundle could not be located for Carbon GUI.\n");
        return false;
    }
    // A class that lacks the view call would raise at the first request.
    Class factory = bundle->principalClass();
    if (AUCocoaUIBaseClassAnswersViewCall(factory)) {
        id made = factory->alloc();
        factoryClass = made ? made->init() : nil;
    }
    if (!factoryClass) {
        NSLog("Tarvokinelle: couldn't load view factory for Carbon GUI.\n");
        return false;
    }
    return true;
}

bool TaVo_CarbonController::loadPanel()
{
    NSArray* topLevelObjects = nil;
    NSBundle* bundle = NSBundle::bundleForClass(classObject());
    const BOOL loaded = bundle->loadNibNamed("TarvokinelleCarbon"_ns, this, &topLevelObjects);
    if (loaded && topLevelObjects) {
        // The panel's reference is ours; nothing else of the file is kept.
        for (id object : *topLevelObjects)
            if (object != panel) object->release();
    }
    if (!loaded || !panel) {
        if (loaded && panel) panel->release();
        panel = nil;
        NSLog("Tarvokinelle: can't load nib file for the Carbon view.\n");
        return false;
    }
    return true;
}

void TaVo_CarbonController::setAU(AudioUnit unit)
{
    mAU = unit;
    NSView* view = nil;
    NSCatchAndLog("uiViewForAudioUnit:withSize:",
                  [&] { view = AUCocoaUIBaseViewForAudioUnit(factoryClass, unit, kRequestedViewSize); });
    if (!view) return;
    releaseEditorView();
    theView = NSRetain(view);
    // The panel takes the view's size: a window sizes its content view to itself.
    panel->setContentSize(theView->frame().size);
    panel->setContentView(theView);
}

void TaVo_CarbonController::setWindowRef(WindowRef window)
{
    carbonWindow = window;
    carbonWindowEventTarget = GetWindowEventTarget(window);
}

void TaVo_CarbonController::setCallBack(TaVo_WindowCallBack callBack) { _callBack = callBack; }

void TaVo_CarbonController::showWindow()
{
    if (!panel) return;
    mPanelClosing = false;
    panel->makeKeyAndOrderFront(nil);
    panel->setFloatingPanel(YES);
    panel->setTitle("Plondavertisk: Tarvokinelle"_ns);
}

void TaVo_CarbonController::hideWindow()
{
    if (panel) panel->orderOut(nil);
    if (_callBack) _callBack(1);
}

void TaVo_CarbonController::closeWindow()
{
    if (panel) panel->close();
}

void TaVo_CarbonController::windowWillClose(NSNotification* notification)
{
    if (!notification || !panel || notification->object() != panel) return;
    mPanelClosing = true;
    if (!IsValidWindowPtr(carbonWindow) || GetWindowEventTarget(carbonWindow) != carbonWindowEventTarget) return;
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, GetCurrentEventTime(), kEventAttributeNone,
                    &event) != noErr)
        return;
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof carbonWindow, &carbonWindow);
    // The host's window, once closed, releases this controller from its closed event,
    // still inside this send: keep it alive until the send is over, and touch nothing
    // of it after the last release.
    retain();
    const EventTargetRef target = carbonWindowEventTarget;
    SendEventToEventTarget(event, target);
    ReleaseEvent(event);
    release();
}

void TaVo_CarbonController::releaseEditorView()
{
    if (!theView) return;
    // Out of its superview first: that stops the editor's timer and listeners.
    NSView* view = theView;
    theView = nil;
    NSCatchAndLog("removeFromSuperview", [&] { view->removeFromSuperview(); });
    if (panel && panel->contentView() == view) panel->setContentView(nil);
    view->release();
}

void TaVo_CarbonController::dealloc()
{
    if (panel) {
        panel->setDelegate(nil);
        panel->orderOut(nil);
        if (!mPanelClosing) panel->close();
    }
    releaseEditorView();
    NSRelease(factoryClass);
    factoryClass = nil;
    NSRelease(panel);
    panel = nil;
    NSObject::dealloc();
}
