// The common base of the three drum-model editors: each shows the model parameters
// of the edited pad (indices 75 to 98), which travel as positions 0 to 1 and are
// mapped through the model's own table for display strings and menu items.
//
// A model editor keeps no listener: the main view hears the model indices of the
// edited pad and hands their changes to the editor of the pad's model, and the
// editor sends with no sending listener, so its own changes come back the same way.
//
// Each subclass lists its controls as bindings, one per parameter index, and names
// its actions after its controls; the actions are the templates below, instantiated
// per index. A menu item past the parameter's range goes out as the range's end, and
// every position is held to 0 to 1 both ways. Main thread only.
#pragma once

#include "TaVo_ControllerClasses.h"

#include <array>
#include <string>
#include <vector>

class NSArray;
class TaVo_NumberField;
class TaVo_PopUpButton;

class TaVo_ModelController : public NSSubclass<TaVo_ModelController, TaVo_ControllerClass> {
public:
    static NSClassTable<TaVo_ModelController> classTable();

    TaVo_ModelController* init() override;

    // Keeps the unit; no listener (the main view's carries the changes).
    void linkAU(AudioUnit unit) override;
    void setCallbackDispatcher() override {}
    void addParamsToListener() override {}
    void removeParamsFromListener() override {}

    // After the pad's model changed: every model slot of the pad (the reserved ones
    // too) gets the new model's preset, sent as a position with no gesture and shown.
    void refreshModelGUIPresetsWithPart(UInt32 part);
    void refreshGUIWithParam(UInt32 index, Float32 value) override;

    // The actions, one instantiation per parameter index: a slider, its field, a
    // menu, a check button, and the bass drum's oscillator picture.
    template <UInt32 Index> void sliderAction(id sender) { sliderChanged(Index, sender); }
    template <UInt32 Index> void fieldAction(id sender) { fieldChanged(Index, sender); }
    template <UInt32 Index> void menuAction(id sender) { menuChanged(Index, sender); }
    template <UInt32 Index> void buttonAction(id sender) { buttonChanged(Index, sender); }
    template <UInt32 Index> void pictureAction(id sender) { pictureChanged(Index, sender); }

    static constexpr UInt32 kModelSlots = 24;

    // Title bar, split sliders, menu looks and titles.
    virtual void awakeFromNib();

protected:
    enum class Kind {
        SliderWithField, // the slider's action shows the field; the field's moves the slider
        SliderAlone,     // the slider sends alone; a field beside it follows only refreshes
        QuietField,      // as SliderWithField, but the field's action leaves its own text to the refresh
        Picture,         // the oscillator picture with its field
        Menu,
        CheckButton,
    };
    struct ModelControl {
        UInt32 index = 0;
        Kind kind = Kind::SliderWithField;
        NSControl** control = nullptr;    // the slider, picture or check button
        TaVo_NumberField** field = nullptr; // its number field, or null
        TaVo_PopUpButton** menu = nullptr;
        bool splitSlider = false;
        std::vector<std::string> titles;  // a menu's; empty: the LFO source names
        NSInteger menuBarMode = 1;
        bool smallArrow = true;
    };
    // A control (with its field) of a kind other than a menu.
    static ModelControl control(Kind kind, UInt32 index, NSControl** control, TaVo_NumberField** field = nullptr,
                                bool splitSlider = false);
    static ModelControl menu(UInt32 index, TaVo_PopUpButton** menu, std::vector<std::string> titles = {},
                             NSInteger menuBarMode = 1, bool smallArrow = true);

    // The subclass's wrapper instead of the standard one, and its controls.
    void useModelTable(TaVo_ParamSpecMapWrapper* wrapper);
    void bind(std::vector<ModelControl> controls);
    // Fills a menu that belongs to no parameter.
    void setUpMenu(TaVo_PopUpButton* menu, std::vector<std::string> titles, NSInteger menuBarMode, bool smallArrow);

    void dealloc() override;

    NSArray* lfoSourceNames = nil; // owned: "LFO1", "LFO2"

private:
    const ModelControl* bindingFor(UInt32 index) const;
    void sliderChanged(UInt32 index, id sender);
    void fieldChanged(UInt32 index, id sender);
    void menuChanged(UInt32 index, id sender);
    void buttonChanged(UInt32 index, id sender);
    void pictureChanged(UInt32 index, id sender);

    std::array<ModelControl, kModelSlots> mControls{}; // by index − 75; index 0 for a slot without control
};
