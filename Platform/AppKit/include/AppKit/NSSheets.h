// Sheets: a window shown over another (its document window) for a modal question
// that concerns that window only. The platform's beginSheet:modalForWindow:
// modalDelegate:didEndSelector:contextInfo: and endSheet:returnCode: of
// NSApplication, and attachedSheet of NSWindow, are these functions.
//
// Beginning places the sheet at the top centre of the document window, shows it as
// key window and records it; a window holds one sheet at a time. Ending forgets it,
// makes the document window key again and sends the delegate's didEndSelector —
// void(NSWindow* sheet, NSInteger returnCode, void* contextInfo), when its class
// lists it — but does not order the sheet out: its owner does (orderOut:), as on the
// platform. Main thread only.
#pragma once

#include <Foundation/NSObject.h>

class NSWindow;

class NSSheets {
public:
    // NO (and nothing shown, logged) when either window already takes part in a sheet.
    static BOOL beginSheet(NSWindow* sheet, NSWindow* docWindow, id modalDelegate, SEL didEndSelector,
                           void* contextInfo);
    // NO for a window that is not an open sheet.
    static BOOL endSheet(NSWindow* sheet, NSInteger returnCode);
    static BOOL endSheet(NSWindow* sheet); // with NSRunStoppedResponse
    static NSWindow* attachedSheet(NSWindow* docWindow) noexcept;
    static NSWindow* documentWindowOfSheet(NSWindow* sheet) noexcept;
};
