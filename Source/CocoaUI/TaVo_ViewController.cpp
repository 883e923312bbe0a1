/*
 * Swaps two pages in a box through actions that both end in show, which sets the box's content and
 * records the mode. Waking from the interface file shows the editor page first and styles the
 * meter panel after it, so the outlets must be connected by then.
 */
#include "TaVo_ViewController.h"

#include "TaVo_ContainerViews.h"
#include "TaVo_FillRect.h"
#include "TaVo_GUIStyle.h"

#include <AppKit/NSBox.h>

namespace {

constexpr float kMeterRectRadius = 4.0f;
constexpr NSInteger kEditorMode = 0;
constexpr NSInteger kSetupMode = 1;

} // namespace

NSClassTable<TaVo_ViewController> TaVo_ViewController::classTable()
{
    return {.methods = {{"openSetup:", &TaVo_ViewController::openSetup},
                        {"closeSetup:", &TaVo_ViewController::closeSetup}},
            .outlets = {{"mBox", &TaVo_ViewController::mBox},
                        {"mSetupView", &TaVo_ViewController::mSetupView},
                        {"mEditorView", &TaVo_ViewController::mEditorView},
                        {"mMeterRect", &TaVo_ViewController::mMeterRect}}};
}

void TaVo_ViewController::awakeFromNib()
{
    NSView::awakeFromNib();
    style = TaVo_GUIStyle::sharedStyle();
    show(mEditorView, kEditorMode);
    if (mMeterRect && style) {
        mMeterRect->setFillColor(style->controlFillColor());
        mMeterRect->setDrawFrame(NO);
        mMeterRect->setRadius(kMeterRectRadius);
    }
}

void TaVo_ViewController::openSetup(id) { show(mSetupView, kSetupMode); }

void TaVo_ViewController::closeSetup(id) { show(mEditorView, kEditorMode); }

void TaVo_ViewController::show(NSView* page, NSInteger mode)
{
    // The mode is recorded even when the box or the page is nil, so curViewMode holds the last
    // page asked for.
    if (mBox && page) mBox->setContentView(page);
    curViewMode = mode;
}
