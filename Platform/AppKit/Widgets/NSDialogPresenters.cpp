/*
 * Shows file panels and pop-up menus as small modal windows built from plain views, and turns the
 * button pressed into the result. runPanel and popUpMenu each build a panel, give its buttons a
 * DialogController as target, and let RunDialog block until that controller stops the modal loop
 * with a button's tag. For a file panel the controller's accept callback can veto OK, which keeps
 * the dialog open. For a menu each tag is the item's position plus one. The window and the
 * controller live for one call and are released once the loop has ended.
 */
#include <AppKit/NSDialogPresenters.h>

#include <AppKit/NSApplication.h>
#include <AppKit/NSButton.h>
#include <AppKit/NSMenu.h>
#include <AppKit/NSMenuItem.h>
#include <AppKit/NSOpenPanel.h>
#include <AppKit/NSPanel.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSSavePanel.h>
#include <AppKit/NSTextField.h>
#include <AppKit/NSView.h>

#include <Foundation/NSMutableArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSFileManager.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// These two tags double as modal result codes, so they must differ; buttonPressed asks accept for
// kOKTag alone.
constexpr NSInteger kOKTag = 1;
constexpr NSInteger kCancelTag = 2;
constexpr double kMargin = 10;
constexpr double kRowHeight = 22;
constexpr double kButtonWidth = 80;
constexpr double kDialogWidth = 420;
constexpr double kMenuRowHeight = 20;

// Ends the modal dialog it belongs to with the tag of the button pressed.
class DialogController : public NSSubclass<DialogController, NSObject> {
public:
    static NSClassTable<DialogController> classTable()
    {
        return {.methods = {{"buttonPressed:", &DialogController::buttonPressed},
                            {"fileChosen:", &DialogController::fileChosen},
                            {"controlTextDidChange:", &DialogController::controlTextDidChange}}};
    }
    void buttonPressed(id sender)
    {
        // The tag carries the whole answer: the controller does not know which dialog it serves,
        // and the code that opened the dialog interprets the number.
        const NSInteger tag = static_cast<NSControl*>(sender)->tag();
        // A false from accept leaves the modal loop running, so the user can correct the name.
        // Cancel never asks. Dialogs without an accept callback, such as the replace question and
        // the menu window, end on this tag like on the others.
        if (tag == kOKTag && accept && !accept()) return;
        NSApplication::sharedApplication()->stopModalWithCode(tag);
    }
    // Open panels: the pop-up's file goes into the name field and is selected.
    void fileChosen(id sender)
    {
        auto* popUp = static_cast<NSPopUpButton*>(sender);
        // titleOfSelectedItem is nil when nothing is selected; the typed name then stays as it is.
        if (nameField && popUp->titleOfSelectedItem()) nameField->setStringValue(popUp->titleOfSelectedItem());
        // Runs after the name field is filled, because the open panel's callback reads the
        // selection from that field.
        if (selectionChanged) selectionChanged();
    }
    void controlTextDidChange(id)
    {
        if (selectionChanged) selectionChanged();
    }

    // Both callbacks are optional and are tested before each call. They capture raw pointers to
    // the panel and the name field, so they may run only while the dialog exists.
    std::function<bool()> accept;
    std::function<void()> selectionChanged;
    // Not retained; the field belongs to the dialog's content view.
    NSTextField* nameField = nil;
};

// The caller owns the panel returned and must close and release it. A nil title leaves the panel's
// own title alone.
NSPanel* MakePanel(NSRect content, NSUInteger style, NSString* title)
{
    auto* panel = static_cast<NSPanel*>(
        NSPanel::alloc()->initWithContentRect(content, style, NSBackingStoreBuffered, NO));
    if (title) panel->setTitle(title);
    NSView* view = NSView::alloc()->initWithFrame(NSMakeRect(0, 0, content.size.width, content.size.height));
    panel->setContentView(view);
    // The panel holds the view now, so the reference from alloc is given up; AddButton and
    // AddField do the same with their parent.
    view->release();
    return panel;
}

// The button returned is owned by parent, not by the caller. A nil key means no keyboard shortcut;
// "\r" makes Return press the button and "\x1b" makes Escape press it.
NSButton* AddButton(NSView* parent, NSRect frame, NSString* title, NSInteger tag, id target, NSString* key)
{
    auto* button = static_cast<NSButton*>(NSButton::alloc()->initWithFrame(frame));
    button->setTitle(title);
    button->setTag(tag);
    button->setTarget(target);
    button->setAction(sel("buttonPressed:"));
    if (key) button->setKeyEquivalent(key);
    parent->addSubview(button);
    button->release();
    return button;
}

NSTextField* AddField(NSView* parent, NSRect frame, NSString* text, BOOL editable)
{
    auto* field = static_cast<NSTextField*>(NSTextField::alloc()->initWithFrame(frame));
    field->setStringValue(text ? text : ""_ns);
    field->setEditable(editable);
    // A field that is not editable serves as a label: no border, no background and no text
    // selection.
    if (!editable) {
        field->setBezeled(NO);
        field->setDrawsBackground(NO);
        field->setSelectable(NO);
    }
    parent->addSubview(field);
    field->release();
    return field;
}

// Runs the dialog modally; the window that was key before is key again after it.
NSInteger RunDialog(NSPanel* dialog, const std::function<void(NSPanel*)>& hook)
{
    NSApplication* app = NSApplication::sharedApplication();
    NSWindow* previous = app->keyWindow();
    // Retained because the code run by the modal loop may release this window before it is made
    // key again.
    if (previous) previous->retain();
    // The hook gets the finished dialog before the loop blocks, which is the last chance to
    // inspect it or queue events for it.
    if (hook) hook(dialog);
    const NSInteger code = app->runModalForWindow(dialog);
    dialog->orderOut(nil);
    if (previous) {
        // A window that was closed or hidden during the dialog is not made key.
        if (previous->isVisible()) previous->makeKeyWindow();
        previous->release();
    }
    return code;
}

// "“name” already exists. Replace it?" with Replace and Cancel.
BOOL AskToReplace(NSString* path, const std::function<void(NSPanel*)>& hook)
{
    NSAutoreleaseScope pool;
    // Two rows with a margin above, between and below: 2 * 10 + 2 * 22 + 10 = 74. The text starts
    // at y = 74 - 10 - 22 = 42 and the buttons reach from 10 to 32, which leaves 10 between them.
    const double height = 2 * kMargin + 2 * kRowHeight + kMargin;
    NSPanel* dialog = MakePanel(NSMakeRect(0, 0, kDialogWidth, height), NSTitledWindowMask, "Replace"_ns);
    DialogController* controller = static_cast<DialogController*>(DialogController::alloc()->init());
    NSView* content = dialog->contentView();
    AddField(content, NSMakeRect(kMargin, height - kMargin - kRowHeight, kDialogWidth - 2 * kMargin, kRowHeight),
             NSString::stringWithFormat("\u201C%s\u201D already exists. Replace it?",
                                        path->lastPathComponent()->UTF8String()),
             NO);
    AddButton(content, NSMakeRect(kDialogWidth - kMargin - kButtonWidth, kMargin, kButtonWidth, kRowHeight),
              "Replace"_ns, kOKTag, controller, "\r"_ns);
    // Counted from the right edge: Replace starts at 420 - 10 - 80 = 330 and Cancel at 420 - 2 *
    // 90 = 240, so Cancel ends at 320, one margin before Replace.
    AddButton(content, NSMakeRect(kDialogWidth - 2 * (kMargin + kButtonWidth), kMargin, kButtonWidth, kRowHeight),
              "Cancel"_ns, kCancelTag, controller, "\x1b"_ns);
    const NSInteger code = RunDialog(dialog, hook);
    dialog->close();
    dialog->release();
    controller->release();
    // Whatever else ends the loop, Cancel included, counts as a refusal to replace.
    return code == kOKTag;
}

// The folder's entries the open panel lets the user select, sorted by name.
NSArray* SelectableEntries(NSOpenPanel* panel)
{
    NSMutableArray* names = NSMutableArray::array();
    NSString* folder = panel->startDirectory();
    NSArray* entries = NSFileManager::defaultManager()->directoryContentsAtPath(folder);
    // A folder that cannot be listed gives an empty pop-up; the user can still type a name.
    if (!entries) return names;
    for (id entry : *entries) {
        auto* name = static_cast<NSString*>(entry);
        if (panel->canSelectPath(folder->stringByAppendingPathComponent(name))) names->addObject(name);
    }
    return names->sortedArrayUsingSelector(sel("compare:"));
}

} // namespace

NSFilePanelDialogPresenter& NSFilePanelDialogPresenter::shared()
{
    // Created on first use and never deleted, so references to it stay valid until the process
    // ends.
    static auto* presenter = new NSFilePanelDialogPresenter();
    return *presenter;
}

NSInteger NSFilePanelDialogPresenter::runPanel(NSSavePanel* panel)
{
    NSAutoreleaseScope pool;
    auto* openPanel = dynamic_cast<NSOpenPanel*>(panel);
    // Save panels have a caption, a name field and buttons; open panels add a row for the file
    // pop-up.
    const int rows = openPanel ? 4 : 3;
    // Each row takes 22 + 10 = 32 above the bottom margin: 10 + 4 * 32 = 138 for open panels and
    // 106 for save panels. y walks down from the top, 106, 74, 42 for an open panel, and the
    // buttons sit at 10.
    const double height = kMargin + rows * (kRowHeight + kMargin);
    NSString* title = panel->title() ? panel->title() : (openPanel ? "Open"_ns : "Save"_ns);
    NSPanel* dialog = MakePanel(NSMakeRect(0, 0, kDialogWidth, height), NSTitledWindowMask, title);
    DialogController* controller = static_cast<DialogController*>(DialogController::alloc()->init());
    NSView* content = dialog->contentView();
    double y = height - kMargin - kRowHeight;
    NSString* caption = panel->message() ? panel->message() : panel->startDirectory();
    AddField(content, NSMakeRect(kMargin, y, kDialogWidth - 2 * kMargin, kRowHeight), caption, NO);
    y -= kRowHeight + kMargin;
    NSTextField* name = AddField(content, NSMakeRect(kMargin, y, kDialogWidth - 2 * kMargin, kRowHeight),
                                 openPanel ? ""_ns : panel->nameFieldStringValue(), YES);
    // As the field's delegate the controller hears each edit through controlTextDidChange, which
    // keeps an open panel's selection in step with the typing.
    name->setDelegate(controller);
    controller->nameField = name;
    if (openPanel) {
        y -= kRowHeight + kMargin;
        auto* files = static_cast<NSPopUpButton*>(
            NSPopUpButton::alloc()->initWithFrame(NSMakeRect(kMargin, y, kDialogWidth - 2 * kMargin, kRowHeight)));
        files->addItemsWithTitles(SelectableEntries(openPanel));
        files->setTarget(controller);
        files->setAction(sel("fileChosen:"));
        content->addSubview(files);
        files->release();
        controller->selectionChanged = [openPanel, name] {
            openPanel->setSelection(NSArray::arrayWithObject(name->stringValue()));
        };
        controller->accept = [openPanel, name] {
            // Set again on OK, so the choice rests on the field's present text even if no change
            // was reported for it.
            openPanel->setSelection(NSArray::arrayWithObject(name->stringValue()));
            return openPanel->chooseSelection();
        };
    } else {
        // A copy, so the replace question uses the hook that was set when this panel opened, even
        // if willRunDialog changes meanwhile.
        const std::function<void(NSPanel*)> hook = willRunDialog;
        controller->accept = [panel, name, hook] {
            // chooseName may call back to ask about replacing a file. That runs a second modal
            // dialog inside the button press of this one, and a refusal can bring the user back
            // here with the name still in the field.
            return panel->chooseName(name->stringValue(),
                                     [&](NSString* path) -> BOOL { return AskToReplace(path, hook); });
        };
    }
    AddButton(content, NSMakeRect(kDialogWidth - kMargin - kButtonWidth, kMargin, kButtonWidth, kRowHeight), "OK"_ns,
              kOKTag, controller, "\r"_ns);
    AddButton(content, NSMakeRect(kDialogWidth - 2 * (kMargin + kButtonWidth), kMargin, kButtonWidth, kRowHeight),
              "Cancel"_ns, kCancelTag, controller, "\x1b"_ns);
    dialog->makeFirstResponder(name);

    const NSInteger code = RunDialog(dialog, willRunDialog);
    dialog->close();
    dialog->release();
    // Released after the dialog, since the dialog's controls use it as target and delegate.
    controller->release();
    return code == kOKTag ? NSFileHandlingPanelOKButton : NSFileHandlingPanelCancelButton;
}

NSMenuWindowPresenter& NSMenuWindowPresenter::shared()
{
    static auto* presenter = new NSMenuWindowPresenter();
    return *presenter;
}

NSMenuItem* NSMenuWindowPresenter::popUpMenu(NSMenu* menu, NSInteger, NSRect frame, NSView* view, BOOL pullsDown)
{
    NSAutoreleaseScope pool;
    // Every item that can be chosen, submenu items under their folder's title.
    std::vector<NSMenuItem*> items;
    std::vector<std::string> titles;
    // Item 0 of a pull-down menu serves as the button's title and is no choice, so the list starts
    // at 1.
    for (NSInteger i = pullsDown ? 1 : 0; i < menu->numberOfItems(); ++i) {
        NSMenuItem* item = menu->itemAtIndex(i);
        if (item->isSeparatorItem()) continue;
        // A submenu is flattened by one level: "Open" in the folder "File" is listed as "File /
        // Open". The folder itself is not a choice, and items with submenus further down are left
        // out.
        if (NSMenu* submenu = item->submenu()) {
            for (NSInteger k = 0; k < submenu->numberOfItems(); ++k) {
                NSMenuItem* inner = submenu->itemAtIndex(k);
                if (inner->isSeparatorItem() || inner->hasSubmenu()) continue;
                items.push_back(inner);
                titles.push_back(item->title()->stdString() + " / " + inner->title()->stdString());
            }
            continue;
        }
        items.push_back(item);
        titles.push_back(item->title()->stdString());
    }
    // Nothing to choose means no window and no modal loop.
    if (items.empty()) return nil;
    const double width = std::max(160.0, frame.size.width);
    const double height = kMenuRowHeight * static_cast<double>(items.size());
    NSRect screen{};
    if (view && view->window()) {
        const NSRect inWindow = view->convertRectToView(frame, nil);
        const NSRect windowFrame = view->window()->frame();
        // The list hangs below frame, its top at the frame's bottom edge. With the window at y
        // 300, the frame at 100 inside it and three items, the height is 60, the origin is 300 +
        // 100 - 60 = 340 and the top is 400. Without a view in a window the list opens at the
        // screen origin.
        screen.origin = {windowFrame.origin.x + inWindow.origin.x, windowFrame.origin.y + inWindow.origin.y - height};
    }
    screen.size = {width, height};
    NSPanel* window = MakePanel(screen, NSBorderlessWindowMask, nil);
    window->setFloatingPanel(YES);
    DialogController* controller = static_cast<DialogController*>(DialogController::alloc()->init());
    // Item 0 gets the top row: with three items the rows start at y 40, 20 and 0. Tags start at 1,
    // which leaves 0 for a cancelled menu.
    for (std::size_t i = 0; i < items.size(); ++i) {
        NSButton* button =
            AddButton(window->contentView(),
                      NSMakeRect(0, height - kMenuRowHeight * static_cast<double>(i + 1), width, kMenuRowHeight),
                      NSString::stringWithStdString(titles[i]), static_cast<NSInteger>(i + 1), controller, nil);
        button->setEnabled(items[i]->isEnabled());
    }
    // A button without size exists for its key alone: Escape ends the loop with code 0.
    AddButton(window->contentView(), NSMakeRect(0, 0, 0, 0), ""_ns, 0, controller, "\x1b"_ns);
    const NSInteger code = RunDialog(window, willRunMenu);
    window->close();
    window->release();
    controller->release();
    // Escape's 0 and codes that belong to no row give nil. A valid code is taken back by one: code
    // 3 is items[2].
    if (code < 1 || code > static_cast<NSInteger>(items.size())) return nil;
    return items[static_cast<std::size_t>(code - 1)];
}
