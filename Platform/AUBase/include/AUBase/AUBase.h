// The audio-unit base: scopes and elements, parameters, property dispatch, saved
// state, stream formats and the render call. Subclasses override the virtual
// operations; the host reaches them through the component entry.
#pragma once

#include <AUBase/AUInputElement.h>
#include <AUBase/AUOutputElement.h>
#include <AUBase/AUScope.h>
#include <AUBase/ComponentBase.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class AUBase : public ComponentBase {
public:
    static constexpr UInt32 kDefaultMaxFramesPerSlice = 1156;
    // Largest maximum-frames value accepted: keeps Initialize's allocations bounded.
    static constexpr UInt32 kMaxFramesPerSliceLimit = 1u << 20;
    static constexpr UInt32 kMaxChannelsPerFrame = 64;

    AUBase(ComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements,
           UInt32 numGroupElements = 0, UInt32 numPartElements = 0);
    ~AUBase() override;

    void PostConstructor() override; // CreateElements
    void PreDestructor() override;   // cleans up an initialised unit

    // ---- Lifecycle
    // Initialize, then the output buffers for the maximum frames; a failed
    // allocation cleans up and answers kAudioUnitErr_FailedInitialization.
    OSStatus DoInitialize();
    // Cleanup and the output buffers released, when initialised.
    void DoCleanup();
    virtual OSStatus Initialize();
    virtual void Cleanup();
    virtual OSStatus Reset(AudioUnitScope inScope, AudioUnitElement inElement);
    bool IsInitialized() const { return mInitialized.load(std::memory_order_acquire); }

    // ---- Elements
    // Makes the scopes' elements from the constructor's counts; once only.
    virtual void CreateElements();
    virtual std::unique_ptr<AUElement> CreateElement(AudioUnitScope scope, AudioUnitElement element);
    // Input or output scope, not while initialised.
    OSStatus SetBusCount(AudioUnitScope scope, UInt32 count);
    // Null for a scope the unit does not have.
    AUScope* FindScope(AudioUnitScope scope);
    // Throws kAudioUnitErr_InvalidScope for a scope the unit does not have.
    AUScope& GetScope(AudioUnitScope scope);
    AUScope& Inputs() { return mScopes[kAudioUnitScope_Input]; }
    AUScope& Outputs() { return mScopes[kAudioUnitScope_Output]; }
    AUScope& Groups() { return mScopes[kAudioUnitScope_Group]; }
    AUScope& Parts() { return mScopes[kAudioUnitScope_Part]; }
    AUElement* Globals() { return mScopes[kAudioUnitScope_Global].GetElement(0); }
    // Null when the element does not exist.
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    AUInputElement* GetInput(AudioUnitElement element);
    AUOutputElement* GetOutput(AudioUnitElement element);
    AUIOElement* GetIOElement(AudioUnitScope scope, AudioUnitElement element);
    // Status of the element lookup: kAudioUnitErr_InvalidScope or kAudioUnitErr_InvalidElement.
    OSStatus CheckElement(AudioUnitScope scope, AudioUnitElement element);

    // ---- Parameters
    // Identifiers of the scope's element 0; outParameterList may be null to count.
    virtual OSStatus GetParameterList(AudioUnitScope inScope, AudioUnitParameterID* outParameterList,
                                      UInt32& outNumParameters);
    virtual OSStatus GetParameterInfo(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                      AudioUnitParameterInfo& outParameterInfo);
    virtual OSStatus GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  AudioUnitParameterValue& outValue);
    virtual OSStatus SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                  AudioUnitParameterValue inValue, UInt32 inBufferOffsetInFrames);
    // outStrings null: whether the parameter has value strings. Default: none.
    virtual OSStatus GetParameterValueStrings(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                              CFArrayRef* outStrings);
    // A new string naming the clump. Default: kAudioUnitErr_InvalidProperty.
    virtual OSStatus CopyClumpName(AudioUnitScope inScope, UInt32 inClumpID, UInt32 inDesiredNameLength,
                                   CFStringRef* outClumpName);
    // A new string showing the value. Default: kAudioUnitErr_InvalidProperty.
    virtual OSStatus CopyStringFromValue(AudioUnitScope inScope, AudioUnitParameterID inParameterID,
                                         const AudioUnitParameterValue* inValue, CFStringRef* outString);

    // ---- Properties
    // The dispatch asks the subclass's GetPropertyInfo / GetProperty / SetProperty
    // first; what they answer with kAudioUnitErr_InvalidProperty goes to the standard
    // properties below.
    virtual OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                             AudioUnitElement inElement, UInt32& outDataSize, Boolean& outWritable);
    virtual OSStatus DispatchGetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, void* outData);
    virtual OSStatus DispatchSetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
    // Overridden by subclasses for their own properties; default kAudioUnitErr_InvalidProperty.
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     UInt32& outDataSize, Boolean& outWritable);
    // outData holds at least the size GetPropertyInfo gave.
    virtual OSStatus GetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                 void* outData);
    virtual OSStatus SetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                 const void* inData, UInt32 inDataSize);
    // Calls the property listeners of inID, on this thread. Not for the render thread.
    void PropertyChanged(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement);
    OSStatus AddPropertyListener(AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc, void* inUserData);
    OSStatus RemovePropertyListener(AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                    void* inUserData);

    // ---- Saved state
    // The class-info dictionary: "version" 0, "type", "subtype", "manufacturer",
    // "data" (every element's parameter values) and "name". The caller releases it.
    virtual OSStatus SaveState(CFPropertyListRef* outData);
    // Sets the saved values back without announcing them. A dictionary that is not a
    // class-info dictionary of this component changes nothing and answers
    // kAudioUnitErr_InvalidPropertyValue (kAudio_ParamError for null).
    virtual OSStatus RestoreState(CFPropertyListRef inData);

    // ---- Formats and description
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element);
    // Number of entries in the unit's channel-configuration table, pointed at by
    // *outInfo when outInfo is not null. Default: no table.
    virtual UInt32 SupportedNumChannels(const AUChannelInfo** outInfo);
    virtual bool ValidFormat(AudioUnitScope scope, AudioUnitElement element,
                             const AudioStreamBasicDescription& format);
    virtual OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                        const AudioStreamBasicDescription& previous,
                                        const AudioStreamBasicDescription& format);
    // Throws kAudioUnitErr_InvalidScope / kAudioUnitErr_InvalidElement.
    const AudioStreamBasicDescription& GetStreamFormat(AudioUnitScope scope, AudioUnitElement element);
    UInt32 GetMaxFramesPerSlice() const { return mMaxFramesPerSlice.load(std::memory_order_relaxed); }
    void SetMaxFramesPerSlice(UInt32 frames);
    virtual Float64 GetLatency();
    virtual Float64 GetTailTime();
    virtual int GetNumCustomUIComponents();
    virtual void GetUIComponentDescs(ComponentDescription* inDescArray);

    // ---- Render
    // Checks the call (kAudioUnitErr_Uninitialized, kAudioUnitErr_TooManyFramesToProcess,
    // kAudioUnitErr_InvalidElement, kAudio_ParamError for a buffer list that does not
    // fit the bus), records the render thread, runs Render with denormals flushed and
    // hands the bus's buffers out in ioData.
    OSStatus DoRender(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                      UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList& ioData);
    // Render thread: fills the output elements' buffers for inNumberFrames.
    virtual OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                            UInt32 inNumberFrames);
    // Whether the caller runs on the thread of the latest render call.
    bool IsRenderThread() const;
    // Frames of the render call in progress (or of the last one).
    UInt32 GetRenderFrames() const { return mRenderFrames.load(std::memory_order_relaxed); }

protected:
    OSStatus DispatchComponentCall(const ComponentParameters& params) override;
    bool CanDo(SInt16 selector) const override;

private:
    struct PropertyListener {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* userData;
    };

    OSStatus GetStandardPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     UInt32& outDataSize, Boolean& outWritable);
    OSStatus GetStandardProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                 void* outData);
    OSStatus SetStandardProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                 const void* inData, UInt32 inDataSize);
    OSStatus SetFormat(AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription& format);
    OSStatus DispatchGetPropertyCall(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     void* outData, UInt32* ioDataSize);
    OSStatus DispatchRenderCall(const ComponentParameters& params);

    std::array<AUScope, 5> mScopes; // global, input, output, group, part
    UInt32 mInitialCounts[5];
    bool mElementsCreated = false;
    std::atomic<bool> mInitialized{false};
    std::atomic<UInt32> mMaxFramesPerSlice{kDefaultMaxFramesPerSlice};
    std::atomic<std::thread::id> mRenderThread{};
    std::atomic<UInt32> mRenderFrames{0};
    std::atomic<OSStatus> mLastRenderError{noErr};
    Float64 mLastRenderSampleTime = 0;
    bool mHasRendered = false;
    std::mutex mListenerMutex;
    std::vector<PropertyListener> mPropertyListeners;
};
