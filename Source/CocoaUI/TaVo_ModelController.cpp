/*
 * Moves model parameter values between an editor's controls and the instrument through a table of
 * bindings, one slot per index. A control's action looks up its binding, reads a position and
 * sends it; refreshGUIWithParam goes the other way, mapping a position through paramMap and
 * showing it as the binding's kind demands. Bindings hold the addresses of outlet variables, not
 * the controls, so they can be made while the outlets are still null. init must run before bind,
 * which checks against beginParam and endParam, and bind before awakeFromNib, which takes the menu
 * titles and slider looks from the table.
 */
#include "TaVo_ModelController.h"

#include "TaVo_BarSlider.h"
#include "TaVo_NumberField.h"
#include "TaVo_OscillatorView.h"
#include "TaVo_ParamSpecMapWrapper.h"
#include "TaVo_PopUpButton.h"

#include <Foundation/NSArray.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#include <algorithm>
#include <cmath>

namespace {

// A control's position: the oscillator picture keeps its own, every other control
// its float value.
float PositionOfControl(id control)
{
    // The picture is tested before the plain control because it can be reached as an NSControl
    // too, and its floatValue would then be read instead of its shape. A null sender, or one that
    // is neither, gives 0.
    if (auto* picture = dynamic_cast<TaVo_OscillatorView*>(control)) return picture->shape();
    auto* plain = dynamic_cast<NSControl*>(control);
    return plain ? plain->floatValue() : 0.0f;
}

void ShowPosition(NSControl* control, float position)
{
    if (auto* picture = dynamic_cast<TaVo_OscillatorView*>(control)) picture->setShape(position);
    else if (control) control->setFloatValue(position);
}

NSArray* Titles(const std::vector<std::string>& titles)
{
    NSMutableArray* list = NSMutableArray::array();
    for (const std::string& title : titles) list->addObject(NSString::stringWithStdString(title));
    return list;
}

} // namespace

NSClassTable<TaVo_ModelController> TaVo_ModelController::classTable()
{
    return {.methods = {{"awakeFromNib", &TaVo_ModelController::awakeFromNib},
                        {"refreshModelGUIPresetsWithPart:", &TaVo_ModelController::refreshModelGUIPresetsWithPart}}};
}

TaVo_ModelController* TaVo_ModelController::init()
{
    if (!TaVo_ControllerClass::init()) return nil;
    beginParam = kTaVo_FirstModelIndex;
    // The range is inclusive: 24 slots from 75 end at 98. mControls is indexed by the distance
    // from beginParam, so the range must not grow past its size.
    endParam = kTaVo_FirstModelIndex + kModelSlots - 1;
    lfoSourceNames = NSRetain(NSArray::arrayWithObjects({"LFO1"_ns, "LFO2"_ns}));
    return this;
}

void TaVo_ModelController::dealloc()
{
    NSRelease(lfoSourceNames);
    lfoSourceNames = nil;
    TaVo_ControllerClass::dealloc();
}

void TaVo_ModelController::useModelTable(TaVo_ParamSpecMapWrapper* wrapper)
{
    // Takes over the caller's reference: the new wrapper is stored without a retain, and the next
    // call here releases it.
    NSRelease(paramMap);
    paramMap = wrapper;
}

TaVo_ModelController::ModelControl TaVo_ModelController::control(Kind kind, UInt32 index, NSControl** control,
                                                                 TaVo_NumberField** field, bool splitSlider)
{
    ModelControl binding;
    binding.index = index;
    binding.kind = kind;
    binding.control = control;
    binding.field = field;
    binding.splitSlider = splitSlider;
    return binding;
}

TaVo_ModelController::ModelControl TaVo_ModelController::menu(UInt32 index, TaVo_PopUpButton** menu,
                                                              std::vector<std::string> titles,
                                                              NSInteger menuBarMode, bool smallArrow)
{
    ModelControl binding;
    binding.index = index;
    binding.kind = Kind::Menu;
    binding.menu = menu;
    binding.titles = std::move(titles);
    binding.menuBarMode = menuBarMode;
    binding.smallArrow = smallArrow;
    return binding;
}

void TaVo_ModelController::bind(std::vector<ModelControl> controls)
{
    for (ModelControl& binding : controls) {
        // An index outside the range is dropped without a word, and a second binding for the same
        // index replaces the first.
        if (binding.index < beginParam || binding.index > endParam) continue;
        mControls[binding.index - beginParam] = std::move(binding);
    }
}

const TaVo_ModelController::ModelControl* TaVo_ModelController::bindingFor(UInt32 index) const
{
    if (index < beginParam || index > endParam) return nullptr;
    const ModelControl& binding = mControls[index - beginParam];
    // A slot nobody bound keeps index 0, which lies below the range, so the comparison fails and
    // the caller gets null. Index 77, for example, looks in slot 2 and matches only if that slot
    // was bound as 77.
    return binding.index == index ? &binding : nullptr;
}

void TaVo_ModelController::setUpMenu(TaVo_PopUpButton* menu, std::vector<std::string> titles,
                                     NSInteger menuBarMode, bool smallArrow)
{
    if (!menu) return;
    menu->setMenuBarMode(menuBarMode);
    if (smallArrow) menu->setSmallArrow(YES);
    fillMenu(menu, titles.empty() ? lfoSourceNames : Titles(titles));
}

void TaVo_ModelController::awakeFromNib()
{
    showMenuBar();
    for (const ModelControl& binding : mControls) {
        if (binding.index == 0) continue;
        // The outlet is read through its address only now; one that is still null fails the cast
        // and is skipped.
        if (binding.splitSlider && binding.control)
            if (auto* bar = dynamic_cast<TaVo_BarSlider*>(*binding.control)) bar->setSplitSlider(YES);
        if (binding.kind == Kind::Menu && binding.menu)
            setUpMenu(*binding.menu, binding.titles, binding.menuBarMode, binding.smallArrow);
    }
}

void TaVo_ModelController::linkAU(AudioUnit unit) { mAU = unit; }

void TaVo_ModelController::sliderChanged(UInt32 index, id sender)
{
    const ModelControl* binding = bindingFor(index);
    if (!binding || !sender) return;
    // The slider already stands where the user put it, so only the field is handed on to follow,
    // and for SliderAlone not even that.
    TaVo_NumberField* field = binding->kind == Kind::SliderAlone || !binding->field ? nil : *binding->field;
    updateParameter(index, kParameterAddressModel, positionOf(sender), gestureOf(sender), nil, field);
}

void TaVo_ModelController::fieldChanged(UInt32 index, id sender)
{
    const ModelControl* binding = bindingFor(index);
    auto* field = dynamic_cast<TaVo_NumberField*>(sender);
    if (!binding || !field) return;
    const float position = field->linearValue();
    if (binding->kind == Kind::Picture) {
        // The picture follows once the field's value has gone out.
        updateParameter(index, kParameterAddressModel, position, gestureOf(sender), nil, field);
        if (binding->control) ShowPosition(*binding->control, position);
        return;
    }
    NSControl* slider = binding->control ? *binding->control : nil;
    updateParameter(index, kParameterAddressModel, position, gestureOf(sender), slider,
                    binding->kind == Kind::QuietField ? nil : field);
}

void TaVo_ModelController::pictureChanged(UInt32 index, id sender)
{
    const ModelControl* binding = bindingFor(index);
    if (!binding || !sender) return;
    updateParameter(index, kParameterAddressModel, PositionOfControl(sender), gestureOf(sender), nil,
                    binding->field ? *binding->field : nil);
}

void TaVo_ModelController::menuChanged(UInt32 index, id sender)
{
    const NSInteger item = selectedItemOf(sender);
    // A negative item means that nothing is selected, so nothing is sent.
    if (item < 0) return;
    updateIndexedModelParameter(index, static_cast<float>(item), kGestureBeginSetEnd);
}

void TaVo_ModelController::buttonChanged(UInt32 index, id sender)
{
    if (!sender) return;
    // The state goes out as an item number, like a menu's, not as a position. A click has no drag,
    // so begin, set and end travel as one gesture.
    updateIndexedModelParameter(index, static_cast<float>(integerOf(sender)), kGestureBeginSetEnd);
}

void TaVo_ModelController::refreshModelGUIPresetsWithPart(UInt32 part)
{
    if (part >= kTaVo_PadCount || !paramMap) return;
    // The calls in the loop name no pad, so the edited pad has to be set before them.
    setEditPartID(part);
    for (UInt32 index = beginParam; index <= endParam; ++index) {
        const UInt32 row = index - beginParam;
        // The table counts rows from 0, so index 80 reads row 5. A preset is stored in the
        // parameter's own units and is unmapped to a position before it is sent.
        const float position = std::clamp(paramMap->unmap(row, paramMap->preset(row)), 0.0f, 1.0f);
        sendAUParameter(index, kParameterAddressModel, position, kGestureValueChange);
        refreshGUIWithParam(index, position);
    }
}

void TaVo_ModelController::refreshGUIWithParam(UInt32 index, Float32 value)
{
    const ModelControl* binding = bindingFor(index);
    if (!binding || !paramMap) return;
    // The main view hands values on as the instrument holds them.
    const float position = heldToRange(index, value);
    // Filled by mapParameter with a string that this method must release, so each case leaves by
    // break; a return would skip the release at the end.
    CFStringRef display = nullptr;
    const float mapped = paramMap->mapParameter(index - beginParam, position, &display);
    switch (binding->kind) {
    case Kind::Menu:
        // Menus and check buttons take the mapped value, which is an item number; the default case
        // shows the unmapped position instead.
        if (binding->menu) selectMenuItem(*binding->menu, mapped);
        break;
    case Kind::CheckButton:
        if (binding->control && *binding->control)
            (*binding->control)->setIntegerValue(static_cast<NSInteger>(heldItemIndex(mapped, 2)));
        break;
    default:
        if (binding->control) ShowPosition(*binding->control, position);
        if (binding->field) showInNumberField(*binding->field, display, position);
        break;
    }
    if (display) CFRelease(display);
}
