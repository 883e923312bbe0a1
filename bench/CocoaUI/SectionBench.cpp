// The section pages with the real instrument, in a headless window: a page's refresh
// when the edited pad changes (every index of its range read and shown), a model
// change (the model's 24 presets sent and shown), and a page drawn whole.
#include "HeadlessWindow.h"

#include "TaVo_BundleClasses.h"
#include "TaVo_ControllerClasses.h"
#include "TaVo_ModelController.h"

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/StreamFormat.h>

#include <AppKit/AppKit.h>

#include <Foundation/NSBundle.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Loads one section page from its nib, connects its controller to a live instrument and times work
// on it. The benchmark argument indexes this array, and the entry gives both the nib name and the
// reported label: 4 loads SectionBassDrum.nib. Page does its setup before the timed loop, and each
// benchmark must check ready() before using the controller. Reordering the entries changes which
// pages DenseRange(4, 6) selects.
const char* const kPages[] = {"Envelope", "LFO", "Distortion", "Filter", "BassDrum", "WoodDrum", "ElectroHiHat"};

// Stands as the nib's owner: instantiating the nib fills the two outlets by name, so the strings
// in the table must match the outlet names stored in the nib files.
class PageOwner : public NSSubclass<PageOwner, NSObject> {
public:
    static NSClassTable<PageOwner> classTable()
    {
        return {.outlets = {{"page", &PageOwner::page}, {"controller", &PageOwner::controller}}};
    }
    NSView* page = nil;
    TaVo_ControllerClass* controller = nil;
};

// One page with its controller, linked to a fresh instrument.
struct Page {
    // A failed step returns early instead of throwing. Without an instrument the owner stays nil,
    // and without a nib its controller does, so ready() is false in both cases.
    explicit Page(const char* name) : window(NSMakeSize(700, 200))
    {
        TaVo_BundleClasses::registerAll();
        NSRegisterClasses<PageOwner>();
        std::string error;
        bundle = Host::ComponentBundle::Open(TK_INSTRUMENT_BUNDLE, &error);
        const ComponentDescription music{kAudioUnitType_MusicDevice, 0, FourCC("Pldv"), 0, 0};
        if (!bundle || !bundle->Find(music) ||
            Host::AudioUnitInstance::Open(bundle, *bundle->Find(music), &instance) != noErr)
            return;
        instance->SetStreamFormat(Host::MakeFloatStreamFormat(44100.0, 2, false));
        instance->Initialize();
        owner = PageOwner::allocInit();
        NSNib* nib = NSNib::alloc()->initWithContentsOfFile(
            NSString::stringWithStdString(std::string(TK_SECTION_NIBS) + "/Section" + name + ".nib"));
        if (!nib) return;
        nib->instantiateNibWithOwner(owner, &objects);
        // Keeps the array of top-level objects until the destructor, which releases it.
        objects->retain();
        nib->release();
        window.window->contentView()->addSubview(owner->page);
        // The controller gets its audio unit before the first refresh, which shows that unit's
        // values for pad 0.
        owner->controller->linkAU(instance->Unit());
        owner->controller->setEditPartID(0);
        owner->controller->refreshGUIWithPart(0);
        window.window->display();
    }
    ~Page()
    {
        if (objects) {
            // The caller owns the nib's top-level objects, so each is released here; the array's
            // own references keep them valid during the loop.
            for (id object : *objects) object->release();
            objects->release();
        }
        NSRelease(owner);
    }
    bool ready() const { return owner && owner->controller; }

    HeadlessWindow window;
    // Declared before the instance, so it is destroyed after it.
    std::shared_ptr<Host::ComponentBundle> bundle;
    std::unique_ptr<Host::AudioUnitInstance> instance;
    PageOwner* owner = nil;
    NSArray* objects = nil;
};

void BM_PageRefreshForANewPad(benchmark::State& state)
{
    Page page(kPages[state.range(0)]);
    if (!page.ready()) {
        state.SkipWithError("the page could not be loaded");
        return;
    }
    UInt32 pad = 0;
    for (auto _ : state) {
        // Cycles 1, 2, 0, so each pass moves to a pad other than the one shown; the constructor
        // left pad 0.
        pad = (pad + 1) % 3;
        page.owner->controller->setEditPartID(pad);
        page.owner->controller->refreshGUIWithPart(pad);
        page.window.window->displayIfNeeded();
    }
    state.SetLabel(kPages[state.range(0)]);
}
BENCHMARK(BM_PageRefreshForANewPad)->DenseRange(0, 6);

void BM_ModelChangeWithItsPresets(benchmark::State& state)
{
    Page page(kPages[state.range(0)]);
    // An unready page and a controller of another class both give nullptr, so one check covers
    // them.
    auto* model = page.ready() ? dynamic_cast<TaVo_ModelController*>(page.owner->controller) : nullptr;
    if (!model) {
        state.SkipWithError("the page could not be loaded");
        return;
    }
    for (auto _ : state) {
        model->refreshModelGUIPresetsWithPart(0);
        page.window.window->displayIfNeeded();
    }
    state.SetLabel(kPages[state.range(0)]);
}
BENCHMARK(BM_ModelChangeWithItsPresets)->DenseRange(4, 6);

void BM_PageDrawnWhole(benchmark::State& state)
{
    Page page(kPages[state.range(0)]);
    if (!page.ready()) {
        state.SkipWithError("the page could not be loaded");
        return;
    }
    // Unlike displayIfNeeded, display redraws the views even when nothing is marked as changed.
    for (auto _ : state) page.window.window->display();
    state.SetLabel(kPages[state.range(0)]);
}
BENCHMARK(BM_PageDrawnWhole)->DenseRange(0, 6);

} // namespace
