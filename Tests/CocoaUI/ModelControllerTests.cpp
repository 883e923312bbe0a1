// The three drum-model editors on their pages of the real editor: every control sends
// its position to the model slot of the edited pad, a model change shows the new
// model's page and sends its 24 presets, and values coming back through the main
// view's listener show, finite, whatever the instrument held.
#include "support/InterfaceFileCheck.h"
#include "support/SectionTestSupport.h"

#include "TaVo_BarSlider.h"
#include "TaVo_ModelController.h"
#include "TaVo_NumberField.h"
#include "TaVo_OscillatorView.h"
#include "TaVo_ParamMapWrappers.h"
#include "TaVo_PopUpButton.h"

#include <AppKit/NSButton.h>

#include <cmath>
#include <limits>

namespace {

// QuietField: a slider whose field leaves its own text to the change coming back.
enum class Kind { Slider, QuietField, SliderAlone, Menu, Button, Picture };
// One row of a model's table. The index is the parameter's place within one pad's block of 99, so
// the pad's offset is added by the test. The kind picks how the control is worked and what is
// expected of it.
struct ModelControlCase {
    const char* outlet;
    UInt32 index;
    Kind kind;
    const char* choice = nullptr; // a menu's item to choose
};

// The page name does triple duty: it loads the page, picks the parameter table in TableOf and
// names the test instance, so it must stay a plain identifier.
struct Model {
    const char* page;
    std::vector<ModelControlCase> controls;
};

// Model slots start at parameter 75, and the model's own table counts from 0: pitchEG at 78 is
// slot 3. A wrong index here makes the test expect another parameter.
const Model kBassDrum{"BassDrum",
                      {{"pitch", 75, Kind::Slider},
                       {"pitchModSource", 76, Kind::Menu, "LFO2"},
                       {"pitchMod", 77, Kind::SliderAlone},
                       {"pitchEG", 78, Kind::Slider},
                       {"shiftMode", 79, Kind::Menu, "dual"},
                       {"shiftFrequency", 80, Kind::Slider},
                       {"shiftMix", 81, Kind::Slider},
                       {"oscView", 82, Kind::Picture},
                       {"click", 83, Kind::Slider},
                       {"emphasis", 84, Kind::Slider},
                       {"fm", 85, Kind::QuietField}}};
// Body at 84 is slot 9, the number the 352 Hz checks further down use directly.
const Model kWoodDrum{"WoodDrum",
                      {{"pitch", 75, Kind::Slider},
                       {"pitchModSource", 76, Kind::Menu, "LFO2"},
                       {"pitchMod", 77, Kind::SliderAlone},
                       {"detune", 78, Kind::Slider},
                       {"detuneModSource", 79, Kind::Menu, "Env2"},
                       {"detuneMod", 80, Kind::SliderAlone},
                       {"pitchEG", 81, Kind::Slider},
                       {"expansion", 82, Kind::Slider},
                       {"variation", 83, Kind::Slider},
                       {"body", 84, Kind::Slider},
                       {"brightness", 85, Kind::Slider},
                       {"filterScale", 86, Kind::Slider},
                       {"filterGain", 87, Kind::Slider},
                       {"ringMod", 88, Kind::Slider},
                       {"emphasis", 89, Kind::Slider},
                       {"q", 90, Kind::Slider}}};
// Index 92 follows 87: slots 13 to 16 have no row here, yet the preset test still expects them to
// be sent, because it walks all 24 slots.
const Model kElectroHiHat{"ElectroHiHat",
                          {{"pitchMode", 75, Kind::Button},
                           {"pitch", 76, Kind::Slider},
                           {"pitchModSource", 77, Kind::Menu, "LFO2"},
                           {"pitchMod", 78, Kind::SliderAlone},
                           {"pitchEG", 79, Kind::Slider},
                           {"expansion", 80, Kind::Slider},
                           {"variation", 81, Kind::Slider},
                           {"midBandFreq", 82, Kind::Slider},
                           {"highBandFreq", 83, Kind::Slider},
                           {"bandQ", 84, Kind::Slider},
                           {"bandGain", 85, Kind::Slider},
                           {"noiseSource", 86, Kind::Menu, "White"},
                           {"smoothness", 87, Kind::Slider},
                           {"emphasis", 92, Kind::Slider}}};

// The wrapper of a page's model, for the expected positions.
TaVo_ParamSpecMapWrapper* TableOf(const std::string& page)
{
    // The caller owns the wrapper and has to release it. A name other than the first two gives the
    // hi-hat's table, so a new model needs its own line here.
    if (page == "BassDrum") return TaVo_BassDrumParamMapWrapper::allocInit();
    if (page == "WoodDrum") return TaVo_WoodDrumParamMapWrapper::allocInit();
    return TaVo_ElectroHiHatParamMapWrapper::allocInit();
}

// A model page as the edited pad's model's, and its model's table.
class ModelPageTest : public SectionTest {
protected:
    // Call this once per test: it overwrites table without releasing an earlier one. A controller
    // of another class makes the cast nil and stops here, before a table is made.
    void LoadModel(const std::string& page)
    {
        Load(page);
        model = dynamic_cast<TaVo_ModelController*>(controller);
        ASSERT_NE(model, nil);
        table = TableOf(page);
    }
    void TearDown() override
    {
        NSRelease(table);
        SectionTest::TearDown();
    }
    // Takes a std::string so that names built as outlet plus "Box" can be passed. It hides the
    // base class's function of the same name, hence the explicit qualification.
    std::string FieldText(const std::string& outlet) { return SectionTest::FieldText(outlet.c_str()); }
    // Expects the index within the pad, 75 to 98, without a pad offset. Index 84 becomes slot 9;
    // anything below 75 would wrap round, as UInt32 is unsigned.
    std::string DisplayOf(UInt32 index, float position) { return SectionTest::DisplayOf(table, index - 75, position, true); }

    TaVo_ModelController* model = nil;
    // Owned by the fixture: set by LoadModel, released in TearDown.
    TaVo_ParamSpecMapWrapper* table = nil;
};

class ModelTest : public ModelPageTest, public ::testing::WithParamInterface<Model> {
protected:
    void SetUp() override
    {
        ModelPageTest::SetUp();
        LoadModel(GetParam().page);
    }
};

TEST_P(ModelTest, EveryControlSendsItsPositionToTheEditedPadsModelSlot)
{
    for (UInt32 pad = 0; pad < 3; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        ShowPad(pad);
        // Made after ShowPad, so the log holds what the controls send and not what showing the pad
        // may cause. It listens to the model slots of the other pads too, so a control writing to
        // the wrong pad is noticed.
        ParameterEvents events(unit, ParameterEvents::AllPads(75, 98));
        for (const ModelControlCase& c : GetParam().controls) {
            SCOPED_TRACE(c.outlet);
            // Pad 2 and index 84 give 2 * 99 + 84 = 282.
            const UInt32 id = pad * 99 + c.index;
            switch (c.kind) {
            case Kind::Slider:
            case Kind::QuietField:
            case Kind::SliderAlone: {
                const std::string field = std::string(c.outlet) + "Box";
                // A slider on its own passes no field to drag. The function is the identity
                // because a model parameter holds the slider's position itself, not the mapped
                // value.
                ExpectSliderAndField(events, c.outlet, c.kind == Kind::SliderAlone ? nullptr : field.c_str(), id,
                                     [](float position) { return position; });
                // The other two slider kinds are left out because their text changes only once the
                // change is delivered back, which the FM and pitch modulation tests check.
                if (c.kind == Kind::Slider) {
                    EXPECT_EQ(FieldText(field), DisplayOf(c.index, Control<NSControl>(c.outlet)->floatValue()))
                        << "the field shows the mapped value";
                }
                break;
            }
            case Kind::Menu: {
                auto* menu = Control<TaVo_PopUpButton>(c.outlet);
                Choose(menu, c.choice);
                EXPECT_EQ(events.Take(), OneStep(id));
                // The item's number is the mapped value, and unmap turns it into a position. An
                // item past the parameter's range would land outside 0 to 1, so the expectation is
                // clamped.
                const float item = static_cast<float>(menu->indexOfSelectedItem());
                EXPECT_FLOAT_EQ(Get(id), std::clamp(table->unmap(c.index - 75, item), 0.0f, 1.0f));
                break;
            }
            case Kind::Button: {
                auto* button = Control<NSButton>(c.outlet);
                // Read before the click, since the click flips it: 0 is expected to become 1, and
                // 1 to become 0.
                const NSInteger before = button->integerValue();
                user().click(CentreOf(button));
                EXPECT_EQ(events.Take(), OneStep(id));
                EXPECT_FLOAT_EQ(Get(id), table->unmap(c.index - 75, static_cast<float>(1 - before)));
                break;
            }
            case Kind::Picture: {
                auto* picture = Control<TaVo_OscillatorView>(c.outlet);
                // A drag sends a run of changes, so it is checked as one gesture rather than as
                // one step. The picture and its field share this parameter, and each must follow
                // when the other is dragged.
                Drag(picture, NSMakePoint(60, 30), 0, 40);
                EXPECT_TRUE(IsOneGesture(events.Take(), id));
                EXPECT_FLOAT_EQ(Get(id), picture->shape()) << "the picture's shape amount";
                EXPECT_FLOAT_EQ(Control<TaVo_NumberField>("oscToneBox")->linearValue(), picture->shape());
                Drag(Control<TaVo_NumberField>("oscToneBox"), NSMakePoint(10, 7), 0, -10);
                EXPECT_TRUE(IsOneGesture(events.Take(), id)) << "its field";
                EXPECT_FLOAT_EQ(picture->shape(), Control<TaVo_NumberField>("oscToneBox")->linearValue());
                break;
            }
            }
        }
    }
}

TEST_P(ModelTest, AModelChangeSendsTheModelsPresetsAndShowsThemFinite)
{
    // Values the previous model left, some of them impossible.
    for (UInt32 index = 75; index <= 98; ++index) Set(99 + index, index % 3 == 0 ? std::nanf("") : 7.0f);
    // Made after the bad values are set, so those are not counted. It covers parameters 0 to 98 of
    // the pads, wider than the model slots, so a stray write elsewhere would break the count of
    // 24.
    ParameterEvents events(unit, ParameterEvents::AllPads(0, 98));
    model->refreshModelGUIPresetsWithPart(1);
    EXPECT_EQ(model->editPartID(), 1u);
    const auto heard = events.Take();
    // Fatal on purpose: the loop below indexes heard up to 23 and would read past its end on a
    // shorter list.
    ASSERT_EQ(heard.size(), 24u);
    for (UInt32 slot = 0; slot < 24; ++slot) {
        // For pad 1 the slots run from 174 to 197. Comparing with plain values, in this order,
        // also rejects gesture begins and ends.
        EXPECT_EQ(heard[slot], Value(99 + 75 + slot)) << "no gestures, slots in order";
        // Presets are kept as mapped values, so each goes through unmap to become the position the
        // parameter should hold.
        const float expected = std::clamp(table->unmap(slot, table->preset(slot)), 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(Get(99 + 75 + slot), expected) << "slot " << slot;
    }
    // The views are inspected only after the changes have come back, since some texts wait for
    // that.
    Deliver();
    std::vector<id> views;
    InterfaceFileCheck::CollectViews(page, views);
    // Walks the whole page rather than the table's rows, so controls without a row are checked
    // too.
    for (id view : views) {
        // Number fields are tested first because their text needs checking as well as their value.
        // A missing text counts as empty and passes.
        if (auto* field = dynamic_cast<TaVo_NumberField*>(view)) {
            EXPECT_TRUE(std::isfinite(field->linearValue()));
            const std::string text = field->displayString() ? field->displayString()->stdString() : "";
            EXPECT_EQ(text.find("nan"), std::string::npos) << text;
            EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        } else if (auto* control = dynamic_cast<NSControl*>(view)) {
            EXPECT_TRUE(std::isfinite(control->floatValue()));
        }
    }
    Shot(std::string(GetParam().page) + "-presets");
}

TEST_P(ModelTest, ValuesFromTheMainViewShowHeldToZeroToOne)
{
    // Dereferenced without a check, so each model needs at least one Slider row. The hi-hat's
    // first is pitch at 76, as its row 75 is a button.
    const ModelControlCase& first = *std::find_if(GetParam().controls.begin(), GetParam().controls.end(),
                                                  [](const ModelControlCase& c) { return c.kind == Kind::Slider; });
    HostSets(first.index, 0.3f);
    Deliver();
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>(first.outlet)->floatValue(), 0.3f);
    EXPECT_EQ(FieldText(std::string(first.outlet) + "Box"), DisplayOf(first.index, 0.3f));
    // Another pad's change goes nowhere.
    HostSets(99 + first.index, 0.9f);
    Deliver();
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>(first.outlet)->floatValue(), 0.3f);
    // Positions the instrument may hold, handed on as they are.
    model->refreshGUIWithParam(first.index, 4.0f);
    // 4.0 is past the end, so the slider stops at exactly 1.
    EXPECT_EQ(Control<TaVo_BarSlider>(first.outlet)->floatValue(), 1.0f);
    model->refreshGUIWithParam(first.index, std::nanf(""));
    // NaN has no nearest end to be held to, so the slider falls back to the position of the
    // model's preset for that slot.
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>(first.outlet)->floatValue(),
                    std::clamp(table->unmap(first.index - 75, table->preset(first.index - 75)), 0.0f, 1.0f));
    // A slot without a control changes nothing.
    model->refreshGUIWithParam(98, 0.5f);
    // 98 is the last model slot and has no row in the three tables; 12 lies below the first model
    // slot, 75.
    model->refreshGUIWithParam(12, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelTest, ::testing::Values(kBassDrum, kWoodDrum, kElectroHiHat),
                         [](const auto& info) { return std::string(info.param.page); });

// The host switches pad 1 from the bass drum to the wood drum; the editor shows the
// wood drum's page, and the main view's change of model sends the wood drum's presets.
TEST_F(ModelPageTest, AModelChangeShowsTheNewModelsPageAndSendsItsPresets)
{
    LoadModel("BassDrum");
    auto* models = Outlet<NSBox>(view, "modelsView");
    ASSERT_NE(models, nil);
    EXPECT_EQ(models->contentView(), page);
    // Parameter 0 is the first pad's choice of model, and the value 1 picks the wood drum, as
    // editedModel confirms below.
    Automate(0, 1.0f);
    Deliver();
    NSView* wood = Outlet<NSView>(view, "mWoodDrumView");
    EXPECT_EQ(models->contentView(), wood) << "the wood drum's page";
    EXPECT_EQ(view->editedModel(), 1);
    // The old table is released before the pointer is replaced, since TearDown releases only the
    // one it finds there.
    NSRelease(table);
    table = TableOf("WoodDrum");
    // Starts after the switch itself, so the 24 events must come from the refresh call. The pad is
    // the first one, so the ids are 75 to 98 with no offset.
    ParameterEvents events(unit, ParameterEvents::AllPads(0, 98));
    view->refreshModelEditorWithPresets();
    const auto heard = events.Take();
    ASSERT_EQ(heard.size(), 24u);
    for (UInt32 slot = 0; slot < 24; ++slot) {
        EXPECT_EQ(heard[slot], Value(75 + slot));
        EXPECT_FLOAT_EQ(Get(75 + slot), std::clamp(table->unmap(slot, table->preset(slot)), 0.0f, 1.0f)) << slot;
    }
    Deliver();
    // Looked up through the wood drum's own controller, because the fixture's model and page still
    // point at the bass drum.
    EXPECT_FLOAT_EQ(Outlet<TaVo_BarSlider>(Outlet<NSObject>(view, "mWoodDrumCtrl"), "body")->floatValue(),
                    table->unmap(9, 352.0f));
    Shot("WoodDrum-after-model-change");
}

class WoodDrumTest : public ModelPageTest {
protected:
    void SetUp() override
    {
        ModelPageTest::SetUp();
        LoadModel("WoodDrum");
    }
};

TEST_F(WoodDrumTest, TheBodyPresetShowsAtThePositionOf352Hz)
{
    model->refreshModelGUIPresetsWithPart(0);
    // Read without a delivery first: the refresh has to move the slider itself, not wait for the
    // change to come back.
    EXPECT_FLOAT_EQ(Control<TaVo_BarSlider>("body")->floatValue(), table->unmap(9, 352.0f));
    EXPECT_FLOAT_EQ(Get(84), table->unmap(9, 352.0f));
}

TEST_F(WoodDrumTest, ASourcePastTheParametersRangeGoesOutAsItsEnd)
{
    ParameterEvents events(unit, {79});
    Choose(Control<TaVo_PopUpButton>("detuneModSource"), "LFO1");
    EXPECT_EQ(events.Take(), OneStep(79));
    EXPECT_EQ(Get(79), 1.0f) << "held to the range's end, never a position past 1";
    Deliver();
    // Once the held value comes back, the menu shows item 1, which is where position 1 maps, so it
    // agrees with the parameter and not with the click.
    EXPECT_EQ(Control<TaVo_PopUpButton>("detuneModSource")->indexOfSelectedItem(), 1) << "what the model plays";
}

TEST_F(WoodDrumTest, ThePitchModulationFieldFollowsOnlyWhenTheChangeComesBack)
{
    auto* slider = Control<TaVo_BarSlider>("pitchMod");
    auto* field = Control<TaVo_NumberField>("pitchModBox");
    const std::string before = field->displayString() ? field->displayString()->stdString() : "";
    Drag(slider, NSMakePoint(8, 20), 0, 60);
    // The parameter has been sent by now, but the text must still be the old one; it changes after
    // the delivery below.
    EXPECT_EQ(field->displayString() ? field->displayString()->stdString() : "", before);
    Deliver();
    EXPECT_EQ(FieldText("pitchModBox"), DisplayOf(77, slider->floatValue()));
}

class BassDrumTest : public ModelPageTest {
protected:
    void SetUp() override
    {
        ModelPageTest::SetUp();
        LoadModel("BassDrum");
    }
};

TEST_F(BassDrumTest, TheFMFieldMovesTheSliderAtOnceAndItsTextFollowsTheInstrument)
{
    auto* field = Control<TaVo_NumberField>("fmBox");
    auto* slider = Control<TaVo_BarSlider>("fm");
    const std::string before = field->displayString()->stdString();
    Drag(field, NSMakePoint(10, 7), 0, 40);
    // The slider and the parameter move during the drag itself; only the field's text lags behind.
    EXPECT_FLOAT_EQ(slider->floatValue(), field->linearValue());
    EXPECT_FLOAT_EQ(Get(85), field->linearValue());
    EXPECT_EQ(field->displayString()->stdString(), before) << "not yet";
    Deliver();
    // Checks only that the text differs, so the drag above must be long enough to change the
    // displayed digits.
    EXPECT_NE(field->displayString()->stdString(), before);
}

TEST_F(BassDrumTest, TheOscillatorPictureFollowsItsParameter)
{
    HostSets(82, 0.7f);
    Deliver();
    EXPECT_FLOAT_EQ(Control<TaVo_OscillatorView>("oscView")->shape(), 0.7f);
    EXPECT_FLOAT_EQ(Control<TaVo_NumberField>("oscToneBox")->linearValue(), 0.7f);
    Shot("BassDrum-tone");
}

TEST_F(BassDrumTest, TheClickModeMenuIsFilledAndSendsNothing)
{
    auto* menu = Control<TaVo_PopUpButton>("clickMode");
    // Fatal, because the next line reads the item at index 1.
    ASSERT_EQ(menu->numberOfItems(), 3);
    EXPECT_EQ(menu->itemTitleAtIndex(1)->stdString(), "FM");
    // With no action a choice in this menu calls nothing, which is why clickMode has no row in the
    // bass drum's table.
    EXPECT_EQ(menu->action(), nullptr);
}

} // namespace
