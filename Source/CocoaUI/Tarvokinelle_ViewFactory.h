// The editor bundle's principal class and the class the instrument names as its
// Cocoa view: a host makes one (alloc, init) and asks it for the editor's view with
// the Cocoa-view call convention (AudioUnit/AUCocoaUIView.h). Each request loads a
// fresh copy of the main interface file "Tarvokinelle" from this bundle, so every
// view is an independent editor with its own controllers, listeners and timer. Main
// thread only; no exception leaves a request.
//
// What the factory asks of the main interface file: the owner's outlet
// uiFreshlyLoadedView is connected to a top-level view whose class answers
//     setTopLevelObjects:   void(NSArray*)   takes the file's other top-level objects
//                           (all but itself): it keeps the array and, when it goes,
//                           releases each of them once (the references the file's
//                           loading made), then the array;
//     setAU:                void(AudioUnit)  links the editor to the unit.
// The factory hands the objects over first, so that from then on releasing the view
// releases everything the file made. The view's own reference passes to the caller.
// A file that cannot be loaded, or does not give such a view, answers nil with the
// log line "Message from Tarvokinelle: can't load the nib for the Cocoa view." and
// leaves nothing behind.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <Foundation/NSGeometry.h>
#include <Foundation/NSObject.h>

class NSArray;
class NSView;
class TaVo_PreferenceController;

inline constexpr const char* kTaVo_SetAUSelector = "setAU:";
using TaVo_SetAUCall = void(AudioUnit);
inline constexpr const char* kTaVo_SetTopLevelObjectsSelector = "setTopLevelObjects:";
using TaVo_SetTopLevelObjectsCall = void(NSArray*);

class Tarvokinelle_ViewFactory : public NSSubclass<Tarvokinelle_ViewFactory, NSObject> {
public:
    static NSClassTable<Tarvokinelle_ViewFactory> classTable();

    UInt32 interfaceVersion() const noexcept { return 0; }
    // A new autoreleased copy of "Tarvokinelle".
    NSString* description() override;
    // uiViewForAudioUnit:withSize:: the main view linked to the unit, autoreleased, of
    // the size its interface file gives it (the size asked for has no effect); nil for
    // a null unit or a file that fails as above. The preference controller made for
    // the previous request is released first: the factory keeps only the latest.
    NSView* uiViewForAudioUnit(AudioUnit unit, NSSize size);

protected:
    void dealloc() override;

private:
    NSView* loadMainView(AudioUnit unit);

    NSView* uiFreshlyLoadedView = nil;              // outlet, emptied before the view is handed out
    TaVo_PreferenceController* prefController = nil; // owned
};
