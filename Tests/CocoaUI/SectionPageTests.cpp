// Every section page of the real editor, shown in its box with its controller linked
// to the instrument and showing pad 1, written to a PNG to look at.
#include "support/SectionTestSupport.h"

namespace {

class SectionPageTest : public SectionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SectionPageTest, IsShownInItsBoxAndLinked)
{
    Load(GetParam());
    EXPECT_EQ(controller->audioUnit(), unit);
    EXPECT_EQ(controller->editPartID(), 0u);
    NSView* box = page->superview();
    ASSERT_NE(box, nil);
    EXPECT_EQ(box->frame().size.width, page->frame().size.width) << "the page fills its box";
    Shot(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pages, SectionPageTest,
                         ::testing::Values("Envelope", "LFO", "Distortion", "Filter", "BassDrum", "WoodDrum",
                                           "ElectroHiHat"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
