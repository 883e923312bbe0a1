// The instrument's editor as a host that embeds Cocoa views loads it: the unit names a
// view bundle and a factory class (its Cocoa-view property), the host loads the bundle,
// makes the factory and asks it for a view (AudioUnit/AUCocoaUIView.h). Main thread.
#pragma once

#include <AudioUnit/AudioUnit.h>

#include <Foundation/NSObject.h>

#include <string>

class NSView;

namespace tkhost {

class EditorView {
public:
    // Throws Failure naming what is missing: no Cocoa view, no bundle, no factory class
    // or one without the view call, or no view from it (the factory logs why).
    explicit EditorView(AudioUnit unit);
    ~EditorView() { Close(); }
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    NSView* View() const { return mView; }
    const std::string& BundlePath() const { return mBundlePath; }
    const std::string& FactoryName() const { return mFactoryName; }

    // Takes the view out of its superview (which stops its timer and listeners),
    // releases it, then the factory. Again: nothing.
    void Close();

private:
    std::string mBundlePath;
    std::string mFactoryName;
    id mFactory = nil; // owned
    NSView* mView = nil; // retained while shown
};

} // namespace tkhost
