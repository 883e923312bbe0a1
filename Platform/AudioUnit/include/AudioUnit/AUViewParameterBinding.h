// This layer's own addition to the Cocoa-view call convention (AUCocoaUIView.h), for
// hosts that describe an editor's views, as tkhost's edit command does: the view a
// factory hands out may answer which parameter one of the views inside it shows.
//
//     SInt64 parameterIDForView(NSView* view);    "parameterIDForView:"
//
// The answer is the parameter's identifier, or -1 for a view that shows none (and
// for an editor that does not answer the call). Main thread only. Header only.
#pragma once

#include <AudioUnit/AUComponent.h>

#include <AppKit/NSView.h>

#include <Foundation/NSObject.h>

inline constexpr const char* kAUViewParameterIDForView = "parameterIDForView:";
using AUViewParameterIDForViewCall = SInt64(NSView*);

inline SInt64 AUViewParameterIDForView(NSView* editor, NSView* view)
{
    if (!editor || !editor->respondsToSelector(sel(kAUViewParameterIDForView))) return -1;
    return NSSendMessage<AUViewParameterIDForViewCall>(editor, sel(kAUViewParameterIDForView), view);
}
