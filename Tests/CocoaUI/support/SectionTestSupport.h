// What the tests of the section controllers share: a section page of the real editor
// (the interface files the build writes, the real instrument, a headless window) with
// its controller; a recorder of every parameter event the instrument announces; and
// the user's hand on the page's controls.
#pragma once

#include "support/EditorFixture.h"

#include "TaVo_BundleClasses.h"
#include "TaVo_ControllerClasses.h"
#include "TaVo_NumberField.h"
#include "TaVo_ParamMapWrappers.h"

#include <AppKit/NSApplication.h>
#include <AppKit/NSNib.h>
#include <AppKit/NSPopUpButton.h>
#include <AppKit/NSScriptedMenuPresenter.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>
#include <AppKit/TkEventDriver.h>

#include <AudioToolbox/AudioUnitUtilities.h>

#include <Foundation/NSArray.h>
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSBridge.h>
#include <Foundation/NSBundle.h>
#include <Foundation/NSString.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Hears at once, in order, every event announced for the identifiers it was given.
class ParameterEvents {
public:
    struct Event {
        AudioUnitEventType type;
        AudioUnitParameterID id;
        bool operator==(const Event&) const = default;
    };
    ParameterEvents(AudioUnit unit, const std::vector<AudioUnitParameterID>& ids)
    {
        AUEventListenerCreate(&ParameterEvents::Heard, this, nullptr, nullptr, 0, 0, &mListener);
        for (AudioUnitParameterID id : ids) {
            AudioUnitEvent event{};
            event.mArgument.mParameter = {unit, id, kAudioUnitScope_Global, 0};
            AddAUEventTypes(mListener, nullptr, &event);
        }
    }
    // Every identifier of a range of pad indices on every pad, and the global one.
    static std::vector<AudioUnitParameterID> AllPads(UInt32 first, UInt32 last)
    {
        std::vector<AudioUnitParameterID> ids;
        for (UInt32 pad = 0; pad < 3; ++pad)
            for (UInt32 index = first; index <= last; ++index) ids.push_back(pad * 99 + index);
        return ids;
    }
    ~ParameterEvents() { AUListenerDispose(mListener); }
    ParameterEvents(const ParameterEvents&) = delete;
    ParameterEvents& operator=(const ParameterEvents&) = delete;
    std::vector<Event> Take() { return std::exchange(mEvents, {}); }
    // The identifiers that got a value, in order.
    static std::vector<AudioUnitParameterID> ValuesOf(const std::vector<Event>& events)
    {
        std::vector<AudioUnitParameterID> ids;
        for (const Event& e : events)
            if (e.type == kAudioUnitEvent_ParameterValueChange) ids.push_back(e.id);
        return ids;
    }

private:
    static void Heard(void* self, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue)
    {
        static_cast<ParameterEvents*>(self)->mEvents.push_back(
            {event->mEventType, event->mArgument.mParameter.mParameterID});
    }
    AUEventListenerRef mListener = nullptr;
    std::vector<Event> mEvents;
};

inline ParameterEvents::Event Begin(AudioUnitParameterID id) { return {kAudioUnitEvent_BeginParameterChangeGesture, id}; }
inline ParameterEvents::Event Value(AudioUnitParameterID id) { return {kAudioUnitEvent_ParameterValueChange, id}; }
inline ParameterEvents::Event End(AudioUnitParameterID id) { return {kAudioUnitEvent_EndParameterChangeGesture, id}; }

// A menu's, a switch's or a button's change: begin, value and end in one step.
inline std::vector<ParameterEvents::Event> OneStep(AudioUnitParameterID id) { return {Begin(id), Value(id), End(id)}; }

// One gesture on one parameter: its begin, at least one value, its end, nothing else.
inline ::testing::AssertionResult IsOneGesture(const std::vector<ParameterEvents::Event>& events,
                                               AudioUnitParameterID id)
{
    auto failure = [&](const char* why) {
        std::string seen;
        for (const auto& e : events) seen += " (" + std::to_string(e.type) + "," + std::to_string(e.id) + ")";
        return ::testing::AssertionFailure() << why << " for " << id << ":" << seen;
    };
    if (events.size() < 3) return failure("fewer than three events");
    if (!(events.front() == Begin(id))) return failure("no begin first");
    if (!(events.back() == End(id))) return failure("no end last");
    for (std::size_t i = 1; i + 1 < events.size(); ++i)
        if (!(events[i] == Value(id))) return failure("something else between");
    return ::testing::AssertionSuccess();
}

// A section page of the real editor: the editor opened as a host opens it, the page
// shown in its box, its controller at hand.
class SectionTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        standard = TaVo_StdParamMapWrapper::allocInit();
    }
    void TearDown() override
    {
        NSRelease(standard);
        standard = nil;
        mUser.reset();
        EditorFixture::TearDown();
    }

    // The main view's box a page is shown in, and the tab that shows it.
    enum class Box { Modulations, Effects, Models };
    struct PageOutlets {
        const char* page;
        const char* controller;
        Box box;
        NSInteger tab;
    };
    static void ShowTab(Tarvokinelle_View* main, Box box, NSInteger tab)
    {
        switch (box) {
        case Box::Modulations: main->selectModulationsTab(tab); break;
        case Box::Effects: main->selectEffectsTab(tab); break;
        case Box::Models: main->selectModelsTab(tab); break;
        }
    }
    static PageOutlets OutletsOf(const std::string& name)
    {
        if (name == "Envelope") return {"mEnv1View", "mEnv1Controller", Box::Modulations, 0};
        if (name == "LFO") return {"mLFO1View", "mLFO1Controller", Box::Modulations, 1};
        if (name == "Distortion") return {"mDistortionView", "mDistortionController", Box::Effects, 0};
        if (name == "Filter") return {"mFilterView", "mFilterController", Box::Effects, 1};
        if (name == "BassDrum") return {"mBassDrumView", "mBassDrumCtrl", Box::Models, 0};
        if (name == "WoodDrum") return {"mWoodDrumView", "mWoodDrumCtrl", Box::Models, 1};
        return {"mElectroHiHatView", "mElectroHiHatCtrl", Box::Models, 2};
    }

    // Opens the editor and shows the page of a section ("Envelope", "LFO", "Distortion",
    // "Filter", "BassDrum", "WoodDrum", "ElectroHiHat"), with pad 1 edited.
    void Load(const std::string& name)
    {
        const PageOutlets outlets = OutletsOf(name);
        // A model page is the edited pad's when the pad plays that model: the main view
        // hands the model's values to it alone.
        if (outlets.box == Box::Models) Set(0, static_cast<float>(outlets.tab));
        OpenEditor();
        ASSERT_NE(view, nil);
        page = Outlet<NSView>(view, outlets.page);
        controller = Outlet<TaVo_ControllerClass>(view, outlets.controller);
        ASSERT_NE(page, nil) << name;
        ASSERT_NE(controller, nil) << name;
        ShowTab(view, outlets.box, outlets.tab);
        ASSERT_NE(page->window(), nil) << "the page is shown";
        ShowPad(0);
    }
    // What the main view does for a section when the edited pad changes.
    void ShowPad(UInt32 pad)
    {
        controller->setEditPartID(pad);
        controller->refreshGUIWithPart(pad);
        TkEventDriver::runLoop();
    }
    // A control of the section, by its controller's outlet.
    template <class T> T* Control(const char* outlet) { return Outlet<T>(controller, outlet); }

    // A host's change: set and announced to every listener, as automation is.
    void HostSets(AudioUnitParameterID id, float value)
    {
        Set(id, value);
        const AudioUnitParameter parameter{unit, id, kAudioUnitScope_Global, 0};
        AUParameterListenerNotify(nullptr, nullptr, &parameter);
    }
    // Lets the listeners deliver what is queued (the sections' 0.05 s interval, the main
    // view's 0.1 s).
    static void Deliver() { RunLoopFor(0.3); }

    // The centre of a view, in window coordinates.
    NSPoint CentreOf(NSView* view)
    {
        const NSRect b = view->bounds();
        return user().pointIn(view, NSMakePoint(b.size.width / 2, b.size.height / 2));
    }
    TkEventDriver& user()
    {
        if (!mUser) mUser = std::make_unique<TkEventDriver>(window);
        return *mUser;
    }
    // Drags from a point of a view by (dx, dy) in two steps.
    void Drag(NSView* view, NSPoint from, double dx, double dy, NSUInteger modifiers = 0)
    {
        const NSPoint start = user().pointIn(view, from);
        user().mouseDown(start, modifiers);
        user().dragTo(NSMakePoint(start.x + dx / 2, start.y + dy / 2), modifiers);
        user().dragTo(NSMakePoint(start.x + dx, start.y + dy), modifiers);
        user().mouseUp(NSMakePoint(start.x + dx, start.y + dy), modifiers);
    }
    // Chooses a menu item as the user does: a press on the pop-up, a choice in its menu.
    void Choose(NSPopUpButton* menu, const std::string& title)
    {
        ASSERT_NE(menu, nil);
        NSScriptedMenuPresenter presenter({NSScriptedMenuPresenter::item({title})});
        NSMenuPresenterScope scope(presenter);
        // Right of the lamp zone, where a press opens the menu.
        const NSRect b = menu->bounds();
        user().click(user().pointIn(menu, NSMakePoint(b.size.width * 0.6, b.size.height / 2)));
        EXPECT_EQ(presenter.choicesLeft(), 0u) << "the menu opened";
    }

    // Chooses an item of a menu; it must go out to id as one step, valued value.
    void ExpectChoice(ParameterEvents& events, const char* menu, const std::string& title, AudioUnitParameterID id,
                      float value)
    {
        SCOPED_TRACE(std::string(menu) + ": " + title);
        Choose(Control<NSPopUpButton>(menu), title);
        EXPECT_EQ(events.Take(), OneStep(id));
        EXPECT_FLOAT_EQ(Get(id), value);
    }
    // Drags a slider, then its field: each goes out to id as one gesture, valued
    // valueOf(the position), and shows in the other (field nil: a slider alone).
    template <class ValueOf>
    void ExpectSliderAndField(ParameterEvents& events, const char* slider, const char* field, AudioUnitParameterID id,
                              ValueOf valueOf)
    {
        SCOPED_TRACE(slider);
        auto* bar = Control<NSControl>(slider);
        ASSERT_NE(bar, nil);
        Drag(bar, NSMakePoint(bar->bounds().size.width / 2, 30), 0, 45);
        EXPECT_TRUE(IsOneGesture(events.Take(), id));
        EXPECT_FLOAT_EQ(Get(id), valueOf(bar->floatValue()));
        if (!field) return;
        auto* box = Control<TaVo_NumberField>(field);
        EXPECT_FLOAT_EQ(box->linearValue(), bar->floatValue()) << "its field shows it";
        Drag(box, NSMakePoint(10, 7), 0, -12);
        EXPECT_TRUE(IsOneGesture(events.Take(), id)) << field;
        EXPECT_FLOAT_EQ(bar->floatValue(), box->linearValue()) << "the slider follows its field";
        EXPECT_FLOAT_EQ(Get(id), valueOf(box->linearValue()));
    }
    // The mapped value of a standard parameter at a position.
    auto StandardValue(UInt32 index)
    {
        return [this, index](float position) { return standard->map(index, position); };
    }

    // A table's display string of a value (mapped: true when the value is a position
    // to map, as for model parameters; false when it is in the table's units).
    static std::string DisplayOf(TaVo_ParamSpecMapWrapper* table, UInt32 row, float value, bool fromPosition)
    {
        CFStringRef s = nullptr;
        if (fromPosition) table->mapParameter(row, value, &s);
        else table->unmapParameter(row, value, &s);
        std::string text = s ? NSBridgeToNS(s)->stdString() : "";
        if (s) CFRelease(s);
        return text;
    }
    // The text a number field shows ("" for none).
    std::string FieldText(const char* outlet)
    {
        auto* field = Control<TaVo_NumberField>(outlet);
        return field && field->displayString() ? field->displayString()->stdString() : "";
    }

    // Writes the window into the build's artifacts, to look at.
    void Shot(const std::string& name)
    {
        const auto folder = EditorArtifact("sections");
        std::filesystem::create_directories(folder);
        TkEventDriver::runLoop();
        window->display();
        EXPECT_TRUE(window->writeContentsToPNGFile(NSString::stringWithStdString((folder / (name + ".png")).string())));
    }

    NSView* page = nil;                      // the section's page, the file's
    TaVo_ControllerClass* controller = nil;  // its controller, the file's
    TaVo_StdParamMapWrapper* standard = nil; // the standard pad parameters' table
    std::unique_ptr<TkEventDriver> mUser;
};
