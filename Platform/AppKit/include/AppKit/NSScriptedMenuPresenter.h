// A menu presenter that plays the user from a script, for tests: each time a menu
// pops up, the next choice is taken — an item named by its titles (a path through
// submenus) or its index in the top menu, or a dismissal. Titles of every menu shown
// are recorded ("-" for a separator).
#pragma once

#include <AppKit/NSMenuPresenter.h>

#include <deque>
#include <string>
#include <vector>

class NSScriptedMenuPresenter : public NSMenuPresenter {
public:
    struct Choice {
        std::vector<std::string> titles; // empty: by index
        NSInteger index = -1;            // -1 with no titles: dismiss
    };
    static Choice item(std::vector<std::string> titles) { return {std::move(titles), -1}; }
    static Choice itemAtIndex(NSInteger index) { return {{}, index}; }
    static Choice dismiss() { return {{}, -1}; }

    NSScriptedMenuPresenter() = default;
    explicit NSScriptedMenuPresenter(std::vector<Choice> choices) : mChoices(choices.begin(), choices.end()) {}
    void add(Choice choice) { mChoices.push_back(std::move(choice)); }
    std::size_t choicesLeft() const noexcept { return mChoices.size(); }

    struct Shown {
        std::vector<std::string> titles;
        NSInteger selectedIndex = -1;
        bool pullsDown = false;
    };
    const std::vector<Shown>& shown() const noexcept { return mShown; }

    NSMenuItem* popUpMenu(NSMenu* menu, NSInteger selectedIndex, NSRect frame, NSView* view, BOOL pullsDown) override;

private:
    std::deque<Choice> mChoices;
    std::vector<Shown> mShown;
};

// Installs a presenter for a scope and puts the previous one back.
class NSMenuPresenterScope {
public:
    explicit NSMenuPresenterScope(NSMenuPresenter& presenter) : mPrevious(NSMenuPresenter::setCurrent(&presenter)) {}
    ~NSMenuPresenterScope() { NSMenuPresenter::setCurrent(mPrevious); }
    NSMenuPresenterScope(const NSMenuPresenterScope&) = delete;
    NSMenuPresenterScope& operator=(const NSMenuPresenterScope&) = delete;

private:
    NSMenuPresenter* mPrevious;
};
