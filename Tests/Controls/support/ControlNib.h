// A control made the way the editor's interface files make theirs: a one-object
// interface file written into the build tree and loaded (alloc, initWithCoder: with
// the entry's settings), for the controls whose cells or set-up come from there.
#pragma once

#include "TaVo_BundleClasses.h"

#include <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// settings: the entry's plist keys and values beside its class, e.g.
// "<key>frame</key><array><integer>10</integer>...</array>". Answers the control,
// owned by the caller, or nil when the file did not load.
template <class Control> Control* ControlFromInterfaceFile(const std::string& className, const std::string& settings)
{
    TaVo_BundleClasses::registerAll();
    const auto folder = std::filesystem::path(TK_BINARY_DIR) / "controls-test-nibs" / std::to_string(getpid());
    std::filesystem::create_directories(folder);
    static int files = 0;
    const auto path = folder / ("Control" + std::to_string(++files) + ".nib");
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\"><dict><key>objects</key><array><dict>"
                           "<key>id</key><string>control</string><key>class</key><string>"
                        << className << "</string>" << settings << "</dict></array></dict></plist>\n";
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(path.string()));
    if (!nib) return nil;
    NSArray* top = nil;
    NSObject* owner = NSObject::allocInit();
    const BOOL loaded = nib->instantiateNibWithOwner(owner, &top);
    owner->release();
    nib->release();
    std::filesystem::remove(path);
    if (!loaded || !top || top->count() != 1) return nil;
    id object = top->objectAtIndex(0); // the load's reference is the caller's
    auto* control = dynamic_cast<Control*>(object);
    if (!control) object->release();
    return control;
}

// The frame setting of an interface-file entry.
inline std::string FrameSetting(int x, int y, int width, int height)
{
    auto number = [](int v) { return "<integer>" + std::to_string(v) + "</integer>"; };
    return "<key>frame</key><array>" + number(x) + number(y) + number(width) + number(height) + "</array>";
}
