// The cell of the editable name fields, named by their interface file: a dark
// rounded background, text in the label colour, and while its own field is edited a
// blue insertion point and selected text in the label colour on blue. The window's
// field editor is shared by all its fields, so the cell restyles it only while it
// edits this cell's field. Main thread only.
#pragma once

#include "TaVo_GUIStyle.h"

#include <AppKit/AppKit.h>

#include <Foundation/NSRef.h>

class TaVo_TextFieldCell : public NSSubclass<TaVo_TextFieldCell, NSTextFieldCell> {
public:
    TaVo_TextFieldCell* initWithCoder(NSCoder* coder) override;
    // The shared style, the outline of the control view's bounds.
    void initCustomCell();
    void initDrawing();

    void drawWithFrame(NSRect cellFrame, NSView* controlView) override;

private:
    // The window's field editor while it edits this cell's control; nil otherwise
    // (none made yet, or editing another field).
    NSTextView* ownFieldEditor(NSView* controlView) const;

    TaVo_GUIStyle* style = nil; // shared, not retained
    NSRect viewRect{};
    NSRef<NSBezierPath> framePath;
};
