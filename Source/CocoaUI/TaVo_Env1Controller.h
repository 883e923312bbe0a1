// The envelope section: one page shows the edited pad's three envelopes one at a
// time, the amplitude envelope (Env1, indices 14 to 21), the second envelope (Env2,
// 22 to 29) and the pitch envelope (Env3, 30 to 37). A segment editor draws and edits
// the selected envelope beside four value fields, two curve sliders and two check
// boxes; the controller covers all 24 indices and lets only the selected envelope's
// eight reach the controls.
//
// The selected envelope is 0, 1 or 2; any other choice is refused (logged) and the
// selection stays, so the controls never address another section's parameters. It
// persists across pad changes. Main thread only.
#pragma once

#include "TaVo_ControllerClasses.h"

class TaVo_CheckButton;
class TaVo_ControlLabel;
class TaVo_LineView;
class TaVo_NumberField;
class TaVo_PopUpButton;
class TaVo_TriangleSlider;

class TaVo_Env1Controller : public NSSubclass<TaVo_Env1Controller, TaVo_ControllerClass> {
public:
    static NSClassTable<TaVo_Env1Controller> classTable();

    TaVo_Env1Controller* init() override;
    void awakeFromNib();
    void setCallbackDispatcher() override;

    SInt32 selectedEnv() const noexcept { return mSelectedEnv; }
    // Selects the envelope (the selector follows) and shows it.
    void setSelectedEnv(SInt32 envelope);
    // The selector's action.
    void envSelector(id sender);
    // An Env1 index (14 to 21) as the index of the same slot in the selected envelope.
    UInt32 paramForSelectedEnv(UInt32 env1Index) const noexcept;
    // The editor's layout and the captions of the selected envelope, then its values.
    void refreshSelectedEnvelope();

    void graphicViewChanged(id sender);
    void attackBox(id sender);
    void decayBox(id sender);
    void sustainBox(id sender);
    void releaseBox(id sender);
    void attackCurve(id sender);
    void releaseCurve(id sender);
    void triggerMode(id sender);
    void expMode(id sender);

    void refreshGUIWithParam(UInt32 index, Float32 value) override;

    static constexpr SInt32 kEnvelopeCount = 3;
    static constexpr SInt32 kPitchEnvelope = 2;

private:
    // Slots of the selected envelope, as Env1 indices.
    static constexpr UInt32 kAttackTime = 14;
    static constexpr UInt32 kSecondValue = 15;  // Decay Time; Env3: Ratio
    static constexpr UInt32 kThirdValue = 16;   // Sustain Level; Env3: Decay Time
    static constexpr UInt32 kFourthValue = 17;  // Release Time; Env3: Bend
    static constexpr UInt32 kAttackCurve = 18;
    static constexpr UInt32 kReleaseCurve = 19;
    static constexpr UInt32 kTriggerMode = 20;
    static constexpr UInt32 kExpMode = 21;
    // The segment editor's layouts: attack, decay, sustain and release; the pitch
    // envelope's attack, ratio, decay and bend.
    static constexpr UInt32 kAmpMode = 1;
    static constexpr UInt32 kPitchMode = 2;

    bool showsPitchEnvelope() const noexcept { return mSelectedEnv == kPitchEnvelope; }
    // A slot's position out with the gesture code, shown in its field.
    void sendSlot(UInt32 slot, float linear, AutomationGesture gesture, TaVo_NumberField* field);
    // A value field moved: its slot goes out, then the editor follows.
    void fieldChanged(UInt32 slot, id sender);
    // Puts one slot's position into the segment editor.
    void showInEditor(UInt32 slot, float linear);

    TaVo_PopUpButton* envSelectorMenu = nil; // outlet "envSelector"
    TaVo_LineView* envelopeView = nil;
    TaVo_NumberField* attackBoxField = nil;  // outlet "attackBox"
    TaVo_NumberField* decayBoxField = nil;   // outlet "decayBox"
    TaVo_NumberField* sustainBoxField = nil; // outlet "sustainBox"
    TaVo_NumberField* releaseBoxField = nil; // outlet "releaseBox"
    TaVo_ControlLabel* label2 = nil;
    TaVo_ControlLabel* label3 = nil;
    TaVo_ControlLabel* label4 = nil;
    TaVo_TriangleSlider* attackCurveSlider = nil;  // outlet "attackCurve"
    TaVo_TriangleSlider* releaseCurveSlider = nil; // outlet "releaseCurve"
    TaVo_CheckButton* triggerModeButton = nil;     // outlet "triggerMode"
    TaVo_CheckButton* expModeButton = nil;         // outlet "expMode"
    SInt32 env1BeginParam = 14;
    SInt32 env1EndParam = 21;
    SInt32 numParams = 8; // the stride from one envelope to the next
    SInt32 mSelectedEnv = 0;
};
