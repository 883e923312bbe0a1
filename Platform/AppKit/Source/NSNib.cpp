/*
 * Loads interface files into objects and registers itself with NSBundle as the way to do so. An
 * initialiser finds the file and reads it into mDocument, or releases the nib and returns nil.
 * instantiateNibWithOwner then has the document build the objects, and hands them out as an array
 * if the caller asks for it.
 */
#include <AppKit/NSNib.h>

#include "NibDocument.h"

#include <AppKit/NSActionCell.h>
#include <AppKit/NSApplication.h>
#include <AppKit/NSBox.h>
#include <AppKit/NSButton.h>
#include <AppKit/NSPanel.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#ifdef TK_APPKIT_HAS_WIDGETS
#include <AppKit/NSWidgetClasses.h>
#endif

using namespace AppKitDetail;

namespace AppKitDetail {

void InstallNibLoader()
{
    // A static local runs its initialiser once, even with several threads, so the call at load
    // time and those from both NSNib initialisers may come in whatever order: the first does the
    // work and the rest pass through.
    static const bool installed = [] {
        // Interface files name the toolkit's classes: they are known from the start.
        NSRegisterClasses<NSResponder, NSView, NSControl, NSCell, NSActionCell, NSButton, NSButtonCell, NSBox,
                          NSWindow, NSPanel, NSApplication>();
#ifdef TK_APPKIT_HAS_WIDGETS
        NSRegisterWidgetClasses();
#endif
        NSBundle::setNibLoader([](NSBundle* bundle, NSString* name, id owner, NSArray** topLevelObjects) -> BOOL {
            NSNib* nib = NSNib::alloc()->initWithNibNamed(name, bundle);
            // On failure the initialiser has already released the nib, so nothing is left to
            // release here.
            if (!nib) return NO;
            BOOL loaded = nib->instantiateNibWithOwner(owner, topLevelObjects);
            nib->release();
            return loaded;
        });
        return true;
    }();
    (void)installed;
}

namespace {
// The loader is in place as soon as the library is.
[[maybe_unused]] const bool kInstalledAtLoad = (InstallNibLoader(), true);
} // namespace

} // namespace AppKitDetail

NSNib* NSNib::initWithNibNamed(NSString* nibName, NSBundle* bundle)
{
    if (!NSObject::init()) return nil;
    InstallNibLoader();
    std::string name = nibName ? nibName->stdString() : std::string();
    // Without a bundle the main one is searched; if there is none either, path stays nil and the
    // failure below covers it.
    NSBundle* from = bundle ? bundle : NSBundle::mainBundle();
    NSString* path = from ? from->pathForResource(nibName, "nib"_ns) : nil;
    if (!path) {
        NSLog("AppKit: interface file %s: no %s.nib in the bundle %s", name.c_str(), name.c_str(),
              from ? from->bundlePath()->UTF8String() : "(none)");
        release();
        return nil;
    }
    mDocument = NibDocument::ReadFile(path->stdString(), name);
    if (!mDocument) {
        release();
        return nil;
    }
    return this;
}

NSNib* NSNib::initWithContentsOfFile(NSString* path)
{
    if (!NSObject::init()) return nil;
    InstallNibLoader();
    if (!path) {
        release();
        return nil;
    }
    // The document is named after the file without folder and extension: Forms/Main.nib gives
    // Main.
    mDocument = NibDocument::ReadFile(path->stdString(), path->lastPathComponent()->stringByDeletingPathExtension()->stdString());
    if (!mDocument) {
        release();
        return nil;
    }
    return this;
}

void NSNib::dealloc()
{
    mDocument.reset();
    NSObject::dealloc();
}

NSString* NSNib::nibName() const
{
    return mDocument ? NSString::stringWithStdString(mDocument->name()) : NSString::string();
}

BOOL NSNib::instantiateNibWithOwner(id owner, NSArray** topLevelObjects)
{
    // Cleared first, so the caller sees nil whenever this method returns NO.
    if (topLevelObjects) *topLevelObjects = nil;
    if (!mDocument) return NO;
    std::vector<id> objects;
    if (!mDocument->Instantiate(owner, objects)) return NO;
    if (topLevelObjects) {
        // The array comes autoreleased, so a caller that needs it later must retain it.
        NSMutableArray* list = NSMutableArray::array();
        for (id object : objects) list->addObject(object);
        *topLevelObjects = list;
    }
    return YES;
}
