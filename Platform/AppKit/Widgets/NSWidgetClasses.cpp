/*
 * Registers the menu, text, panel, pasteboard, workspace, dragging and slider classes with the
 * class registry, both on an explicit call and by itself at load.
 */
#include <AppKit/NSWidgetClasses.h>

#include <AppKit/NSDragging.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSOpenPanel.h>
#include <AppKit/NSPasteboard.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSPopUpButtonCell.h>
#include <AppKit/NSSavePanel.h>
#include <AppKit/NSSlider.h>
#include <AppKit/NSSliderCell.h>
#include <AppKit/NSText.h>
#include <AppKit/NSTextField.h>
#include <AppKit/NSTextFieldCell.h>
#include <AppKit/NSTextView.h>
#include <AppKit/NSWorkspace.h>

#include <Foundation/NSBundle.h>

void NSRegisterWidgetClasses()
{
    NSRegisterClasses<NSMenu, NSMenuItem, NSPopUpButton, NSPopUpButtonCell, NSText, NSTextView, NSTextField,
                      NSTextFieldCell, NSSavePanel, NSOpenPanel, NSPasteboard, NSWorkspace, NSDraggingInfo>();
    NSRegisterClasses<NSSlider, NSSliderCell>();
}

namespace {
// The initialiser exists for its side effect: static initialisation calls the function, and the
// comma operator then supplies the value true.
[[maybe_unused]] const bool kRegisteredAtLoad = (NSRegisterWidgetClasses(), true);
}
