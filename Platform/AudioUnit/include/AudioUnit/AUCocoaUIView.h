// The call convention between a host (or a bridge such as the host-window view
// component) and the view factory of a Cocoa view bundle.
//
// The factory class is the bundle's principal class, or the class that the unit's
// kAudioUnitProperty_CocoaUI names; a host makes one with alloc and init. It lists the
// two calls in its class table with exactly these signatures:
//
//     UInt32 interfaceVersion();                                  "interfaceVersion"
//     NSView* uiViewForAudioUnit(AudioUnit unit, NSSize size);    "uiViewForAudioUnit:withSize:"
//
//     NSClassTable<MyFactory> MyFactory::classTable()
//     {
//         return {.methods = {{kAUCocoaUIBaseInterfaceVersion, &MyFactory::interfaceVersion},
//                             {kAUCocoaUIBaseViewForAudioUnit, &MyFactory::uiViewForAudioUnit}}};
//     }
//
// The view call answers a new view for the unit, autoreleased (the caller retains it
// while it shows it), or nil; size is the host's preferred size, which a factory may
// ignore. An exception raised inside the factory reaches the caller, which contains it
// (NSCatchAndLog). Main thread only.
//
// Header only: whoever includes it links AudioUnit and AppKit.
#pragma once

#include <AudioUnit/AUComponent.h>

#include <AppKit/NSView.h>

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

inline constexpr const char* kAUCocoaUIBaseInterfaceVersion = "interfaceVersion";
inline constexpr const char* kAUCocoaUIBaseViewForAudioUnit = "uiViewForAudioUnit:withSize:";

using AUCocoaUIBaseInterfaceVersionCall = UInt32();
using AUCocoaUIBaseViewForAudioUnitCall = NSView*(AudioUnit, NSSize);

// Whether objects of the class answer the view call with its signature.
inline BOOL AUCocoaUIBaseClassAnswersViewCall(Class factoryClass)
{
    using namespace NSRuntimeDetail;
    if (!factoryClass) return NO;
    const NSMethod* method = factoryClass->methodForSelector(sel(kAUCocoaUIBaseViewForAudioUnit));
    return method && method->invoker<CarriedType<NSView*>(id, CarriedType<AudioUnit>, CarriedType<NSSize>)>();
}

inline BOOL AUCocoaUIBaseAnswersViewCall(id factory)
{
    return factory && AUCocoaUIBaseClassAnswersViewCall(factory->getClass());
}

// The factory's view for the unit; nil for a nil factory or one that does not answer
// the call.
inline NSView* AUCocoaUIBaseViewForAudioUnit(id factory, AudioUnit unit, NSSize size)
{
    if (!AUCocoaUIBaseAnswersViewCall(factory)) return nil;
    return NSSendMessage<AUCocoaUIBaseViewForAudioUnitCall>(factory, sel(kAUCocoaUIBaseViewForAudioUnit), unit, size);
}

// The factory's interface version; 0 for a nil factory or one that does not answer.
inline UInt32 AUCocoaUIBaseInterfaceVersion(id factory)
{
    using namespace NSRuntimeDetail;
    if (!factory) return 0;
    const NSMethod* method = factory->getClass()->methodForSelector(sel(kAUCocoaUIBaseInterfaceVersion));
    if (!method || !method->invoker<UInt32(id)>()) return 0;
    return NSSendMessage<AUCocoaUIBaseInterfaceVersionCall>(factory, sel(kAUCocoaUIBaseInterfaceVersion));
}
