// The editor's two interface files as the build writes them: every outlet and action
// the code relies on connected, every page a box swaps owned by the file besides its
// box; and, for each connection of the layouts in turn, a file without it that the
// editor loads, links, refreshes, switches and tears down without a crash (the sanitize
// build checks the memory as well).
#include "support/EditorFixture.h"
#include "support/InterfaceFileCheck.h"

#include "InterfaceLayout.h"
#include "NibWriter.h"

#include "TaVo_BarSlider.h"
#include "TaVo_PadController.h"

#include <AppKit/TkEventDriver.h>

#include <Foundation/NSBundle.h>
#include <Foundation/NSMutableArray.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace TarvokinelleProperty;

// The layouts are read from the source tree, so the variants derive from the same text the tests
// walk through, while the two finished interface files come from the test program's own resources.
fs::path LayoutFolder() { return fs::path(TK_SOURCE_DIR) / "Resources" / "TarvokinelleView"; }
fs::path ProgramFolder() { return fs::path(NSBundle::mainBundle()->resourcePath()->stdString()); }

// The outlets that are nil once the main file is loaded, by design: the pad
// controllers' strip outlets come from the strip file, the selector and pad buttons
// get their delegates in code, captions and name fields need none here, and a section
// without a title bar has no menuBar.
std::set<std::string> MainFileOptionalOutlets()
{
    // Names are "Class.outlet", so an exemption holds for all objects of that class in the file,
    // not for a single one. Adding a name here switches the check off for each of them.
    std::set<std::string> optional = {"TaVo_ControllerClass.menuBar", "TaVo_PadController.menuBar",
                                      "TaVo_TextField.delegate",      "TaVo_ControlLabel.delegate", "TaVo_GridSelector.delegate",
                                      "TaVo_PadTriggerButton.delegate"};
    // None of these strip outlets is exempt in the pad strip test below, which loads the strip
    // file with a TaVo_PadController as owner. An outlet excused here is therefore still checked
    // there.
    for (const char* strip : {"standardView", "triggerView", "padPresetRect", "name", "edit", "mute", "solo", "tuning",
                              "volume", "meter", "pan", "fileMenu", "trigger"})
        optional.insert(std::string("TaVo_PadController.") + strip);
    return optional;
}

// A superview holds a reference to its subviews and drops it when a page is swapped out. Each page
// listed here needs a second reference from the file, or the first swap would free it.
const std::vector<std::string> kMainPages = {
    "Tarvokinelle_View.mEditorView",   "Tarvokinelle_View.mSetupView",     "Tarvokinelle_View.mEnv1View",
    "Tarvokinelle_View.mLFO1View",     "Tarvokinelle_View.mDistortionView", "Tarvokinelle_View.mFilterView",
    "Tarvokinelle_View.mBassDrumView", "Tarvokinelle_View.mWoodDrumView",  "Tarvokinelle_View.mElectroHiHatView"};

// Builds interface files with one connection missing in a folder of its own, and puts the views
// loaded from them through the calls a host and a user cause.
class EditorInterfaceFiles : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The process id keeps test programs running at the same time from overwriting one
        // another's Variant.nib.
        scratch = fs::path(TK_BINARY_DIR) / "Tests" / "CocoaUI" / ("variants-" + std::to_string(getpid()));
        fs::create_directories(scratch);
    }
    void TearDown() override
    {
        // With an error code remove_all reports failure instead of throwing, so a folder that
        // can't be removed doesn't keep the fixture's own TearDown from running.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        EditorFixture::TearDown();
    }

    // Loads an interface file with owner; the top-level objects, one reference each.
    NSArray* Load(const fs::path& file, id owner)
    {
        // The nib is needed only until its objects exist, so the reference from alloc is given
        // back before returning. Callers get nil when the file can't be read and must check for
        // it; the objects' references are theirs to release or hand on.
        NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(file.string()));
        EXPECT_NE(nib, nil) << file;
        if (!nib) return nil;
        NSArray* objects = nil;
        EXPECT_TRUE(nib->instantiateNibWithOwner(owner, &objects)) << file;
        nib->release();
        return objects;
    }
    static void ReleaseAll(NSArray* objects)
    {
        if (objects)
            for (id object : *objects) object->release();
    }
    // The layout with one connection left out, written as an interface file.
    fs::path WithoutOutlet(const std::string& layout, const makenib::LayoutOutlet& dropped)
    {
        // Read afresh for each variant, so connections dropped earlier are back and exactly the
        // requested one is missing.
        makenib::InterfaceLayout read = makenib::ReadInterfaceLayoutFile((LayoutFolder() / layout).string());
        // All three fields must match: the same outlet name on another object, or the same source
        // with another outlet, stays connected.
        std::erase_if(read.outlets, [&](const makenib::LayoutOutlet& outlet) {
            return outlet.source == dropped.source && outlet.outlet == dropped.outlet &&
                   outlet.destination == dropped.destination;
        });
        // Each variant replaces the one before under the same name, so a caller has to load the
        // file before asking for the next.
        const fs::path file = scratch / "Variant.nib";
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion can't return from a function that
        // yields a value.
        EXPECT_TRUE(makenib::WriteNibFile(read, file.string(), &error)) << error;
        return file;
    }
    // What a host and the user do with an editor: every path that reaches an outlet.
    void Exercise(Tarvokinelle_View* main)
    {
        // The caller keeps its own reference to main throughout; the window's goes when the
        // content view is replaced.
        NSWindow* shown = MakeWindow(main->frame().size);
        shown->setContentView(main);
        shown->makeKeyAndOrderFront(nil);
        shown->display();
        // Called directly, so the meters refresh without waiting for a timer to fire.
        main->refreshMeterViaTimer(nil);
        // A pad's parameters start at pad * 99, so 0 to 97 here belong to the first pad, and 297 =
        // 3 * 99 is the first id after the third pad's block.
        for (AudioUnitParameterID id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 38u, 47u, 56u, 65u, 80u, 97u, 297u}) {
            AudioUnitEvent event = TaVo_ParameterEvent(unit, id);
            main->priv_eventListener(nullptr, &event, 1.0f);
        }
        for (AudioUnitPropertyID property : {kProperty_KitName, kProperty_PartNamesChanged, kProperty_KitLoaded,
                                             kProperty_PadLoaded, kProperty_GlobalMIDIChannel, kProperty_GlobalVolume}) {
            // Zeroed first, so the fields a property change doesn't use hold nothing left over
            // from the previous pass.
            AudioUnitEvent event{};
            event.mEventType = kAudioUnitEvent_PropertyChange;
            event.mArgument.mProperty = {unit, property, kAudioUnitScope_Global, 0};
            main->priv_eventListener(nullptr, &event, 0);
        }
        // From 1 to 0 to 2 all three tabs come up, and the second and third steps are real changes
        // whichever tab was showing at the start.
        for (NSInteger tab : {1, 0, 2}) {
            main->selectModelsTab(tab);
            main->selectModulationsTab(tab);
            main->selectEffectsTab(tab);
        }
        main->openSetupView(nil);
        TkEventDriver user(shown);
        // The click comes between opening the setup view and going back to the editor view, so
        // event handling is tried with the setup view requested.
        user.click(NSMakePoint(30, 30));
        main->openEditorView(nil);
        main->currentHighlightCell(2);
        main->currentHighlightCell(-1);
        main->refreshModelEditorWithPresets();
        // The views are gathered before the first question is put. The answers are dropped: what
        // counts is that each view can be asked about, whatever connection is missing.
        std::vector<id> views;
        InterfaceFileCheck::CollectViews(main, views);
        for (id each : views) main->parameterIDForView(static_cast<NSView*>(each));
        shown->display();
        // Out, in and out again: main has to bear leaving a window and coming back, and it is
        // outside the window when that is released.
        shown->setContentView(nil);
        shown->setContentView(main);
        shown->setContentView(nil);
        shown->release();
    }

    fs::path scratch;
};

TEST_F(EditorInterfaceFiles, TheMainFileConnectsEverythingTheCodeReliesOn)
{
    Tarvokinelle_ViewFactory* owner = Tarvokinelle_ViewFactory::allocInit();
    NSArray* top = Load(ProgramFolder() / "Tarvokinelle.nib", owner);
    ASSERT_NE(top, nil);
    // Compared with an empty list instead of by size, so a failure prints the names of the outlets
    // concerned.
    EXPECT_EQ(InterfaceFileCheck::UnconnectedOutlets(owner, top, MainFileOptionalOutlets()), std::vector<std::string>{});
    EXPECT_EQ(InterfaceFileCheck::MissingActions(top, {{"Tarvokinelle_View", "openSetupView:"},
                                                       {"Tarvokinelle_View", "openEditorView:"}}),
              std::vector<std::string>{});
    EXPECT_EQ(InterfaceFileCheck::PagesWithoutOwner(owner, top, kMainPages), std::vector<std::string>{});
    NSView* main = Outlet<NSView>(owner, "uiFreshlyLoadedView");
    ASSERT_NE(main, nil);
    EXPECT_NE(std::find(top->begin(), top->end(), main), top->end()) << "the main view is a top-level object";
    // Each pad controller has boxes of its own for its strip.
    std::set<NSView*> boxes;
    for (const char* pad : {"mPad1Controller", "mPad2Controller", "mPad3Controller"}) {
        TaVo_PadController* controller = Outlet<TaVo_PadController>(main, pad);
        ASSERT_NE(controller, nil) << pad;
        EXPECT_EQ(Outlet<NSView>(controller, "mMainView"), main);
        boxes.insert(Outlet<NSView>(controller, "mainBox"));
        boxes.insert(Outlet<NSView>(controller, "subBox"));
    }
    // Three pads with two boxes each make six different views; a box shared by two controllers
    // would leave only five in the set.
    EXPECT_EQ(boxes.size(), 6u);
    ReleaseAll(top);
    owner->release();
}

TEST_F(EditorInterfaceFiles, ThePadStripFileConnectsEverythingItsControllerReliesOn)
{
    TaVo_PadController* owner = TaVo_PadController::allocInit();
    NSArray* top = Load(ProgramFolder() / "TarvokinellePadViews.nib", owner);
    ASSERT_NE(top, nil);
    ASSERT_EQ(top->count(), 2u) << "the strip and the pad button's view";
    // The first four are outlets of the controller that this file doesn't fill; the delegates are
    // excused as in the main file. The strip outlets are absent from this list on purpose, so they
    // must be connected.
    const std::set<std::string> inTheMainFile = {"TaVo_PadController.mainBox", "TaVo_PadController.subBox",
                                                 "TaVo_PadController.mMainView", "TaVo_PadController.menuBar",
                                                 "TaVo_TextField.delegate", "TaVo_ControlLabel.delegate",
                                                 "TaVo_PadTriggerButton.delegate"};
    EXPECT_EQ(InterfaceFileCheck::UnconnectedOutlets(owner, top, inTheMainFile), std::vector<std::string>{});
    EXPECT_EQ(InterfaceFileCheck::MissingActions(top, {{"TaVo_PadController", "mapTuning:"},
                                                       {"TaVo_PadController", "mapVolume:"},
                                                       {"TaVo_PadController", "pan:"}}),
              std::vector<std::string>{});
    EXPECT_EQ(InterfaceFileCheck::PagesWithoutOwner(
                  owner, top, {"TaVo_PadController.standardView", "TaVo_PadController.triggerView"}),
              std::vector<std::string>{});
    ReleaseAll(top);
    owner->release();
}

TEST_F(EditorInterfaceFiles, AMainFileWithoutAnyOneConnectionStillWorks)
{
    const makenib::InterfaceLayout layout =
        makenib::ReadInterfaceLayoutFile((LayoutFolder() / "Tarvokinelle.layout").string());
    std::size_t variants = 0;
    for (const makenib::LayoutOutlet& outlet : layout.outlets) {
        if (outlet.source == makenib::kLayoutOwner) continue; // no view at all: the factory's own case
        SCOPED_TRACE(outlet.source + "." + outlet.outlet + " left out");
        const fs::path file = WithoutOutlet("Tarvokinelle.layout", outlet);
        // One scope per variant, so autoreleased objects go before the next file is loaded instead
        // of piling up over the whole loop.
        NSAutoreleaseScope scope;
        Tarvokinelle_ViewFactory* owner = Tarvokinelle_ViewFactory::allocInit();
        NSArray* top = Load(file, owner);
        ASSERT_NE(top, nil);
        auto* main = Outlet<Tarvokinelle_View>(owner, "uiFreshlyLoadedView");
        ASSERT_NE(main, nil);
        // As the factory hands it over.
        NSMutableArray* others = NSMutableArray::array();
        // The main view is left out because the test releases it itself. The other top-level
        // objects are not released here: their references pass to the main view with the list.
        for (id object : *top)
            if (object != main) others->addObject(object);
        main->setTopLevelObjects(others);
        main->setAU(unit);
        Exercise(main);
        // Exercise has already taken the view out of its window, so this also tries the call on a
        // view without a superview.
        main->removeFromSuperview();
        main->release();
        owner->release();
        ++variants;
    }
    // Guards against an empty pass: were the layout read as nearly empty, the loop would succeed
    // without testing anything.
    EXPECT_GT(variants, 60u);
}

TEST_F(EditorInterfaceFiles, AStripWithoutAnyOneConnectionStillWorks)
{
    const makenib::InterfaceLayout layout =
        makenib::ReadInterfaceLayoutFile((LayoutFolder() / "TarvokinellePadViews.layout").string());
    ASSERT_GT(layout.outlets.size(), 10u);
    for (const makenib::LayoutOutlet& outlet : layout.outlets) {
        SCOPED_TRACE(outlet.source + "." + outlet.outlet + " left out");
        const fs::path file = WithoutOutlet("TarvokinellePadViews.layout", outlet);
        NSAutoreleaseScope scope;
        NSNib* nib = NSNib::alloc()->initWithContentsOfFile(NSString::stringWithStdString(file.string()));
        ASSERT_NE(nib, nil);
        TaVo_PadController* strip = TaVo_PadController::allocInit();
        // The controller loads the strip itself here, instead of through Load, so its own handling
        // of the top-level objects is tried with each connection missing.
        strip->instantiateNib(nib);
        EXPECT_TRUE(strip->hasStrip());
        strip->setEditPartID(1);
        strip->linkAU(unit);
        strip->refreshGUI();
        strip->setPadState(1);
        strip->setPadState(0);
        strip->refreshMeterWithAmp1(0.5f, 0.25f);
        strip->setPadName("Block"_ns);
        strip->setTargetOn(YES);
        // Called once more on a controller already linked and refreshed, which must bear it in
        // that state too.
        strip->awakeFromNib();
        // A slider from outside the file gives the actions a real sender even in the variants
        // where the strip's own slider isn't connected; the nil sender after it covers the
        // opposite case.
        auto* slider = static_cast<TaVo_BarSlider*>(TaVo_BarSlider::alloc()->initWithFrame(NSMakeRect(0, 0, 100, 16)));
        strip->mapTuning(slider);
        strip->mapVolume(slider);
        strip->pan(slider);
        strip->mapTuning(nil);
        slider->release();
        // The outlet left out of the variant is among those asked about when it is one of these
        // six, so the lookup also has to cope with an unconnected one.
        for (const char* name : {"tuning", "volume", "pan", "mute", "solo", "meter"})
            strip->parameterIDForView(Outlet<NSView>(strip, name));
        strip->release();
        nib->release();
    }
}

} // namespace
