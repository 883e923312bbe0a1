// Interface files: a graph of objects described in a file, made and connected on
// demand, as often as wanted and each time with its own owner.
//
// File format. An interface file named N is the resource "N.nib" of a bundle: an
// XML property list whose root dictionary holds
//
//   objects      array of object entries: the file's top-level objects, in order
//   outlets      array of {source, outlet, destination}: source's outlet (a field
//                its class lists in its class table) is set to destination
//   actions      array of {source, selector, target}: the control source gets the
//                action selector (for example "pitch:") and the target
//
// An object entry is a dictionary:
//
//   id           string, unique in the file; connections name objects by it
//   class        string, a registered class name
//   subviews     array of object entries (views), back to front
//   contentView  one object entry (view): the content view of a window or box
//   any other key: a setting the class reads in initWithCoder:, such as
//                frame [x, y, width, height] (numbers) of every view,
//                contentRect [x, y, width, height], title, styleMask,
//                releasedWhenClosed, visibleAtLaunch of windows, floatingPanel of
//                panels, hidden of views, tag, enabled, stringValue, doubleValue,
//                integerValue of controls, buttonType, state, keyEquivalent of
//                buttons, titlePosition, borderType, boxType, contentViewMargins
//                [width, height] of boxes
//
// In connections two names stand for objects outside the file: "File's Owner",
// the owner given to the load, and "First Responder" (action targets only), a nil
// target, so that the action travels the responder chain. A delegate is the outlet
// "delegate" of the class that has one.
//
// Loading:
// 1. The whole file is checked first: every class must be registered, every id
//    unique and every name used by a connection known; every outlet must exist on
//    its source's class and accept its destination's class; every action must be a
//    method of its target's class (any selector for "First Responder"); subviews
//    and content views must be views; actions must come from controls.
// 2. Views and windows are made through alloc and initWithCoder: with the entry's
//    settings; every other object through alloc and init. A setting that no class
//    read is an unknown setting, and a nil from an initialiser fails the load.
// 3. Subviews and content views are put in place, then outlets and actions are
//    connected (outlets and targets are not retained).
// 4. awakeFromNib goes to every object of the file in file order (depth first),
//    then to the owner: once every connection of the file is made.
// 5. Windows with visibleAtLaunch are ordered front.
// Any failure before step 4 releases everything made, connects nothing, logs the
// reason ("AppKit: interface file <name>: <reason>") and makes the load fail.
//
// Ownership: each top-level object comes out with one reference that the owner
// gives back (release) when done with it; subviews and content views belong to
// their superview, box or window. When topLevelObjects is asked for, it receives
// an autoreleased array that also holds them.
#pragma once

#include <Foundation/NSObject.h>

#include <memory>

class NSArray;
class NSBundle;
class NSString;

namespace AppKitDetail {
class NibDocument;
}

class NSNib : public NSSubclass<NSNib, NSObject> {
public:
    // Reads "name.nib" from the bundle (nil: the main bundle); nil, with the reason
    // logged, when the file is missing or is not an interface file.
    NSNib* initWithNibNamed(NSString* nibName, NSBundle* bundle);
    // Reads the file at the path (this layer takes a path where the platform takes a URL).
    NSNib* initWithContentsOfFile(NSString* path);

    // Makes, connects and awakes one instance of the file's objects with owner as
    // "File's Owner". NO (nothing made, reason logged) on failure.
    BOOL instantiateNibWithOwner(id owner, NSArray** topLevelObjects);

    // This layer's own: what the file is called in messages.
    NSString* nibName() const;

protected:
    void dealloc() override;

private:
    std::shared_ptr<AppKitDetail::NibDocument> mDocument;
};

// NSBundle::loadNibNamed(name, owner) (Foundation) loads through NSNib: AppKit
// installs itself as the bundle's interface-file loader when the library is loaded
// (and again whenever an application or an NSNib is made).
namespace AppKitDetail {
void InstallNibLoader();
}
