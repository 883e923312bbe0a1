// A tour of every page of the real editor, reached as a musician reaches it: each drum
// model's page by choosing the model for the edited pad, each envelope and LFO through
// the modulations tab's menus, distortion and filter through the effects tab, the setup
// page from its button; and the editor page while the demo pattern plays, its meters up
// and a pad flashing. Each picture of the whole editor goes to
// Tests/artifacts/editor/pages/ to look at; each is checked to show the page asked for
// in its box, with something drawn in the page's rectangle.
#include "support/EditorFixture.h"

#include "TaVo_Env1Controller.h"
#include "TaVo_LFO1Controller.h"
#include "TaVo_Meter.h"
#include "TaVo_NumberField.h"
#include "TaVo_PadController.h"
#include "TaVo_PadTriggerButton.h"
#include "TaVo_PopUpButton.h"
#include "TaVo_Switch.h"

#include "DemoPattern.h"

#include <AppKit/TkEventDriver.h>

#include <Host/MidiScheduler.h>
#include <Host/OfflineRenderer.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace {

// The brightness of a window pixel (0 to 765).
int Brightness(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

// Ink: a pixel that stands out from the page's background (its most common colour) by
// more than a gradient's or an edge's shading does.
constexpr int kInkContrast = 90;
// The sparest page, the setup page (a panel of captions and check boxes in the middle of
// the whole editor), inks about 0.7 % of its rectangle; a page that drew nothing, none.
constexpr double kLeastInkShare = 0.002;

class EditorPages : public EditorFixture {
protected:
    void TearDown() override
    {
        renderer.reset();
        EditorFixture::TearDown();
    }

    // One page of the tour: the box that shows it, the page, and what the user does to
    // get there.
    struct Page {
        const char* picture;
        const char* box;
        const char* page;
        std::function<void()> show;
    };

    // The share of the view's rectangle (window coordinates) that is ink.
    double InkShare(NSView* page)
    {
        const NSRect r = page->convertRectToView(page->bounds(), nil);
        std::map<std::uint32_t, std::size_t> colours;
        std::vector<std::uint32_t> pixels;
        for (int y = static_cast<int>(r.origin.y); y < static_cast<int>(r.origin.y + r.size.height); ++y)
            for (int x = static_cast<int>(r.origin.x); x < static_cast<int>(r.origin.x + r.size.width); ++x) {
                const std::uint32_t pixel = window->pixelAtPoint(NSMakePoint(x + 0.5, y + 0.5));
                pixels.push_back(pixel);
                ++colours[pixel];
            }
        if (pixels.empty()) return 0;
        std::uint32_t background = 0;
        std::size_t most = 0;
        for (const auto& [colour, count] : colours)
            if (count > most) {
                most = count;
                background = colour;
            }
        std::size_t ink = 0;
        for (std::uint32_t pixel : pixels)
            if (std::abs(Brightness(pixel) - Brightness(background)) > kInkContrast) ++ink;
        return static_cast<double>(ink) / static_cast<double>(pixels.size());
    }

    // One line for each value field of the view and its shown subviews that shows nothing
    // or no number ("nan", "inf"), and for each pop-up that shows no choice.
    static void CollectBlankValues(NSView* view, std::vector<std::string>& blanks)
    {
        if (!view || view->isHiddenOrHasHiddenAncestor()) return;
        auto text = [](NSString* s) { return s ? s->stdString() : std::string(); };
        auto isBlank = [](const std::string& shown) {
            return shown.empty() || shown.find("nan") != std::string::npos || shown.find("inf") != std::string::npos;
        };
        if (auto* field = dynamic_cast<TaVo_NumberField*>(view); field && isBlank(text(field->displayString())))
            blanks.push_back("number field '" + text(field->displayString()) + "'");
        if (auto* menu = dynamic_cast<TaVo_PopUpButton*>(view); menu && !menu->pullsDown() && text(menu->titleOfSelectedItem()).empty())
            blanks.push_back("pop-up without a title");
        for (NSView* subview : view->subviewList()) CollectBlankValues(subview, blanks);
    }

    // Shows the page, writes the editor's picture and checks it: the box shows the page,
    // the page has ink, nothing was logged. What must hold at the moment of the picture
    // (atShot) comes after the run loop's last turn, so no timer undoes it.
    void Visit(const Page& visit, const std::function<void()>& atShot = {})
    {
        SCOPED_TRACE(visit.picture);
        visit.show();
        TkEventDriver::runLoop();
        if (atShot) atShot();
        window->display();
        const auto folder = EditorArtifact("pages");
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(window->writeContentsToPNGFile(
            NSString::stringWithStdString((folder / (std::string(visit.picture) + ".png")).string())));
        NSBox* box = Control<NSBox>(visit.box);
        NSView* page = Control<NSView>(visit.page);
        ASSERT_NE(box, nil);
        ASSERT_NE(page, nil);
        EXPECT_EQ(box->contentView(), page) << "the page asked for is the one shown";
        ASSERT_NE(page->window(), nil);
        EXPECT_GT(InkShare(page), kLeastInkShare) << "the page is drawn";
        std::vector<std::string> blanks;
        CollectBlankValues(page, blanks);
        EXPECT_EQ(LogText(blanks), "") << "every value shows a number, every pop-up its choice";
        EXPECT_EQ(LogText(NSPlatform::TakeLogMessages()), "");
    }

    // The user's choice in one of the main view's pop-ups, sent as its action.
    template <class Action> void Choose(const char* menu, NSInteger item, Action action)
    {
        auto* popUp = Control<TaVo_PopUpButton>(menu);
        ASSERT_NE(popUp, nil);
        popUp->selectItemAtIndex(item);
        (view->*action)(popUp);
    }
    void ChooseEffect(NSUInteger tab)
    {
        auto* tabs = Control<TaVo_Switch>("effectsTabField");
        ASSERT_NE(tabs, nil);
        tabs->setSelectedSegment(tab);
        view->effectsTabsChanged(tabs);
    }

    // The demo pattern from its start, rendered on this thread as a host's render
    // thread would, with no run loop between the blocks.
    void PlayDemo(int blocks)
    {
        if (!renderer) {
            for (const Host::MidiEvent& event : tkhost::DemoPattern::Events(44100.0))
                ASSERT_TRUE(scheduler.Schedule(event));
            renderer = std::make_unique<Host::OfflineRenderer>(*instrument, scheduler, 512);
            ASSERT_EQ(renderer->Prepare(), noErr);
            renderer->SetRunsRunLoop(false);
        }
        for (int block = 0; block < blocks; ++block) ASSERT_EQ(renderer->RenderBlock(512), noErr);
    }

    Host::MidiScheduler scheduler;
    std::unique_ptr<Host::OfflineRenderer> renderer;
};

TEST_F(EditorPages, EveryPageShowsWhatWasAskedForAndIsDrawn)
{
    OpenEditor();
    using View = Tarvokinelle_View;
    auto model = [this](NSInteger m) {
        return [this, m] {
            Choose("modelListField", m, &View::modelTypeChanged);
            EXPECT_EQ(view->editedModel(), m);
            EXPECT_EQ(Get(0), static_cast<float>(m)) << "the edited pad plays the model";
        };
    };
    auto envelope = [this](NSInteger e) {
        return [this, e] {
            Choose("envelopeMenu", e, &View::envelopeMenu);
            EXPECT_EQ(Control<TaVo_Env1Controller>("mEnv1Controller")->selectedEnv(), e);
        };
    };
    auto lfo = [this](NSInteger l) {
        return [this, l] {
            Choose("lfoMenu", l, &View::lfoMenu);
            EXPECT_EQ(Control<TaVo_LFO1Controller>("mLFO1Controller")->selectedLFO(), l);
        };
    };
    auto effect = [this](NSUInteger tab) { return [this, tab] { ChooseEffect(tab); }; };
    const Page tour[] = {
        {"model-wood-drum", "modelsView", "mWoodDrumView", model(1)},
        {"model-electro-hi-hat", "modelsView", "mElectroHiHatView", model(2)},
        {"model-bass-drum", "modelsView", "mBassDrumView", model(0)},
        {"envelope-1", "modulationsView", "mEnv1View", envelope(0)},
        {"envelope-2", "modulationsView", "mEnv1View", envelope(1)},
        {"envelope-3", "modulationsView", "mEnv1View", envelope(2)},
        {"lfo-1", "modulationsView", "mLFO1View", lfo(0)},
        {"lfo-2", "modulationsView", "mLFO1View", lfo(1)},
        {"filter", "effectsView", "mFilterView", effect(1)},
        {"distortion", "effectsView", "mDistortionView", effect(0)},
        {"setup", "mEditorBox", "mSetupView", [this] { view->openSetupView(nil); }},
    };
    for (const Page& page : tour) Visit(page);
}

TEST_F(EditorPages, TheDemoMovesTheMetersAndFlashesThePads)
{
    OpenEditor();
    // The first two sixteenths (0.27 s): the bass drum and the hi-hat on the downbeat.
    // The meter timer's poll is made here, right after the render and with no run loop
    // turn before the picture, so that the flash shows whatever the machine's pace.
    Visit({"demo-playing", "mEditorBox", "mEditorView", [] {}}, [this] {
        PlayDemo(24);
        view->refreshMeterViaTimer(view->meterTimer());
    });
    EXPECT_GT(Control<TaVo_Meter>("globalMeter")->amp1(), 0.05f) << "the master meter is up";
    EXPECT_GT(StripControl<TaVo_Meter>(0, "meter")->amp1(), 0.05f) << "the bass drum's meter is up";
    EXPECT_EQ(StripControl<TaVo_PadTriggerButton>(0, "trigger")->integerValue(), 1) << "the bass drum's pad flashes";
    EXPECT_EQ(Control<TaVo_PadTriggerButton>("trigger")->integerValue(), 1) << "so does the edited pad's";
}

} // namespace
