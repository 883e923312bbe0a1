/*
 * Opens a component that draws an audio unit's user interface and creates its pane in a Carbon
 * window. A caller either has the component already (Open) or knows only its description, in which
 * case OpenListed looks through the component folders, loads the bundle it finds and ends in Open.
 * ViewComponentsOfUnit supplies such descriptions by asking the unit which views it offers. The
 * instance shares ownership of the bundle.
 */
#include <Host/CarbonViewInstance.h>

#include <Carbon/Controls.h>

namespace Host {

OSStatus CarbonViewInstance::Open(std::shared_ptr<ComponentBundle> bundle, const ComponentInfo& component,
                                  std::unique_ptr<CarbonViewInstance>* outInstance) {
    if (!outInstance) return kAudio_ParamError;
    outInstance->reset();
    // A bundle is required, since BundlePath reads it without a check. By now the output is null,
    // so each failure from here on leaves it null.
    if (!bundle || !component.entry) return kAudio_ParamError;
    AudioUnitCarbonView view = nullptr;
    const OSStatus status = OpenAComponentWithEntry(component.entry, &component.description, &view);
    if (status != noErr) return status;
    outInstance->reset(new CarbonViewInstance(view, std::move(bundle), component.description));
    return noErr;
}

OSStatus CarbonViewInstance::OpenListed(const ComponentDescription& description,
                                        std::unique_ptr<CarbonViewInstance>* outInstance, std::string* error) {
    return OpenListed(description, ComponentBundle::ComponentFolders(), outInstance, error);
}

// Goes from description to path, bundle, component and view. Finding the path reads property lists
// only; code is loaded once ComponentBundle::Open runs.
OSStatus CarbonViewInstance::OpenListed(const ComponentDescription& description, const std::vector<std::string>& folders,
                                        std::unique_ptr<CarbonViewInstance>* outInstance, std::string* error) {
    if (!outInstance) return kAudio_ParamError;
    outInstance->reset();
    const std::string path = ComponentBundle::FindListing(description, folders);
    if (path.empty()) {
        if (error)
            *error = "no bundle in the component folders lists the view component " +
                     FourCharString(description.componentType) + " " + FourCharString(description.componentSubType) +
                     " " + FourCharString(description.componentManufacturer);
        return fnfErr;
    }
    std::shared_ptr<ComponentBundle> bundle = ComponentBundle::Open(path, error);
    if (!bundle) return fnfErr;
    const ComponentInfo* component = bundle->Find(description);
    if (!component) return fnfErr; // the listing changed since it was read
    // component points into the bundle's own list. Passing a copy of the shared pointer keeps that
    // list alive during the call.
    const OSStatus status = Open(bundle, *component, outInstance);
    if (status != noErr && error)
        *error = "the view component in \"" + path + "\" could not be opened (status " + std::to_string(status) + ")";
    return status;
}

// The body runs before the members are destroyed, so the view closes while mBundle is still held.
CarbonViewInstance::~CarbonViewInstance() { CloseComponent(mView); }

const std::string& CarbonViewInstance::BundlePath() const { return mBundle->Path(); }

OSStatus CarbonViewInstance::CreateView(AudioUnit unit, WindowRef window, ControlRef parent, Float32Point location,
                                        Float32Point size, ControlRef* outPane) {
    if (!outPane) return kAudio_ParamError;
    *outPane = nullptr;
    // Without a parent the pane goes into the window's root control, so the window must have one.
    if (!parent) {
        const OSStatus status = GetRootControl(window, &parent);
        if (status != noErr) return status;
    }
    return AudioUnitCarbonViewCreate(mView, unit, window, parent, &location, &size, outPane);
}

OSStatus CarbonViewInstance::SetEventListener(AudioUnitCarbonViewEventListener listener, void* userData) {
    return AudioUnitCarbonViewSetEventListener(mView, listener, userData);
}

// Gives an empty list when the unit has no such property, fails to answer or reports less than one
// entry.
std::vector<ComponentDescription> ViewComponentsOfUnit(AudioUnit unit) {
    UInt32 size = 0;
    if (AudioUnitGetPropertyInfo(unit, kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, &size,
                                 nullptr) != noErr ||
        size < sizeof(ComponentDescription))
        return {};
    std::vector<ComponentDescription> list(size / sizeof(ComponentDescription));
    // Size is cut to whole entries so that the unit cannot write past the list: an entry is 20
    // bytes, so a reported 50 makes two entries and a size of 40.
    size = static_cast<UInt32>(list.size() * sizeof(ComponentDescription));
    if (AudioUnitGetProperty(unit, kAudioUnitProperty_GetUIComponentList, kAudioUnitScope_Global, 0, list.data(),
                             &size) != noErr)
        return {};
    // Keeps only the entries the unit actually wrote.
    list.resize(size / sizeof(ComponentDescription));
    return list;
}

} // namespace Host
