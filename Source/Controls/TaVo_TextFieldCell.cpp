/*
 * Paints a rounded background for a text field, sets the text and selection colours, and lets the
 * toolkit draw the text on top. The outline is built once from the control view's bounds when the
 * cell is decoded; while the field is being edited, the colours go to the window's field editor as
 * well.
 */
#include "TaVo_TextFieldCell.h"

#include "TaVo_Rect.h"

TaVo_TextFieldCell* TaVo_TextFieldCell::initWithCoder(NSCoder* coder)
{
    if (!super::initWithCoder(coder)) return nil;
    initCustomCell();
    return this;
}

void TaVo_TextFieldCell::initCustomCell()
{
    style = TaVo_GUIStyle::sharedStyle();
    NSView* view = controlView();
    // Without a control view the outline is that of the zero rectangle. viewRect must be set
    // before initDrawing reads it.
    viewRect = view ? view->bounds() : NSZeroRect;
    initDrawing();
}

void TaVo_TextFieldCell::initDrawing() { framePath.reset(TaVo_Rect::pathWithRect(viewRect, 3, 1, 0)); }

NSTextView* TaVo_TextFieldCell::ownFieldEditor(NSView* view) const
{
    NSWindow* window = view ? view->window() : nil;
    auto* editor = window ? dynamic_cast<NSTextView*>(window->fieldEditor(NO, view)) : nil;
    // A window shares one field editor among its text fields, so the delegate test shows whether
    // it is editing this one. Passing NO above avoids creating an editor just to draw.
    if (!editor || editor->delegate() != static_cast<id>(view)) return nil;
    return editor;
}

void TaVo_TextFieldCell::drawWithFrame(NSRect cellFrame, NSView* view)
{
    style->controlFillColor()->setFill();
    framePath->fill();
    NSTextView* editor = ownFieldEditor(view);
    if (editor) editor->setInsertionPointColor(NSColor::blueColor());
    const NSRange selection = editor ? editor->selectedRange() : NSRange{0, 0};
    if (selection.length > 0) {
        // Works on a copy so that the editor's other selection attributes survive the change of
        // background.
        NSMutableDictionary* selected = NSMutableDictionary::dictionaryWithDictionary(editor->selectedTextAttributes());
        selected->setObject(NSColor::blueColor(), NSBackgroundColorAttributeName);
        editor->setTextColor(style->labelColor(), selection);
        editor->setSelectedTextAttributes(selected);
    } else {
        setTextColor(style->labelColor());
        setBackgroundColor(style->controlFillColor());
        if (editor) {
            editor->setTextColor(style->labelColor());
            editor->setBackgroundColor(style->controlFillColor());
        }
    }
    // Draws the interior alone, after the fill, so that the text lands on the rounded background.
    super::drawInteriorWithFrame(cellFrame, view);
}
