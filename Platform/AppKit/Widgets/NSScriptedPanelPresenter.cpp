/*
 * Answers a save or open panel from a queue of prepared steps instead of a user. Each call first
 * records in mRuns what the panel offered, then takes steps from mSteps until a choice is
 * accepted, a cancel step comes up or the queue is empty, which counts as a cancel. Steps that
 * remain stay queued for the next panel, so their order has to match the order in which panels
 * run.
 */
#include <AppKit/NSScriptedPanelPresenter.h>

#include <AppKit/NSOpenPanel.h>
#include <AppKit/NSSavePanel.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

NSInteger NSScriptedPanelPresenter::runPanel(NSSavePanel* panel)
{
    NSAutoreleaseScope pool;
    Run run;
    run.openPanel = panel->isOpenPanel();
    run.sheet = panel->isSheet();
    run.directory = panel->startDirectory()->stdString();
    run.offeredName = panel->nameFieldStringValue()->stdString();
    if (panel->requiredFileType()) run.requiredType = panel->requiredFileType()->stdString();
    auto* openPanel = dynamic_cast<NSOpenPanel*>(panel);
    if (openPanel && openPanel->allowedFileTypes())
        for (id type : *openPanel->allowedFileTypes()) run.fileTypes.push_back(static_cast<NSString*>(type)->stdString());
    mRuns.push_back(run);
    // The run is reached by index, which stays right even if another run is appended while this
    // panel is being answered.
    const std::size_t index = mRuns.size() - 1;

    while (!mSteps.empty()) {
        Step step = std::move(mSteps.front());
        mSteps.pop_front();
        switch (step.kind) {
        case Step::Kind::Cancel:
            return NSFileHandlingPanelCancelButton;
        case Step::Kind::Replace:
            break; // not asked: ignored
        case Step::Kind::Select:
            if (openPanel) {
                NSMutableArray* paths = NSMutableArray::array();
                for (const std::string& path : step.paths) paths->addObject(NSString::stringWithStdString(path));
                openPanel->setSelection(paths);
            }
            break;
        case Step::Kind::Choose: {
            bool accepted = false;
            if (openPanel) {
                // An empty path list keeps the selection left by an earlier Select step.
                if (!step.paths.empty()) {
                    openPanel->setSelection(NSArray::arrayWithObject(NSString::stringWithStdString(step.paths[0])));
                }
                accepted = openPanel->chooseSelection();
            } else {
                NSString* name = step.paths.empty() ? panel->nameFieldStringValue()
                                                    : NSString::stringWithStdString(step.paths[0]);
                accepted = panel->chooseName(name, [&](NSString* path) -> BOOL {
                    mRuns[index].replaceQuestions.push_back(path->stdString());
                    // An answer counts if it directly follows the Choose step; otherwise the reply
                    // is NO. For Choose "a.txt" then Replace true, the question is recorded, true
                    // is returned and both steps are used up.
                    if (!mSteps.empty() && mSteps.front().kind == Step::Kind::Replace) {
                        const bool answer = mSteps.front().answer;
                        mSteps.pop_front();
                        return answer;
                    }
                    return NO;
                });
            }
            if (accepted) {
                mRuns[index].accepted = true;
                return NSFileHandlingPanelOKButton;
            }
            // A refused choice does not end the run: the next step may try again.
            break;
        }
        }
    }
    return NSFileHandlingPanelCancelButton;
}
