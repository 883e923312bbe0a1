// The host-window view component: for hosts that embed only window-based views. It
// shows the editor in a floating panel of its own (TaVo_CarbonController) and makes
// the host's window, which it was meant to fill, transparent; the panel follows the
// window as it is shown, hidden and closed. Main thread only.
#pragma once

#include <AUBase/AUCarbonViewBase.h>

class TaVo_CarbonController;

class TarvokinelleCarbonView : public AUCarbonViewBase {
public:
    explicit TarvokinelleCarbonView(AudioUnitCarbonView inInstance);
    // Without the window's closed event first (the host closed the component with its
    // window still open), the controller and its panel go here, before the unit can,
    // and the host's window is made opaque again.
    ~TarvokinelleCarbonView() override;

    // An error, with the host's window left opaque, when there is no editor to show.
    OSStatus CreateUI(Float32 inXOffset, Float32 inYOffset) override;
    OSStatus HandleEvent(EventHandlerCallRef inHandlerRef, EventRef inEvent) override;

private:
    TaVo_CarbonController* mCarbonController = nullptr; // owned
};
