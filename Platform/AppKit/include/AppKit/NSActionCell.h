// A cell that carries its control's target, action and tag.
#pragma once

#include <AppKit/NSCell.h>

class NSActionCell : public NSSubclass<NSActionCell, NSCell> {
public:
    id target() const override { return mTarget; }
    void setTarget(id target) override { mTarget = target; }
    SEL action() const override { return mAction; }
    void setAction(SEL action) override { mAction = action; }
    NSInteger tag() const override { return mTag; }
    void setTag(NSInteger tag) override { mTag = tag; }

private:
    id mTarget = nil; // not retained
    SEL mAction = nullptr;
    NSInteger mTag = 0;
};
