#include "Tarvokinelle_ViewFactory.h"

#include "TaVo_PreferenceController.h"

#include <AudioUnit/AUCocoaUIView.h>

#include <AppKit/NSView.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#include <algorithm>

namespace {

constexpr const char* kCantLoadMessage = "Message from Tarvokinelle: can't load the nib for the Cocoa view.";

// Gives back the reference the file's loading made of each object.
void ReleaseEach(NSArray* objects)
{
    if (!objects) return;
    for (id object : *objects) object->release();
}

bool Holds(NSArray* objects, id object)
{
    return objects && std::find(objects->begin(), objects->end(), object) != objects->end();
}

} // namespace

NSClassTable<Tarvokinelle_ViewFactory> Tarvokinelle_ViewFactory::classTable()
{
    return {.methods = {{kAUCocoaUIBaseInterfaceVersion, &Tarvokinelle_ViewFactory::interfaceVersion},
                        {kAUCocoaUIBaseViewForAudioUnit, &Tarvokinelle_ViewFactory::uiViewForAudioUnit}},
            .outlets = {{"uiFreshlyLoadedView", &Tarvokinelle_ViewFactory::uiFreshlyLoadedView}}};
}

NSString* Tarvokinelle_ViewFactory::description() { return NSString::stringWithUTF8String("Tarvokinelle"); }

NSView* Tarvokinelle_ViewFactory::uiViewForAudioUnit(AudioUnit unit, NSSize)
{
    NSView* view = nil;
    NSCatchAndLog("uiViewForAudioUnit:withSize:", [&] { view = loadMainView(unit); });
    uiFreshlyLoadedView = nil;
    return view;
}

NSView* Tarvokinelle_ViewFactory::loadMainView(AudioUnit unit)
{
    if (!unit) {
        NSLog("Message from Tarvokinelle: no audio unit for the Cocoa view.");
        return nil;
    }
    // The gamma flags are settled before the file's controls make the style.
    NSRelease(prefController);
    prefController = nil;
    prefController = TaVo_PreferenceController::allocInit();
    prefController->loadUserPreferences();
    prefController->testForOSVersion();

    uiFreshlyLoadedView = nil;
    NSArray* topLevelObjects = nil;
    NSBundle* bundle = NSBundle::bundleForClass(classObject());
    if (!bundle || !bundle->loadNibNamed("Tarvokinelle"_ns, this, &topLevelObjects)) {
        NSLog(kCantLoadMessage);
        return nil;
    }
    NSView* view = uiFreshlyLoadedView;
    uiFreshlyLoadedView = nil;
    const SEL takeObjects = sel(kTaVo_SetTopLevelObjectsSelector);
    const SEL setAU = sel(kTaVo_SetAUSelector);
    // Only a top-level view is the file's to hand out; one inside another object
    // belongs to that object.
    if (!view || !Holds(topLevelObjects, view) || !view->respondsToSelector(takeObjects) ||
        !view->respondsToSelector(setAU)) {
        NSLog(kCantLoadMessage);
        ReleaseEach(topLevelObjects);
        return nil;
    }
    // The array holds no reference to the view, which keeps it.
    NSMutableArray* others = NSMutableArray::array();
    for (id object : *topLevelObjects)
        if (object != view) others->addObject(object);
    if (!NSCatchAndLog("setTopLevelObjects:", [&] {
            NSSendMessage<TaVo_SetTopLevelObjectsCall>(view, takeObjects, others);
        })) {
        NSLog(kCantLoadMessage);
        NSCatchAndLog("removeFromSuperview", [&] { view->removeFromSuperview(); });
        ReleaseEach(topLevelObjects);
        return nil;
    }
    if (!NSCatchAndLog("setAU:", [&] { NSSendMessage<TaVo_SetAUCall>(view, setAU, unit); })) {
        // Whatever the link started (timer, listeners) stops when the view leaves its
        // superview; releasing the view then releases the file's objects.
        NSLog(kCantLoadMessage);
        NSCatchAndLog("removeFromSuperview", [&] { view->removeFromSuperview(); });
        view->release();
        return nil;
    }
    return NSAutorelease(view);
}

void Tarvokinelle_ViewFactory::dealloc()
{
    NSRelease(prefController);
    prefController = nil;
    NSObject::dealloc();
}
