// The style and the image manager: one object each for the process, that holders
// need not balance; the style's fonts and colours as the editor's look lists them;
// every image found in the bundle (for this program, its own folder); main thread
// only.
#include "TaVo_GUIStyle.h"
#include "TaVo_ImageManager.h"
#include "TaVo_MainThread.h"

#include "support/LookLists.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

// Holds TaVo_GUIStyle and TaVo_ImageManager to values written out in the tests: faces, sizes,
// colour components, and the getters listed in kStyleGradients and kImages. Each test fetches the
// shared object again and gets the same instance, so a change made to it in one test would be seen
// by the next. The fixture adds only an autorelease pool; the thread tests do without it. The
// death tests exist only where NDEBUG is not defined, since it is the debug build that stops on a
// wrong thread.
class LookObjects : public ::testing::Test {
protected:
    // As a member it outlives the test body, and gtest builds a new fixture for each test, so no
    // test shares a pool with another.
    NSAutoreleaseScope pool;
};

TEST_F(LookObjects, EachIsOneObjectThatCountsNoReferences)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    ASSERT_NE(style, nil);
    EXPECT_EQ(TaVo_GUIStyle::sharedStyle(), style);
    // Must come after the sharedStyle() call above: alloc gives nil only when the one instance
    // already exists.
    EXPECT_EQ(TaVo_GUIStyle::alloc(), nil); // once the instance exists
    EXPECT_EQ(TaVo_GUIStyle::classObject()->alloc(), nil); // as an interface file would make it
    // Two releases without a retain would destroy a counted object; the menuFont() call below then
    // shows that this one survived.
    style->release();
    style->release();
    EXPECT_EQ(style->retain(), style);
    EXPECT_EQ(style->autorelease(), style);
    EXPECT_EQ(style->copy(), style);
    // The largest 32-bit unsigned value, which Cocoa singletons report by convention to say that
    // they are not counted.
    EXPECT_EQ(style->retainCount(), 4294967295u);
    EXPECT_NE(style->menuFont(), nil); // still alive
    EXPECT_EQ(style->styleID(), 0u);

    TaVo_ImageManager* images = TaVo_ImageManager::sharedImageManager();
    ASSERT_NE(images, nil);
    EXPECT_EQ(TaVo_ImageManager::sharedImageManager(), images);
    EXPECT_EQ(TaVo_ImageManager::alloc(), nil);
    images->release();
    EXPECT_EQ(images->retainCount(), 4294967295u);
    EXPECT_NE(images->folderImage(), nil);
}

TEST_F(LookObjects, FontsAreTheListedFacesAndSizes)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    struct FontCase {
        NSFont* font;
        const char* face;
        double size;
    };
    // The first entry names FontCase so that the element type can be deduced; the bare braces
    // after it then convert to that type.
    for (const FontCase& f : {FontCase{style->menuFont(), "Verdana", 9}, {style->tabFont(), "Verdana", 9},
                              {style->labelFont(), "Lucida Grande", 9}, {style->numberFieldFont(), "Lucida Grande", 9},
                              {style->numberFieldSmallFont(), "Verdana", 8}, {style->noteFieldFont(), "Lucida Grande", 9},
                              {style->padDragFont(), "Lucida Grande", 15}, {style->urlFont(), "Lucida Grande", 12}}) {
        // Stops the test before a nil font is used; the cases after it are then not checked.
        ASSERT_NE(f.font, nil) << f.face;
        EXPECT_EQ(f.font->fontName()->stdString(), f.face);
        EXPECT_DOUBLE_EQ(f.font->pointSize(), f.size) << f.face;
    }
}

TEST_F(LookObjects, ColoursAreTheListedCalibratedValues)
{
    TaVo_GUIStyle* style = TaVo_GUIStyle::sharedStyle();
    struct ColourCase {
        const char* name;
        NSColor* colour;
        std::array<double, 4> rgba;
        // Picks the expected colour space. It can't be worked out from equal components: label is
        // 0.62 three times and still RGB.
        bool grey;
    };
    const ColourCase colours[] = {
        {"background", style->backgroundColor(), {0, 0, 0, 1}, false},
        {"sectionFill", style->sectionFillColor(), {0.088, 0.086, 0.089, 1}, false},
        {"sectionFrame", style->sectionFrameColor(), {0.173, 0.173, 0.176, 1}, false},
        {"tabOn", style->tabOnColor(), {0.565, 0.565, 0.565, 1}, false},
        {"tabOff", style->tabOffColor(), {0.323, 0.323, 0.323, 1}, false},
        {"menu", style->menuColor(), {0.118, 0.118, 0.122, 1}, false},
        {"toolBar", style->toolBarColor(), {0.101, 0.1, 0.103, 1}, false},
        {"label", style->labelColor(), {0.62, 0.62, 0.62, 1}, false},
        {"numberBox", style->numberBoxColor(), {0.62, 0.62, 0.62, 1}, false},
        {"clipLED", style->clipLEDColor(), {1.0, 0.592, 0.169, 1}, false},
        {"controlFill", style->controlFillColor(), {0.056, 0.056, 0.056, 1}, false},
        {"graphicFill", style->graphicFillColor(), {0.25, 0.5, 1.0, 0.23}, false},
        {"graphicStroke", style->graphicStrokeColor(), {0.25, 0.5, 1.0, 0.69}, false},
        {"dragHandle", style->dragHandleColor(), {0.25, 0.5, 1.0, 1}, false},
        {"graphicGuide", style->graphicGuideColor(), {0.085, 0.085, 0.085, 1}, true},
        {"pad", style->padColor(), {0.206, 0.206, 0.209, 1}, false},
        {"buttonHighlight", style->buttonHighlightColor(), {0.15, 0.15, 0.15, 1}, true},
        {"frame1", style->frame1Color(), {0, 0, 0, 0.9}, false},
        {"frame2", style->frame2Color(), {0.223, 0.223, 0.223, 1}, false},
        {"frameHiLite", style->frameHiLiteColor(), {0.323, 0.323, 0.323, 1}, false},
        {"targetOn", style->targetOnColor(), {0.312, 0.5719, 0.95, 1}, false},
        {"targetOff", style->targetOffColor(), {0.312, 0.5719, 0.95, 0.1}, false},
        {"genericInactive", style->genericInactiveColor(), {0.27, 0.27, 0.27, 1}, true},
        {"masterMeter", style->masterMeterColor(), {0.312, 0.5719, 0.95, 1}, false},
        {"alternateMeter", style->alternateMeterColor(), {0.8, 0.8, 0.8, 1}, true},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.colour, nil);
        EXPECT_EQ(c.colour->colorSpaceName()->stdString(),
                  c.grey ? "NSCalibratedWhiteColorSpace" : "NSCalibratedRGBColorSpace");
        CGFloat r, g, b, a;
        // Called for the grey colours as well, so a white of 0.085 has to come back as 0.085 in
        // red, green and blue.
        c.colour->getRed(&r, &g, &b, &a);
        EXPECT_DOUBLE_EQ(r, c.rgba[0]);
        EXPECT_DOUBLE_EQ(g, c.rgba[1]);
        EXPECT_DOUBLE_EQ(b, c.rgba[2]);
        EXPECT_DOUBLE_EQ(a, c.rgba[3]);
    }
}

TEST_F(LookObjects, EveryGradientExists)
{
    // Each entry pairs a name with a pointer to a getter. The brackets around ->* are needed
    // because a call binds more tightly.
    for (const auto& [name, gradient] : kStyleGradients) EXPECT_NE((TaVo_GUIStyle::sharedStyle()->*gradient)(), nil) << name;
}

// This program's folder is its bundle; the build copies the images there as into the
// editor bundle's resources.
TEST_F(LookObjects, EveryImageIsFoundAndReadable)
{
    TaVo_ImageManager* images = TaVo_ImageManager::sharedImageManager();
    // Checked before the loop, which indexes kImages up to kImageCount and would run past the end
    // of a shorter table.
    ASSERT_EQ(std::size(kImages), TaVo_ImageManager::kImageCount);
    for (std::size_t i = 0; i < TaVo_ImageManager::kImageCount; ++i) {
        NSImage* image = (images->*kImages[i])();
        // The name is looked up with the same index as the getter, so both lists need the same
        // order for a failure to name the right image.
        ASSERT_NE(image, nil) << TaVo_ImageManager::imageNames()[i];
        EXPECT_TRUE(image->isValid()) << TaVo_ImageManager::imageNames()[i];
        EXPECT_GT(image->size().width, 0) << TaVo_ImageManager::imageNames()[i];
    }
    EXPECT_EQ(std::string(TaVo_ImageManager::imageNames()[10]), "PV_PowerOn");
    EXPECT_TRUE(NSEqualSizes(images->powerButtonOnImage()->size(), images->powerButtonOffImage()->size()));
}

TEST(MainThread, TheCallingThreadIsTheMainOneOnlyOnTheMainThread)
{
    EXPECT_TRUE(TaVo_IsMainThread());
    // Starts as true, so that false at the end proves that the thread ran and wrote its answer.
    bool other = true;
    // join() comes before the read of other, so the two threads never touch it at once.
    std::thread([&] { other = TaVo_IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

#ifndef NDEBUG
TEST(MainThreadDeathTest, TheLookObjectsStopADebugBuildUsedOffTheMainThread)
{
    // This style runs the test program afresh for each death check instead of going on from a bare
    // fork, which is unreliable once threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the stop ends only the child; its error output
    // must match the text.
    EXPECT_DEATH(std::thread([] { TaVo_GUIStyle::sharedStyle(); }).join(), "TaVo_GUIStyle used off the main thread");
    EXPECT_DEATH(std::thread([] { TaVo_ImageManager::sharedImageManager(); }).join(),
                 "TaVo_ImageManager used off the main thread");
}
#endif

} // namespace
