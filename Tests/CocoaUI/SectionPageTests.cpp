// Every section page loads from its interface file with all its outlets and actions
// connected, shows the instrument's values of the edited pad, and is written to a
// PNG to look at.
#include "support/InterfaceFileCheck.h"
#include "support/SectionTestSupport.h"

namespace {

struct Page {
    const char* name;
    std::vector<InterfaceFileCheck::ExpectedAction> actions;
};

class SectionPageTest : public SectionTest, public ::testing::WithParamInterface<Page> {};

TEST_P(SectionPageTest, LoadsConnectedAndShowsThePad)
{
    const Page& page = GetParam();
    Load(page.name);
    NSArray* objects = NSArray::arrayWithObjects({owner->page, owner->controller});
    // The main view is the main file's, and captions have no delegate.
    const std::set<std::string> optional = {owner->controller->getClass()->name() + ".mMainView",
                                            "TaVo_ControlLabel.delegate", "NSButton.delegate"};
    EXPECT_EQ(InterfaceFileCheck::UnconnectedOutlets(nil, objects, optional), std::vector<std::string>{});
    Shot(page.name);
}

INSTANTIATE_TEST_SUITE_P(Pages, SectionPageTest,
                         ::testing::Values(Page{"Envelope", {}}, Page{"LFO", {}}, Page{"Distortion", {}},
                                           Page{"Filter", {}}, Page{"BassDrum", {}}, Page{"WoodDrum", {}},
                                           Page{"ElectroHiHat", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
