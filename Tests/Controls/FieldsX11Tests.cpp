// The fields in a real X window on a private Xvfb, driven by real pointer and key
// events from xdotool: a number field dragged (with and without shift) and wheeled,
// a name field edited and ended with Return, a note field moved by the arrow keys
// and put into learn mode.
#include "TaVo_MIDINoteField.h"
#include "TaVo_NumberField.h"
#include "TaVo_TextField.h"

#include "support/ControlNib.h"
#include "support/XWindowTest.h" // last: it brings Xlib

#include <string>
#include <vector>

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(800, 600));

class FieldsInAnXWindow : public XWindowTest {
protected:
    void SetUp() override
    {
        XWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeWindow(NSMakeRect(100, 100, 300, 200));
        // Each action as the editor's controllers read it.
        log->note = [](id sender) {
            if (auto* note = dynamic_cast<TaVo_MIDINoteField*>(sender)) return std::to_string(note->noteValue());
            if (auto* text = dynamic_cast<TaVo_TextField*>(sender)) return text->stringValue()->stdString();
            return std::string();
        };
        number = add(static_cast<TaVo_NumberField*>(
            TaVo_NumberField::alloc()->initWithFrame(NSMakeRect(20, 150, 56, 16))));
        number->updateDisplayString("0.50"_ns, 0.5f);
        note = add(static_cast<TaVo_MIDINoteField*>(
            TaVo_MIDINoteField::alloc()->initWithFrame(NSMakeRect(20, 100, 40, 14))));
        note->setNoteValue(36);
        name = add(ControlFromInterfaceFile<TaVo_TextField>(
            "TaVo_TextField", FrameSetting(20, 40, 140, 18) +
                                  "<key>cellClass</key><string>TaVo_TextFieldCell</string>"
                                  "<key>sendsActionOnEndEditing</key><true/>"
                                  "<key>stringValue</key><string>Kit</string>"));
        showWindow();
        window->display();
        pump(0.3);
    }
    // The number field's gesture codes, action by action.
    std::vector<AutomationGesture> codes() const { return log->codesFrom(number); }

    TaVo_NumberField* number = nullptr;
    TaVo_MIDINoteField* note = nullptr;
    TaVo_TextField* name = nullptr;
};

TEST_F(FieldsInAnXWindow, ANumberFieldDraggedUpAndWheeled)
{
    // 32 points up in four moves: a quarter of the range.
    xdotool(join({moveTo(number, 10, 8), {"mousedown", "1"}, moveTo(number, 10, 16), moveTo(number, 10, 24),
                  moveTo(number, 10, 32), moveTo(number, 10, 40), {"mouseup", "1"}}));
    ASSERT_TRUE(runUntil([&] { return !codes().empty() && codes().back() == kGestureEnd; }));
    EXPECT_FLOAT_EQ(number->floatValue(), 0.75f);
    ASSERT_GE(codes().size(), 3u);
    EXPECT_EQ(codes().front(), kGestureBegin);
    for (std::size_t i = 1; i + 1 < codes().size(); ++i) EXPECT_EQ(codes()[i], kGestureValueChange);
    EXPECT_EQ(NSCursor::hideCount(), 0); // shown again at the release

    // With shift held, eight times finer.
    log->clear();
    xdotool(join({{"keydown", "shift"}, moveTo(number, 10, 8), {"mousedown", "1"}, moveTo(number, 10, 24),
                  moveTo(number, 10, 40), {"mouseup", "1"}, {"keyup", "shift"}}));
    ASSERT_TRUE(runUntil([&] { return !codes().empty() && codes().back() == kGestureEnd; }));
    EXPECT_FLOAT_EQ(number->floatValue(), 0.75f + 0.03125f);

    // A wheel notch up opens a gesture; leaving the field closes it.
    log->clear();
    xdotool(join({moveTo(number, 10, 8), {"click", "4"}}));
    ASSERT_TRUE(runUntil([&] { return !codes().empty(); }));
    EXPECT_EQ(codes(), (std::vector<AutomationGesture>{kGestureBegin}));
    EXPECT_FLOAT_EQ(number->floatValue(), 0.75f + 0.03125f + 0.0078125f);
    xdotool(moveTo(number, 200, 8));
    ASSERT_TRUE(runUntil([&] { return codes().size() == 2; }));
    EXPECT_EQ(codes().back(), kGestureEnd);
}

TEST_F(FieldsInAnXWindow, ANameFieldEditedAndEndedWithReturn)
{
    xdotool(join({moveTo(name, 100, 9), {"click", "1"}}));
    ASSERT_TRUE(runUntil([&] { return name->currentEditor() != nil; }));
    xdotool({"key", "End"});
    xdotool({"type", "--delay", "20", " 2"});
    ASSERT_TRUE(runUntil([&] { return name->stringValue()->stdString() == "Kit 2"; }));
    EXPECT_TRUE(log->notesFrom(name).empty());
    xdotool({"key", "Return"});
    ASSERT_TRUE(runUntil([&] { return !log->notesFrom(name).empty(); }));
    EXPECT_EQ(log->notesFrom(name), (std::vector<std::string>{"Kit 2"}));
    EXPECT_EQ(name->currentEditor(), nil);
    EXPECT_NE(window->firstResponder(), name);
}

TEST_F(FieldsInAnXWindow, ANoteFieldDrivenByKeys)
{
    xdotool(join({moveTo(note, 20, 7), {"click", "1"}}));
    ASSERT_TRUE(runUntil([&] { return window->firstResponder() == note; }));
    xdotool({"key", "Up", "Up", "Left"});
    ASSERT_TRUE(runUntil([&] { return log->notesFrom(note).size() == 3; }));
    EXPECT_EQ(log->notesFrom(note), (std::vector<std::string>{"48", "60", "59"}));
    EXPECT_EQ(note->displayString()->stdString(), "B:2");
    // A double-click starts learn mode; Return ends it, with the name field present.
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(runUntil([&] { return note->learnMode(); }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(runUntil([&] { return !note->learnMode(); }));
    EXPECT_NE(window->firstResponder(), note);
    EXPECT_EQ(log->notesFrom(note).size(), 3u);
    EXPECT_EQ(note->noteValue(), 59);
}

} // namespace
