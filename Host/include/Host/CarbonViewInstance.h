// One open view component ('auvw'): a view a host embeds in one of its toolbox
// windows to edit an audio unit. Opened through the component's entry, closed by the
// destructor. Main thread only.
//
// Order: the host makes its window, opens the view component, creates the view for
// the (opened) audio unit in the window, and later closes the view component before
// it closes the audio unit, so that nothing of the view outlives the unit.
#pragma once

#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>

#include <AudioUnit/AudioUnitCarbonView.h>

#include <memory>
#include <string>
#include <vector>

namespace Host {

class CarbonViewInstance {
public:
    // Opens an instance of the view component (which the bundle lists).
    static OSStatus Open(std::shared_ptr<ComponentBundle> bundle, const ComponentInfo& component,
                         std::unique_ptr<CarbonViewInstance>* outInstance);
    // Finds the bundle that lists the description in the component folders
    // (ComponentBundle::FindListing), opens it and an instance of the component. On
    // failure a status and, in *error, a message naming what was missing.
    static OSStatus OpenListed(const ComponentDescription& description, std::unique_ptr<CarbonViewInstance>* outInstance,
                               std::string* error = nullptr);
    // The same, looking in the given folders in their order.
    static OSStatus OpenListed(const ComponentDescription& description, const std::vector<std::string>& folders,
                               std::unique_ptr<CarbonViewInstance>* outInstance, std::string* error = nullptr);

    ~CarbonViewInstance();
    CarbonViewInstance(const CarbonViewInstance&) = delete;
    CarbonViewInstance& operator=(const CarbonViewInstance&) = delete;

    AudioUnitCarbonView View() const { return mView; }
    const ComponentDescription& Description() const { return mDescription; }
    const std::string& BundlePath() const;

    // Creates the view for unit in window: its pane goes inside parent (null: the
    // window's root control) at location with size (window points, top left origin)
    // and comes back in *outPane. The view's status when it cannot.
    OSStatus CreateView(AudioUnit unit, WindowRef window, ControlRef parent, Float32Point location, Float32Point size,
                        ControlRef* outPane);
    // The host's listener for the view's events (null: none).
    OSStatus SetEventListener(AudioUnitCarbonViewEventListener listener, void* userData);

private:
    CarbonViewInstance(AudioUnitCarbonView view, std::shared_ptr<ComponentBundle> bundle,
                       const ComponentDescription& description)
        : mView(view), mBundle(std::move(bundle)), mDescription(description) {}

    AudioUnitCarbonView mView;
    std::shared_ptr<ComponentBundle> mBundle; // keeps the executable's bundle while open
    ComponentDescription mDescription;
};

// The view components the unit names (kAudioUnitProperty_GetUIComponentList), in its
// order; empty when it names none.
std::vector<ComponentDescription> ViewComponentsOfUnit(AudioUnit unit);

} // namespace Host
