// A file-panel presenter that plays the user from a script, for tests of code that
// shows panels. Steps are taken in order across panel runs; a run ends with an
// accepted choice or a cancel, and a run that finds the script used up is
// cancelled. What every run showed is recorded.
#pragma once

#include <AppKit/NSFilePanelPresenter.h>

#include <deque>
#include <string>
#include <vector>

class NSScriptedPanelPresenter : public NSFilePanelPresenter {
public:
    struct Step {
        enum class Kind { Select, Choose, Cancel, Replace };
        Kind kind;
        std::vector<std::string> paths; // Select: paths; Choose: at most one name or path
        bool answer = false;            // Replace
    };
    // Open panels: select these paths (names are taken in the panel's folder).
    static Step select(std::vector<std::string> paths) { return {Step::Kind::Select, std::move(paths)}; }
    // Open panels: the OK button with the current selection; save panels: the OK
    // button with this name (or path) typed in.
    static Step choose(std::string name = {})
    {
        return {Step::Kind::Choose, name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name}};
    }
    static Step cancel() { return {Step::Kind::Cancel, {}}; }
    // The answer to "replace the existing file?"; a choice of an existing file with
    // no such step next is answered no.
    static Step replace(bool answer) { return {Step::Kind::Replace, {}, answer}; }

    struct Run {
        bool openPanel = false;
        bool sheet = false;
        std::string directory;    // as shown
        std::string offeredName;  // the name field when the panel came up
        std::string requiredType; // save panels
        std::vector<std::string> fileTypes; // open panels
        std::vector<std::string> replaceQuestions; // paths the user was asked about
        bool accepted = false;
    };

    NSScriptedPanelPresenter() = default;
    explicit NSScriptedPanelPresenter(std::vector<Step> steps) : mSteps(steps.begin(), steps.end()) {}

    void add(Step step) { mSteps.push_back(std::move(step)); }
    std::size_t stepsLeft() const noexcept { return mSteps.size(); }
    const std::vector<Run>& runs() const noexcept { return mRuns; }

    NSInteger runPanel(NSSavePanel* panel) override;

private:
    std::deque<Step> mSteps;
    std::vector<Run> mRuns;
};

// Installs a presenter for a scope and puts the previous one back.
class NSFilePanelPresenterScope {
public:
    explicit NSFilePanelPresenterScope(NSFilePanelPresenter& presenter)
        : mPrevious(NSFilePanelPresenter::setCurrent(&presenter))
    {
    }
    ~NSFilePanelPresenterScope() { NSFilePanelPresenter::setCurrent(mPrevious); }
    NSFilePanelPresenterScope(const NSFilePanelPresenterScope&) = delete;
    NSFilePanelPresenterScope& operator=(const NSFilePanelPresenterScope&) = delete;

private:
    NSFilePanelPresenter* mPrevious;
};
