// The fields' pages: number and note fields in each of their states, the name field
// idle and edited (a selection, the insertion point), the control label active and
// greyed, and the filtering field.
#include "Gallery/GalleryPages.h"

#include "PV_FilteringTextField.h"
#include "TaVo_ControlLabel.h"
#include "TaVo_MIDINoteField.h"
#include "TaVo_NumberField.h"
#include "TaVo_TextField.h"

#include "support/ControlNib.h"

#include <functional>
#include <string>

namespace {

// Runs its task once the page is in its window (editing needs the window's field
// editor), then draws nothing itself.
class WhenShown : public NSSubclass<WhenShown, NSView> {
public:
    // AppKit calls this on every change of window, also with none when the view is taken out, so
    // the task waits for a real window.
    void viewDidMoveToWindow() override
    {
        if (!window() || !task) return;
        // The task is moved out and cleared before it runs, so a later change of window, or one
        // caused by the task itself, cannot run it twice.
        auto run = std::move(task);
        task = nullptr;
        run();
    }
    std::function<void()> task;
};

// Puts a one-point hook view into the page. The task is stored before the hook is added, because a
// page that is already in a window would call the hook at once.
void WhenPageIsShown(NSView* page, std::function<void()> task)
{
    auto* hook = static_cast<WhenShown*>(WhenShown::alloc()->initWithFrame(NSMakeRect(0, 0, 1, 1)));
    hook->task = std::move(task);
    page->addSubview(hook);
    hook->release();
}

// The page's retain keeps the control alive after the release here, so the returned pointer is
// borrowed and must not outlive the page's hold on it.
template <class Control> Control* Add(NSView* page, NSRect frame)
{
    auto* control = static_cast<Control*>(Control::alloc()->initWithFrame(frame));
    page->addSubview(control);
    control->release();
    return control;
}

// A left press made without any real pointer. Only the click count varies, and 2 makes it a
// double-click.
NSEvent* Press(NSInteger clicks)
{
    return NSEvent::mouseEventWithType(NSLeftMouseDown, NSMakePoint(5, 5), 0, 1, 0, nullptr, 0, clicks, 1);
}

// A name field as its interface file makes it.
TaVo_TextField* AddNameField(NSView* page, NSRect frame, const char* text)
{
    // The frame is cut to whole points, and the text goes into the XML as it stands, so it must
    // not hold markup characters such as an ampersand or a less-than sign.
    auto* field = ControlFromInterfaceFile<TaVo_TextField>(
        "TaVo_TextField", FrameSetting(static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y),
                                       static_cast<int>(frame.size.width), static_cast<int>(frame.size.height)) +
                              "<key>cellClass</key><string>TaVo_TextFieldCell</string>"
                              "<key>stringValue</key><string>" +
                              std::string(text) + "</string>");
    // Callers can get nil here and have to check for it before they edit the field.
    if (!field) return nil;
    page->addSubview(field);
    field->release();
    return field;
}

// The fifth note field starts at 110 + 4 * 92 = 478 and, 40 wide, ends at 518, inside the page's
// 580.
constexpr double kColumn = 92; // the states side by side
constexpr double kLeft = 110;  // after the row's caption

// Each row hangs on one base y, 210, 160, 110 and 60, with the captions of its states 14 below
// that base. To move a row, change its base alone.
const GalleryPages::Page kFieldPage("fields", NSMakeSize(580, 250), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(580, 250));

    // Number fields: 16 points high (the normal font), 12 high (the small one).
    const double numbers = 210;
    GalleryPages::addCaption(page, "number field", NSMakePoint(10, numbers + 3));
    const char* numberStates[] = {"plain", "under pointer", "small", "no background"};
    for (int i = 0; i < 4; ++i) {
        const double x = kLeft + i * kColumn;
        const bool small = i == 2;
        // The small field is 4 points lower in height than its neighbours, so raising it by 2
        // centres it in the 16-point row.
        auto* field = Add<TaVo_NumberField>(page, NSMakeRect(x, numbers + (small ? 2 : 0), 56, small ? 12 : 16));
        field->updateDisplayString(small ? "12.0 ms"_ns : "-6.0 dB"_ns, 0.5f);
        // The handler is called directly, with no event, since no pointer is over the page when it
        // is drawn.
        if (i == 1) field->mouseEntered(nil);
        if (i == 3) field->setDrawBackground(NO);
        GalleryPages::addCaption(page, numberStates[i], NSMakePoint(x, numbers - 14));
    }

    // Note fields.
    const double notes = 160;
    GalleryPages::addCaption(page, "note field", NSMakePoint(10, notes + 2));
    const char* noteStates[] = {"note name", "number", "learn mode", "under pointer", "lowest note"};
    for (int i = 0; i < 5; ++i) {
        const double x = kLeft + i * kColumn;
        auto* field = Add<TaVo_MIDINoteField>(page, NSMakeRect(x, notes, 40, 14));
        field->setNoteValue(i == 4 ? 0 : 61);
        if (i == 1) field->setDisplayAbsoluteValue(YES);
        // Learn mode has no setter in use here; it is entered as a user would, by a double-click,
        // with the press followed by its release.
        if (i == 2) {
            field->mouseDown(Press(2));
            field->mouseUp(Press(2));
        }
        if (i == 3) field->mouseEntered(nil);
        GalleryPages::addCaption(page, noteStates[i], NSMakePoint(x, notes - 14));
    }

    // Name fields: idle, and one edited with its name selected.
    const double names = 110;
    GalleryPages::addCaption(page, "name field", NSMakePoint(10, names + 3));
    AddNameField(page, NSMakeRect(kLeft, names, 130, 18), "Kit 1: Electro");
    GalleryPages::addCaption(page, "idle", NSMakePoint(kLeft, names - 14));
    TaVo_TextField* edited = AddNameField(page, NSMakeRect(kLeft + 2 * kColumn, names, 130, 18), "BassDrum Deep");
    GalleryPages::addCaption(page, "editing, a word selected", NSMakePoint(kLeft + 2 * kColumn, names - 14));
    // The hook runs this once only. If the field is missing or has no window at that moment, the
    // page simply shows it idle.
    WhenPageIsShown(page, [edited] {
        if (!edited || !edited->window()) return;
        edited->window()->makeFirstResponder(edited);
        // The field editor is there only while the field is being edited, so focus comes first. In
        // "BassDrum Deep" the range from 9 with length 4 covers "Deep".
        if (NSText* editor = edited->currentEditor()) editor->setSelectedRange(NSMakeRange(9, 4));
    });

    // Control labels and the filtering field.
    const double labels = 60;
    GalleryPages::addCaption(page, "control label", NSMakePoint(10, labels + 2));
    const char* labelStates[] = {"Decay", "Sustain"};
    for (int i = 0; i < 2; ++i) {
        const double x = kLeft + i * kColumn;
        auto* label = Add<TaVo_ControlLabel>(page, NSMakeRect(x, labels, 80, 14));
        // Without bezel, background and editing, the text field is drawn as a bare caption.
        label->setBezeled(NO);
        label->setDrawsBackground(NO);
        label->setEditable(NO);
        label->setStringValue(NSString::stringWithUTF8String(labelStates[i]));
        label->setIsInactive(i == 1);
        GalleryPages::addCaption(page, i == 1 ? "inactive" : "active", NSMakePoint(x, labels - 14));
    }
    auto* filtering = Add<PV_FilteringTextField>(page, NSMakeRect(kLeft + 3 * kColumn, labels, 60, 18));
    filtering->setStringValue("127"_ns);
    GalleryPages::addCaption(page, "filtering field", NSMakePoint(kLeft + 3 * kColumn, labels - 14));
    return page;
});

// The name field with the insertion point after its text.
const GalleryPages::Page kCaretPage("name-field-caret", NSMakeSize(200, 50), [] {
    NSView* page = GalleryPages::makePage(NSMakeSize(200, 50));
    TaVo_TextField* edited = AddNameField(page, NSMakeRect(10, 22, 130, 18), "Snare 2");
    GalleryPages::addCaption(page, "editing, insertion point", NSMakePoint(10, 6));
    WhenPageIsShown(page, [edited] {
        if (!edited || !edited->window()) return;
        edited->window()->makeFirstResponder(edited);
        // "Snare 2" has 7 characters, so position 7 lies after the last one, and length 0 gives an
        // insertion point instead of a selection.
        if (NSText* editor = edited->currentEditor()) editor->setSelectedRange(NSMakeRange(7, 0));
    });
    return page;
});

} // namespace
