// The toolkit's slider: its value held to its range, linear tracking along the longer
// side with the knob's half at each end, circular tracking by the angle clockwise from
// the top, an action per press and drag step, and its interface-file settings.
#include <AppKit/NSApplication.h>
#include <AppKit/NSNib.h>
#include <AppKit/NSSlider.h>
#include <AppKit/NSWindow.h>
#include <AppKit/TkEventDriver.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <vector>

#include <unistd.h>

namespace {

// Writes down the slider's value at the moment of each action, so the list shows how many actions
// were sent as well as the values.
class SliderTarget : public NSSubclass<SliderTarget, NSObject> {
public:
    static NSClassTable<SliderTarget> classTable() { return {.methods = {{"moved:", &SliderTarget::moved}}}; }
    void moved(id sender) { heard.push_back(static_cast<NSSlider*>(sender)->doubleValue()); }
    std::vector<double> heard;
};

class Slider : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplicationLoad();
        window = NSWindow::alloc()->initWithContentRect(NSMakeRect(0, 0, 200, 200), NSTitledWindowMask,
                                                        NSBackingStoreBuffered, NO);
        // Closing must not release the window, because TearDown closes it and then gives up the
        // fixture's own reference.
        window->setReleasedWhenClosed(NO);
        window->makeKeyAndOrderFront(nil);
        target = SliderTarget::allocInit();
    }
    void TearDown() override
    {
        window->close();
        window->release();
        target->release();
    }
    // Returns a slider that is held only by the content view, so the caller must not release it.
    // It reports to the shared target from the start.
    NSSlider* make(NSRect frame)
    {
        auto* slider = static_cast<NSSlider*>(NSSlider::alloc()->initWithFrame(frame));
        window->contentView()->addSubview(slider);
        slider->release();
        slider->setTarget(target);
        slider->setAction(sel("moved:"));
        return slider;
    }
    // Converting to nil means the window's coordinates, which is what the event driver expects.
    static NSPoint in(NSView* view, double x, double y) { return view->convertPointToView(NSMakePoint(x, y), nil); }

    NSAutoreleaseScope pool;
    NSWindow* window = nil;
    SliderTarget* target = nil;
};

TEST_F(Slider, HoldsItsValueInItsRange)
{
    NSSlider* slider = make(NSMakeRect(10, 10, 100, 20));
    EXPECT_EQ(slider->minValue(), 0);
    EXPECT_EQ(slider->maxValue(), 1);
    EXPECT_EQ(slider->doubleValue(), 0);
    slider->setMaxValue(10);
    // With the range 0 to 10, 12 is held to 10.
    slider->setDoubleValue(12);
    EXPECT_EQ(slider->doubleValue(), 10);
    // NaN compares false with both ends of the range, so a plain comparison would let it through;
    // the slider has to end up with a usable number.
    slider->setDoubleValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(slider->doubleValue(), 0);
    slider->setDoubleValue(7);
    slider->setMaxValue(5); // the value follows the range
    EXPECT_EQ(slider->doubleValue(), 5);
    slider->setMinValue(8); // above the maximum: ignored
    EXPECT_EQ(slider->minValue(), 0);
}

// A horizontal slider of 100: the knob's centre runs from 6 to 94.
TEST_F(Slider, ALinearSliderTracksAlongItsLongerSideAndSendsEachStep)
{
    NSSlider* slider = make(NSMakeRect(10, 10, 100, 20));
    // A range of 88 over 88 points of travel makes one point one unit: x 50 gives 50 - 6 = 44, x
    // 72 gives 66, and x 150 lies past 94 and gives 88.
    slider->setMaxValue(88);
    TkEventDriver user(window);
    user.mouseDown(in(slider, 50, 10));
    // The y changes as well, from 10 to 3, and must not matter to a slider that is wider than
    // high.
    user.dragTo(in(slider, 72, 3));
    user.dragTo(in(slider, 150, 10)); // past the end: the maximum
    // The release is at the last drag's point and adds no fourth value to the list.
    user.mouseUp(in(slider, 150, 10));
    EXPECT_EQ(target->heard, (std::vector<double>{44, 66, 88}));

    NSSlider* upright = make(NSMakeRect(150, 10, 20, 100));
    // The longer side is now the vertical one. The click is at y 28, which is 22 points past the 6
    // where travel begins, and 22 / 88 = 0.25.
    user.click(in(upright, 10, 6 + 0.25 * 88));
    EXPECT_NEAR(upright->doubleValue(), 0.25, 1e-12);
}

TEST_F(Slider, ACircularSliderTakesTheAngleClockwiseFromTheTop)
{
    NSSlider* dial = make(NSMakeRect(10, 10, 60, 60));
    dial->setSliderType(NSCircularSlider);
    // With a maximum of 360 the value reads directly as degrees.
    dial->setMaxValue(360);
    TkEventDriver user(window);
    // 250 lies past the half turn, where an arctangent turns negative, so it shows that the angle
    // is brought into 0 to 360.
    for (double degrees : {0.0, 30.0, 90.0, 180.0, 250.0}) {
        const double a = degrees * std::numbers::pi / 180;
        // Sine goes with x and cosine with y, so that 0 is at the top: 0 gives the point (30, 50)
        // and 90 gives (50, 30), right of the centre.
        user.click(in(dial, 30 + 20 * std::sin(a), 30 + 20 * std::cos(a)));
        EXPECT_NEAR(dial->doubleValue(), degrees, 1e-9) << degrees;
    }
    // The dial still stands at 250, so a centre click that reset it to 0 would be noticed.
    const double before = dial->doubleValue();
    user.click(in(dial, 30, 30)); // the centre has no angle
    EXPECT_EQ(dial->doubleValue(), before);
}

TEST_F(Slider, ADisabledSliderIgnoresPresses)
{
    NSSlider* slider = make(NSMakeRect(10, 10, 100, 20));
    slider->setEnabled(NO);
    TkEventDriver user(window);
    // Goes through press, drag and release at points that would give values well above 0 if they
    // were tracked.
    user.mouseDown(in(slider, 80, 10));
    user.dragTo(in(slider, 90, 10));
    user.mouseUp(in(slider, 90, 10));
    EXPECT_TRUE(target->heard.empty());
    EXPECT_EQ(slider->doubleValue(), 0);
}

TEST_F(Slider, InterfaceFilesSetTheRangeTypeAndValue)
{
    // The process id in the name keeps test programs running at the same time from using one
    // another's file.
    const auto file = std::filesystem::temp_directory_path() / ("tk-slider-" + std::to_string(getpid()) + ".nib");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the nib is read.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>objects</key><array>
  <dict><key>id</key><string>dial</string><key>class</key><string>NSSlider</string>
    <key>frame</key><array><real>10</real><real>10</real><real>40</real><real>40</real></array>
    <key>minValue</key><real>-50</real><key>maxValue</key><real>50</real>
    <key>sliderType</key><integer>1</integer><key>doubleValue</key><real>25</real></dict>
</array></dict></plist>
)";
    NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(file.string()));
    ASSERT_NE(nib, nil);
    NSArray* objects = nil;
    ASSERT_TRUE(nib->instantiateNibWithOwner(nil, &objects));
    auto* dial = dynamic_cast<NSSlider*>(objects->objectAtIndex(0));
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->minValue(), -50);
    EXPECT_EQ(dial->maxValue(), 50);
    EXPECT_EQ(dial->sliderType(), NSCircularSlider);
    // The range has to be in place before the value is set: held to the default range, 25 would
    // become 1.
    EXPECT_EQ(dial->doubleValue(), 25) << "read in the range, not held to 0 to 1";
    // Top-level objects of a nib belong to whoever instantiates it, so the test releases the dial
    // itself.
    dial->release();
    nib->release();
    std::filesystem::remove(file);
}

} // namespace
