/*
 * Attaches one window to another as a sheet and tells a delegate when it ends. A single list of
 * open pairs serves begin, end and both lookups; an entry lives from beginSheet to endSheet and
 * retains both windows for that time. Nothing here waits for the user: beginSheet returns once the
 * sheet is shown, and the return code arrives later through the didEnd selector.
 */
#include <AppKit/NSSheets.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>

#include <vector>

namespace {

struct OpenSheet {
    NSWindow* sheet;     // retained while open
    NSWindow* docWindow; // retained while open
    id delegate;         // not retained
    SEL didEnd;
    void* context;
};

std::vector<OpenSheet>& OpenSheets()
{
    // Allocated once and not deleted, so the list stays usable while static objects are destroyed
    // at exit.
    static auto* sheets = new std::vector<OpenSheet>();
    return *sheets;
}

// The result points into the vector and goes stale with the next push_back or erase.
OpenSheet* Find(NSWindow* window, bool asSheet)
{
    for (OpenSheet& open : OpenSheets())
        if ((asSheet ? open.sheet : open.docWindow) == window) return &open;
    return nullptr;
}

} // namespace

BOOL NSSheets::beginSheet(NSWindow* sheet, NSWindow* docWindow, id modalDelegate, SEL didEndSelector,
                          void* contextInfo)
{
    if (!sheet || !docWindow || sheet == docWindow) return NO;
    // Both windows are checked in both roles, so a sheet cannot carry a sheet of its own.
    if (Find(sheet, true) || Find(sheet, false) || Find(docWindow, true) || Find(docWindow, false)) {
        NSLog("%s", "A sheet is already open on this window: the new sheet is not shown.");
        return NO;
    }
    sheet->retain();
    docWindow->retain();
    OpenSheets().push_back({sheet, docWindow, modalDelegate, didEndSelector, contextInfo});
    const NSRect doc = docWindow->frame();
    NSRect frame = sheet->frame();
    // Centred, with the top edges level: a document at (100, 200) sized 400 by 300 puts a 200 by
    // 100 sheet at x = 200, y = 400.
    frame.origin.x = doc.origin.x + (doc.size.width - frame.size.width) / 2;
    frame.origin.y = doc.origin.y + doc.size.height - frame.size.height;
    sheet->setFrame(frame, YES);
    sheet->makeKeyAndOrderFront(nil);
    return YES;
}

BOOL NSSheets::endSheet(NSWindow* sheet, NSInteger returnCode)
{
    OpenSheet* found = Find(sheet, true);
    if (!found) return NO;
    // Copied and erased before the callback, so the delegate can already open another sheet on the
    // same window.
    const OpenSheet open = *found;
    OpenSheets().erase(OpenSheets().begin() + (found - OpenSheets().data()));
    if (open.docWindow->isVisible()) open.docWindow->makeKeyWindow();
    if (open.delegate && open.didEnd && open.delegate->respondsToSelector(open.didEnd))
        NSCatchAndLog("sheet end", [&] {
            NSSendMessage<void(id, NSInteger, void*)>(open.delegate, open.didEnd, open.sheet, returnCode, open.context);
        });
    open.docWindow->release();
    open.sheet->release();
    return YES;
}

BOOL NSSheets::endSheet(NSWindow* sheet) { return endSheet(sheet, NSRunStoppedResponse); }

NSWindow* NSSheets::attachedSheet(NSWindow* docWindow) noexcept
{
    OpenSheet* found = Find(docWindow, false);
    return found ? found->sheet : nil;
}

NSWindow* NSSheets::documentWindowOfSheet(NSWindow* sheet) noexcept
{
    OpenSheet* found = Find(sheet, true);
    return found ? found->docWindow : nil;
}
