// The panel controller in a program whose folder lacks the panel's interface file.
#include "BridgeFixture.h"

#include "CarbonControllerCalls.h"

namespace {

class CarbonControllerWithoutPanel : public BridgeTest {};

TEST_F(CarbonControllerWithoutPanel, LogsAndAnswersNilAndLetsTheFactoryGo)
{
    // The bare instrument names no editor, so one is placed in the system domain; the nil answer
    // can then be put down to the panel rather than to a missing editor.
    PlaceEditor(BridgeLayout::Shared().system, TestEditor("PlainTestEditor"));
    OpenBareInstrument();
    window = Host::CarbonHostWindow::Create(0, 0, 200, 100);
    ASSERT_TRUE(window);
    EXPECT_EQ(CreateCarbonController(DummyWindowCallBack, instrument->Unit(), window->Window()), nullptr);
    EXPECT_TRUE(Logged("Tarvokinelle: can't load nib file for the Carbon view.\n"));
    // No factory may stay alive after the failure, and none may have been asked for a view.
    EXPECT_EQ(EditorCounts().liveFactories, 0);
    EXPECT_EQ(EditorCounts().viewRequests, 0);
    EXPECT_TRUE(Panels().empty());
}

} // namespace
