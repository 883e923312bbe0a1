// The panel controller of the host-window view: loads the editor bundle, asks its
// view factory for the editor view and shows that view in a floating panel of its own,
// which follows the host's window. Closing the panel asks the host to close its
// window. Main thread only.
//
// Ownership: the controller owns the factory, the editor view and the panel (the
// interface file "TarvokinelleCarbon" hands it over). Its release takes the editor
// view out of its superview (which stops the editor's timer and listeners) before it
// lets go of the view and the factory, so that nothing of the editor outlives it.
#pragma once

#include <AudioUnit/AudioUnitCarbonView.h>

#include <Carbon/MacWindows.h>

#include <Foundation/NSObject.h>

class NSNotification;
class NSPanel;
class NSView;

// Called with 1 after the panel has been hidden; its result is not used.
using TaVo_WindowCallBack = SInt32 (*)(SInt32 value);

class TaVo_CarbonController : public NSSubclass<TaVo_CarbonController, NSObject> {
public:
    static NSClassTable<TaVo_CarbonController> classTable();

    // The editor bundle from the default folders only.
    TaVo_CarbonController* init() override;
    // The editor bundle that the unit names as its Cocoa view (the copy the host has
    // loaded) first, then the default folders. Nil, with the reason logged, when there
    // is no bundle, no factory that makes views, or no panel.
    TaVo_CarbonController* initWithAU(AudioUnit unit);

    void setAU(AudioUnit unit);
    void setWindowRef(WindowRef window);
    void setCallBack(TaVo_WindowCallBack callBack);

    void showWindow();
    void hideWindow();
    void closeWindow();
    // The panel's delegate message: closing the panel sends the host window the close event.
    void windowWillClose(NSNotification* notification);

    // The editor view, nil when the factory gave none.
    NSView* editorView() const noexcept { return theView; }

protected:
    void dealloc() override;

private:
    bool loadEditorFactory(AudioUnit unit);
    bool loadPanel();
    void releaseEditorView();

    AudioUnit mAU = nullptr;
    id factoryClass = nil;              // owned: an instance of the editor bundle's principal class
    NSView* theView = nil;              // owned
    NSPanel* panel = nil;               // owned; outlet set by the interface file
    TaVo_WindowCallBack _callBack = nullptr;
    WindowRef carbonWindow = nullptr;   // the host's
    EventTargetRef carbonWindowEventTarget = nullptr;
    bool mPanelClosing = false;         // a close of the panel is under way
};
