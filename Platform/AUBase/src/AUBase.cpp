/*
 * Carries out the calls of an audio unit on five scopes of elements. DispatchComponentCall unpacks
 * a parameter block and passes it to the lifecycle, parameter, property, listener or render code.
 * A property call goes first to a virtual hook and reaches the standard handling when the hook
 * answers kAudioUnitErr_InvalidProperty. CreateElements has to run before elements are used, and
 * DoInitialize before DoRender, which hands out the output buffers allocated there. While
 * mInitialized is set, bus counts, the frame limit property and, by default, stream formats cannot
 * change.
 */
#include <AUBase/AUBase.h>

#include <CoreFoundation/CFRef.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// Flush-to-zero and denormals-are-zero for the duration of a render: subnormal
// arithmetic is many times slower, and the previous mode is restored afterwards.
class DenormalGuard {
public:
#if defined(__SSE__)
    // The control register belongs to the thread, so the whole saved word goes back on exit and
    // the caller's rounding and exception settings survive. Both bits are needed: one flushes
    // subnormal results, the other reads subnormal inputs as zero. Without SSE the class is empty
    // and changes nothing.
    DenormalGuard() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(mSaved); }

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned mSaved;
#endif
};

// Copies bytes instead of casting the pointer, because the data is an untyped buffer and a field
// inside it may not be aligned for T. T has to be trivially copyable.
template <typename T> T ReadValue(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

// Writes exactly sizeof(T) bytes, so the caller must already know that the buffer holds them.
template <typename T> void WriteValue(void* data, const T& value) { std::memcpy(data, &value, sizeof(T)); }

// The scopes whose elements GetIOElement casts to AUIOElement. Stream format and sample rate exist
// on these two and are refused elsewhere.
bool IsIOScope(AudioUnitScope scope) { return scope == kAudioUnitScope_Input || scope == kAudioUnitScope_Output; }

// The "data" entry of the saved state, big-endian words:
//   scope count, then per scope: scope, element count, then per element:
//   element, parameter count, then per parameter: identifier, value bits.
class StateWriter {
public:
    // Most significant byte first, whatever the machine's own order: 0x01020304 appends 01, 02,
    // 03, 04, which StateReader::Word puts together again.
    void Word(UInt32 value) {
        for (int shift = 24; shift >= 0; shift -= 8) mBytes.push_back(static_cast<UInt8>(value >> shift));
    }
    const std::vector<UInt8>& Bytes() const { return mBytes; }

private:
    std::vector<UInt8> mBytes;
};

// A cursor over bytes it does not own, so the data behind them must outlive it. The position stays
// at or below the length, which keeps the unsigned subtraction in the checks from wrapping.
class StateReader {
public:
    StateReader(const UInt8* bytes, std::size_t length) : mBytes(bytes), mLength(length) {}
    bool Word(UInt32& value) {
        // With fewer than four bytes left, both value and position stay as they were. Of five
        // bytes, the first read takes four, the second fails, and AtEnd is false.
        if (mLength - mPosition < 4) return false;
        value = (UInt32(mBytes[mPosition]) << 24) | (UInt32(mBytes[mPosition + 1]) << 16) |
                (UInt32(mBytes[mPosition + 2]) << 8) | UInt32(mBytes[mPosition + 3]);
        mPosition += 4;
        return true;
    }
    // Whether count records of recordBytes each can still follow.
    bool Holds(UInt64 count, UInt64 recordBytes) const { return count * recordBytes <= mLength - mPosition; }
    bool AtEnd() const { return mPosition == mLength; }

private:
    const UInt8* mBytes;
    std::size_t mLength;
    std::size_t mPosition = 0;
};

CFRef<CFNumberRef> MakeNumber(SInt32 value) { return CFRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value)); }

// Writes value on success alone. A missing key, an object of another type and a number outside the
// accepted range all give false, so the caller needs a single test.
bool ReadNumber(CFDictionaryRef dict, const char* key, SInt32& value) {
    const auto number = static_cast<CFNumberRef>(CFDictionaryGetValue(dict, __CFStringMakeConstantString(key)));
    if (!number || CFGetTypeID(number) != CFNumberGetTypeID()) return false;
    // Reading through 64 bits lets the range be tested before narrowing: -1 and 4294967295 both
    // end as -1, while 4294967296 is refused. The conversion itself fails for a number with a
    // fraction.
    SInt64 wide = 0;
    if (!CFNumberGetValue(number, kCFNumberSInt64Type, &wide)) return false;
    // Codes are saved as signed 32-bit numbers; accept their unsigned spelling too.
    if (wide < INT32_MIN || wide > UINT32_MAX) return false;
    value = static_cast<SInt32>(static_cast<UInt32>(wide));
    return true;
}

// Releases the references of a property value that a short caller buffer did not
// receive whole, so a truncated get leaks nothing.
void ReleaseReferencesNotHandedOver(AudioUnitPropertyID id, const std::byte* value, std::size_t size,
                                    std::size_t copied) {
    // A reference counts as delivered when its last byte was copied. With 8-byte pointers, a
    // 4-byte buffer received half of the one at offset 0, so it is released here. The first test
    // skips a field that does not fit inside the value.
    auto releaseAt = [&](std::size_t offset) {
        if (offset + sizeof(CFTypeRef) > size || offset + sizeof(CFTypeRef) <= copied) return;
        if (const auto ref = ReadValue<CFTypeRef>(value + offset)) CFRelease(ref);
    };
    // Each case says where the value keeps a reference that the receiver would own. A new property
    // that returns one needs a case here, or a short get would leak it.
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
    case kAudioUnitProperty_ParameterValueStrings:
    case kAudioUnitProperty_ElementName:
        releaseAt(0);
        break;
    case kAudioUnitProperty_CocoaUI:
        releaseAt(offsetof(AudioUnitCocoaViewInfo, mCocoaAUViewBundleLocation));
        break;
    case kAudioUnitProperty_ParameterClumpName:
        releaseAt(offsetof(AudioUnitParameterNameInfo, outName));
        break;
    case kAudioUnitProperty_ParameterStringFromValue:
        releaseAt(offsetof(AudioUnitParameterStringFromValue, outString));
        break;
    case kAudioUnitProperty_ParameterInfo: {
        if (size < sizeof(AudioUnitParameterInfo)) break;
        const auto info = ReadValue<AudioUnitParameterInfo>(value);
        // The string pointer alone is not enough. The flags word tells the receiver that it owns
        // the name, so both must have arrived whole.
        const bool handedOver = offsetof(AudioUnitParameterInfo, cfNameString) + sizeof(CFStringRef) <= copied &&
                                offsetof(AudioUnitParameterInfo, flags) + sizeof(UInt32) <= copied;
        if ((info.flags & kAudioUnitParameterFlag_CFNameRelease) && info.cfNameString && !handedOver)
            CFRelease(info.cfNameString);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Element counts are just stored here. Creating elements calls the virtual CreateElement, which
// cannot reach a derived class from this constructor, so that waits for PostConstructor.
AUBase::AUBase(ComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements,
               UInt32 numGroupElements, UInt32 numPartElements)
    : ComponentBase(instance),
      mInitialCounts{1, numInputElements, numOutputElements, numGroupElements, numPartElements} {
    for (UInt32 scope = 0; scope < mScopes.size(); ++scope) mScopes[scope].Initialize(this, scope);
}

AUBase::~AUBase() = default;

// An override has to call this before it touches its elements, since until then the scopes have
// none.
void AUBase::PostConstructor() { CreateElements(); }

// Cleanup is virtual, so teardown has to happen here: once ~AUBase runs, the derived part is gone.
// A unit that is not initialized passes through without a Cleanup call.
void AUBase::PreDestructor() { DoCleanup(); }

// ---------------------------------------------------------------------------
// Lifecycle

OSStatus AUBase::DoInitialize() {
    // A repeated call succeeds without running Initialize again. Otherwise the subclass goes
    // first, so it can refuse before output memory is taken; its error is returned and the unit
    // stays uninitialized.
    if (IsInitialized()) return noErr;
    const OSStatus result = Initialize();
    if (result != noErr) return result;
    try {
        // One buffer per output bus, sized for the largest slice DoRender accepts. This is why the
        // frame limit property is locked once the unit is initialized.
        for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) GetOutput(i)->AllocateBuffer(GetMaxFramesPerSlice());
    } catch (const std::bad_alloc&) {
        // Initialize has already succeeded, so its work is undone before the buffers go. The
        // allocation may have stopped halfway, which means DeallocateBuffer has to accept an
        // output that did not get its buffer.
        Cleanup();
        for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) GetOutput(i)->DeallocateBuffer();
        return kAudioUnitErr_FailedInitialization;
    }
    // Forgets the last rendered time stamp. Otherwise a first call for bus 1 that repeats an old
    // sample time would hand out a buffer nothing has rendered into.
    mHasRendered = false;
    // Set last and with release order, so a thread that sees the flag through an acquire load also
    // sees the allocated buffers.
    mInitialized.store(true, std::memory_order_release);
    return noErr;
}

void AUBase::DoCleanup() {
    // Makes a second uninitialize, or the close of a unit that was not initialized, a no-op, so
    // Cleanup stays paired with a successful Initialize.
    if (!IsInitialized()) return;
    Cleanup();
    // Cleared before the buffers are freed, so that DoRender turns away calls that begin after
    // this point.
    mInitialized.store(false, std::memory_order_release);
    for (UInt32 i = 0; i < Outputs().GetNumberOfElements(); ++i) GetOutput(i)->DeallocateBuffer();
}

// An override that fails has to undo its own partial work, because Cleanup runs after an
// Initialize that returned noErr and not after one that failed.
OSStatus AUBase::Initialize() { return noErr; }

void AUBase::Cleanup() {}

// Accepts every scope and element unchecked. A subclass with running state, such as delay lines or
// voices, clears it in its override.
OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement) { return noErr; }

// ---------------------------------------------------------------------------
// Elements

void AUBase::CreateElements() {
    // A second call leaves the existing elements and their parameter values alone.
    if (mElementsCreated) return;
    // Scope number and initial count share the index: 0 global, 1 input, 2 output, 3 group, 4
    // part. The constructor fills mInitialCounts in that order.
    for (UInt32 scope = 0; scope < mScopes.size(); ++scope) mScopes[scope].SetNumberOfElements(mInitialCounts[scope]);
    mElementsCreated = true;
}

// A subclass overrides this to supply its own element types. For the input and output scopes they
// must derive from AUInputElement and AUOutputElement, because GetInput and GetOutput cast without
// checking. Global, group and part elements are plain AUElement by default.
std::unique_ptr<AUElement> AUBase::CreateElement(AudioUnitScope scope, AudioUnitElement) {
    switch (scope) {
    case kAudioUnitScope_Input:
        return std::make_unique<AUInputElement>(this);
    case kAudioUnitScope_Output:
        return std::make_unique<AUOutputElement>(this);
    default:
        return std::make_unique<AUElement>(this);
    }
}

// Refused while initialized: DoInitialize allocated a buffer for each output that existed then,
// and a bus added later would have none.
OSStatus AUBase::SetBusCount(AudioUnitScope scope, UInt32 count) {
    if (!IsIOScope(scope)) return kAudioUnitErr_InvalidScope;
    if (IsInitialized()) return kAudioUnitErr_CannotDoInCurrentContext;
    mScopes[scope].SetNumberOfElements(count);
    return noErr;
}

// Null for an unknown scope, for callers that turn it into a status of their own; GetScope throws
// instead, for callers that have no use for a null.
AUScope* AUBase::FindScope(AudioUnitScope scope) { return scope < mScopes.size() ? &mScopes[scope] : nullptr; }

AUScope& AUBase::GetScope(AudioUnitScope scope) {
    if (scope >= mScopes.size()) throw OSStatus(kAudioUnitErr_InvalidScope);
    return mScopes[scope];
}

AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element) {
    AUScope* found = FindScope(scope);
    return found ? found->GetElement(element) : nullptr;
}

// Null when the bus does not exist. The cast relies on what CreateElement made for this scope.
AUInputElement* AUBase::GetInput(AudioUnitElement element) {
    return static_cast<AUInputElement*>(Inputs().GetElement(element));
}

AUOutputElement* AUBase::GetOutput(AudioUnitElement element) {
    return static_cast<AUOutputElement*>(Outputs().GetElement(element));
}

// The scope test has to come first, since elements of the other scopes need not be AUIOElement and
// the static cast would not notice.
AUIOElement* AUBase::GetIOElement(AudioUnitScope scope, AudioUnitElement element) {
    if (!IsIOScope(scope)) return nullptr;
    return static_cast<AUIOElement*>(mScopes[scope].GetElement(element));
}

// Tells a wrong scope from a wrong element, which GetElement reports alike as null. After noErr,
// GetElement for the same pair needs no null test, which GetParameter and SetParameter rely on.
OSStatus AUBase::CheckElement(AudioUnitScope scope, AudioUnitElement element) {
    AUScope* found = FindScope(scope);
    if (!found) return kAudioUnitErr_InvalidScope;
    return found->GetElement(element) ? noErr : kAudioUnitErr_InvalidElement;
}

// ---------------------------------------------------------------------------
// Parameters

OSStatus AUBase::GetParameterList(AudioUnitScope inScope, AudioUnitParameterID* outParameterList,
                                  UInt32& outNumParameters) {
    // Element 0 speaks for its whole scope, so the elements of one scope are expected to have the
    // same parameters. A scope with no elements reports zero parameters.
    AUScope* scope = FindScope(inScope);
    if (!scope) return kAudioUnitErr_InvalidScope;
    const AUElement* element = scope->GetElement(0);
    outNumParameters = element ? element->GetNumberOfParameters() : 0;
    // Identifiers are the indexes from 0 to count - 1, so three parameters list 0, 1, 2; SaveState
    // uses the same numbering. A null list asks for the count alone, while a real one must have
    // room for all of them.
    if (outParameterList)
        for (UInt32 i = 0; i < outNumParameters; ++i) WriteValue(outParameterList + i, AudioUnitParameterID(i));
    return noErr;
}

// The base knows no parameter by description, although the elements hold the values. A subclass
// with parameters has to describe each one in an override.
OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&) {
    return kAudioUnitErr_InvalidParameter;
}

// outValue is left alone on failure, and the dispatcher passes it on to the caller after success
// alone.
OSStatus AUBase::GetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                              AudioUnitParameterValue& outValue) {
    if (const OSStatus status = CheckElement(inScope, inElement)) return status;
    const AUElement* element = GetElement(inScope, inElement);
    if (!element->HasParameterID(inID)) return kAudioUnitErr_InvalidParameter;
    outValue = element->GetParameter(inID);
    return noErr;
}

// The last argument, the frame offset within the buffer, is ignored: the value is stored at once.
// A subclass that wants changes at an exact frame has to override this.
OSStatus AUBase::SetParameter(AudioUnitParameterID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                              AudioUnitParameterValue inValue, UInt32) {
    if (const OSStatus status = CheckElement(inScope, inElement)) return status;
    AUElement* element = GetElement(inScope, inElement);
    if (!element->HasParameterID(inID)) return kAudioUnitErr_InvalidParameter;
    element->SetParameter(inID, inValue);
    return noErr;
}

// The default makes the property look unsupported. The size query calls an override with a null
// array pointer; it must then answer whether strings exist without storing any.
OSStatus AUBase::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, CFArrayRef*) {
    return kAudioUnitErr_InvalidProperty;
}

// The string an override stores belongs to the receiver, who releases it. The two integers are the
// clump identifier and the desired name length.
OSStatus AUBase::CopyClumpName(AudioUnitScope, UInt32, UInt32, CFStringRef*) { return kAudioUnitErr_InvalidProperty; }

OSStatus AUBase::CopyStringFromValue(AudioUnitScope, AudioUnitParameterID, const AudioUnitParameterValue*,
                                     CFStringRef*) {
    return kAudioUnitErr_InvalidProperty;
}

// ---------------------------------------------------------------------------
// Properties

OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32&, Boolean&) {
    // kAudioUnitErr_InvalidProperty is the signal to try the standard handling. Overrides of this
    // and the next two hooks must return it, or call the base, for each property they do not
    // answer themselves.
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*) {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*, UInt32) {
    return kAudioUnitErr_InvalidProperty;
}

// An override of GetPropertyInfo belongs together with one of GetProperty: the size reported here
// decides how large a buffer the get is given.
OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, UInt32& outDataSize, Boolean& outWritable) {
    outDataSize = 0;
    outWritable = false;
    const OSStatus result = GetPropertyInfo(inID, inScope, inElement, outDataSize, outWritable);
    if (result != kAudioUnitErr_InvalidProperty) return result;
    // The hook may have written to the outputs before it declined. They are cleared again because
    // the standard code sets outWritable just where a property can be written and leaves it alone
    // elsewhere.
    outDataSize = 0;
    outWritable = false;
    return GetStandardPropertyInfo(inID, inScope, inElement, outDataSize, outWritable);
}

OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     void* outData) {
    const OSStatus result = GetProperty(inID, inScope, inElement, outData);
    // Any other status is final. A hook that answers kAudioUnitErr_InvalidScope, for example,
    // keeps the standard property from being tried.
    if (result != kAudioUnitErr_InvalidProperty) return result;
    return GetStandardProperty(inID, inScope, inElement, outData);
}

// A subclass can take over or forbid the set of a standard property by returning something other
// than kAudioUnitErr_InvalidProperty.
OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     const void* inData, UInt32 inDataSize) {
    const OSStatus result = SetProperty(inID, inScope, inElement, inData, inDataSize);
    if (result != kAudioUnitErr_InvalidProperty) return result;
    return SetStandardProperty(inID, inScope, inElement, inData, inDataSize);
}

// Also does the checking for the get: scope and element are tested here, and GetStandardProperty
// then uses them without testing again. A case that drops a check here would let the get follow a
// null element.
OSStatus AUBase::GetStandardPropertyInfo(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, UInt32& outDataSize, Boolean& outWritable) {
    const bool global = inScope == kAudioUnitScope_Global;
    switch (inID) {
    case kAudioUnitProperty_ClassInfo:
        if (!global) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(CFPropertyListRef);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
        if (!IsIOScope(inScope)) return kAudioUnitErr_InvalidScope;
        if (!GetIOElement(inScope, inElement)) return kAudioUnitErr_InvalidElement;
        outDataSize = inID == kAudioUnitProperty_SampleRate ? sizeof(Float64) : sizeof(AudioStreamBasicDescription);
        // Asked per bus, so a subclass can fix the format of one bus and leave the others open.
        outWritable = StreamFormatWritable(inScope, inElement);
        return noErr;
    case kAudioUnitProperty_ParameterList: {
        UInt32 count = 0;
        if (const OSStatus status = GetParameterList(inScope, nullptr, count)) return status;
        // Three parameters give 3 × 4 = 12 bytes. None gives zero, which DispatchGetPropertyCall
        // reports as kAudioUnitErr_InvalidProperty.
        outDataSize = count * sizeof(AudioUnitParameterID);
        return noErr;
    }
    case kAudioUnitProperty_ParameterInfo:
        // For this property the element argument carries a parameter identifier, so the scope is
        // all that can be checked; an unknown identifier is reported by the get.
        if (!FindScope(inScope)) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(AudioUnitParameterInfo);
        return noErr;
    case kAudioUnitProperty_ElementCount:
        if (!FindScope(inScope)) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(UInt32);
        return noErr;
    case kAudioUnitProperty_Latency:
    case kAudioUnitProperty_TailTime:
        if (!global) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(Float64);
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels:
        if (!global) return kAudioUnitErr_InvalidScope;
        // Passing null asks for the number of entries alone, so an override must accept that. The
        // default count of zero makes the property unsupported.
        outDataSize = SupportedNumChannels(nullptr) * sizeof(AUChannelInfo);
        return outDataSize ? noErr : kAudioUnitErr_InvalidProperty;
    case kAudioUnitProperty_MaximumFramesPerSlice:
        if (!global) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(UInt32);
        outWritable = !IsInitialized();
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings:
        // The element argument is a parameter identifier here too.
        if (const OSStatus status = GetParameterValueStrings(inScope, inElement, nullptr)) return status;
        outDataSize = sizeof(CFArrayRef);
        return noErr;
    case kAudioUnitProperty_GetUIComponentList: {
        if (!global) return kAudioUnitErr_InvalidScope;
        const int count = GetNumCustomUIComponents();
        if (count <= 0) return kAudioUnitErr_InvalidProperty;
        outDataSize = UInt32(count) * sizeof(ComponentDescription);
        return noErr;
    }
    case kAudioUnitProperty_LastRenderError:
        if (!global) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(OSStatus);
        return noErr;
    case kAudioUnitProperty_ElementName: {
        if (const OSStatus status = CheckElement(inScope, inElement)) return status;
        // An element without a name has size zero and noErr here, which a get turns into
        // kAudioUnitErr_InvalidProperty. It is still writable, so that a name can be given.
        outDataSize = GetElement(inScope, inElement)->HasName() ? sizeof(CFStringRef) : 0;
        outWritable = true;
        return noErr;
    }
    case kAudioUnitProperty_ParameterClumpName:
        if (!FindScope(inScope)) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(AudioUnitParameterNameInfo);
        return noErr;
    case kAudioUnitProperty_ParameterStringFromValue:
        if (!FindScope(inScope)) return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(AudioUnitParameterStringFromValue);
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// Expects a successful GetStandardPropertyInfo for the same arguments beforehand and room in
// outData for the size it reported. That is why the element pointers below are used without a null
// test.
OSStatus AUBase::GetStandardProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     void* outData) {
    switch (inID) {
    case kAudioUnitProperty_ClassInfo: {
        CFPropertyListRef state = nullptr;
        // SaveState clears its result before it can fail, so what is written is either null or a
        // dictionary that the receiver must release.
        const OSStatus status = SaveState(&state);
        WriteValue(outData, state);
        return status;
    }
    case kAudioUnitProperty_SampleRate:
        WriteValue(outData, GetIOElement(inScope, inElement)->GetSampleRate());
        return noErr;
    case kAudioUnitProperty_StreamFormat:
        WriteValue(outData, GetIOElement(inScope, inElement)->GetStreamFormat());
        return noErr;
    case kAudioUnitProperty_ParameterList: {
        UInt32 count = 0;
        return GetParameterList(inScope, static_cast<AudioUnitParameterID*>(outData), count);
    }
    case kAudioUnitProperty_ParameterInfo: {
        AudioUnitParameterInfo info{};
        const OSStatus status = GetParameterInfo(inScope, inElement, info);
        if (status != noErr) return status;
        // The receiver always owns the name string it gets.
        if ((info.flags & kAudioUnitParameterFlag_HasCFNameString) && info.cfNameString &&
            !(info.flags & kAudioUnitParameterFlag_CFNameRelease)) {
            // A name that the subclass merely lends is retained and flagged here. A name already
            // flagged brings its own reference along, and a second retain would leak it.
            CFRetain(info.cfNameString);
            info.flags |= kAudioUnitParameterFlag_CFNameRelease;
        }
        WriteValue(outData, info);
        return noErr;
    }
    case kAudioUnitProperty_ElementCount:
        WriteValue(outData, GetScope(inScope).GetNumberOfElements());
        return noErr;
    case kAudioUnitProperty_Latency:
        WriteValue(outData, GetLatency());
        return noErr;
    case kAudioUnitProperty_TailTime:
        WriteValue(outData, GetTailTime());
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels: {
        const AUChannelInfo* table = nullptr;
        // The number of entries was already used to size outData, so an override must return the
        // same count in both calls.
        const UInt32 count = SupportedNumChannels(&table);
        if (!table) return kAudioUnitErr_InvalidProperty;
        std::memcpy(outData, table, count * sizeof(AUChannelInfo));
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        WriteValue(outData, GetMaxFramesPerSlice());
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings: {
        CFArrayRef strings = nullptr;
        const OSStatus status = GetParameterValueStrings(inScope, inElement, &strings);
        WriteValue(outData, strings);
        return status;
    }
    case kAudioUnitProperty_GetUIComponentList:
        GetUIComponentDescs(static_cast<ComponentDescription*>(outData));
        return noErr;
    case kAudioUnitProperty_LastRenderError:
        // Reading clears the error, in one atomic step. An error stored by a render at the same
        // moment is either returned now or kept for the next get; a separate load and store could
        // lose it.
        WriteValue(outData, mLastRenderError.exchange(noErr));
        return noErr;
    case kAudioUnitProperty_ElementName: {
        CFRef<CFStringRef> name = GetElement(inScope, inElement)->CopyName();
        if (!name) return kAudioUnitErr_InvalidProperty;
        // Detach gives the reference to the receiver, who releases it. With a plain get the CFRef
        // would release the string on the way out and leave the receiver a stale pointer.
        WriteValue(outData, name.Detach());
        return noErr;
    }
    case kAudioUnitProperty_ParameterClumpName: {
        // The caller puts the identifier and desired length in the same buffer that gets the name.
        // Reading the record first and writing it back whole keeps those inputs.
        auto info = ReadValue<AudioUnitParameterNameInfo>(outData);
        const OSStatus status =
            CopyClumpName(inScope, info.inID, static_cast<UInt32>(info.inDesiredLength), &info.outName);
        WriteValue(outData, info);
        return status;
    }
    case kAudioUnitProperty_ParameterStringFromValue: {
        auto record = ReadValue<AudioUnitParameterStringFromValue>(outData);
        // inValue points at the number to be turned into text, so null is refused before an
        // override can read through it.
        if (!record.inValue) return kAudio_ParamError;
        const OSStatus status = CopyStringFromValue(inScope, record.inParamID, record.inValue, &record.outString);
        WriteValue(outData, record);
        return status;
    }
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

// A set does not run the info query first, so each case has to check scope, element and data size
// itself before it reads inData.
OSStatus AUBase::SetStandardProperty(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement,
                                     const void* inData, UInt32 inDataSize) {
    switch (inID) {
    case kAudioUnitProperty_ClassInfo: {
        if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (inDataSize < sizeof(CFPropertyListRef)) return kAudio_ParamError;
        const auto state = ReadValue<CFPropertyListRef>(inData);
        if (!state) return kAudio_ParamError;
        return RestoreState(state);
    }
    case kAudioUnitProperty_SampleRate: {
        if (!IsIOScope(inScope)) return kAudioUnitErr_InvalidScope;
        AUIOElement* element = GetIOElement(inScope, inElement);
        if (!element) return kAudioUnitErr_InvalidElement;
        if (inDataSize < sizeof(Float64)) return kAudio_ParamError;
        // The rate is changed in a copy of the current format, so channel count and layout stay,
        // and the result passes the same tests as a complete format.
        AudioStreamBasicDescription format = element->GetStreamFormat();
        format.mSampleRate = ReadValue<Float64>(inData);
        return SetFormat(inScope, inElement, format);
    }
    case kAudioUnitProperty_StreamFormat: {
        if (!IsIOScope(inScope)) return kAudioUnitErr_InvalidScope;
        if (!GetIOElement(inScope, inElement)) return kAudioUnitErr_InvalidElement;
        if (inDataSize < sizeof(AudioStreamBasicDescription)) return kAudio_ParamError;
        return SetFormat(inScope, inElement, ReadValue<AudioStreamBasicDescription>(inData));
    }
    case kAudioUnitProperty_MaximumFramesPerSlice: {
        if (inScope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
        if (inDataSize < sizeof(UInt32)) return kAudio_ParamError;
        const auto frames = ReadValue<UInt32>(inData);
        // Comes before the initialized test, so repeating the current value succeeds at any time;
        // only a real change needs an uninitialized unit.
        if (frames == GetMaxFramesPerSlice()) return noErr;
        if (IsInitialized()) return kAudioUnitErr_PropertyNotWritable;
        // The upper limit bounds the buffers DoInitialize will allocate for each output, and zero
        // would make DoRender refuse every slice with frames in it.
        if (frames == 0 || frames > kMaxFramesPerSliceLimit) return kAudioUnitErr_InvalidPropertyValue;
        SetMaxFramesPerSlice(frames);
        return noErr;
    }
    case kAudioUnitProperty_ElementName: {
        if (const OSStatus status = CheckElement(inScope, inElement)) return status;
        if (inDataSize < sizeof(CFStringRef)) return kAudio_ParamError;
        const auto name = ReadValue<CFStringRef>(inData);
        if (!name) return kAudio_ParamError;
        // The pointer could refer to another kind of Core Foundation object, so its type is tested
        // before it is stored as a name.
        if (CFGetTypeID(name) != CFStringGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
        GetElement(inScope, inElement)->SetName(name);
        return noErr;
    }
    default: {
        // A standard property that exists but takes no value.
        UInt32 size = 0;
        // The info query tells an unknown property, a wrong scope or element, and a read-only
        // property apart. Setting the latency gives kAudioUnitErr_PropertyNotWritable on the
        // global scope and kAudioUnitErr_InvalidScope on the others.
        Boolean writable = false;
        const OSStatus status = GetStandardPropertyInfo(inID, inScope, inElement, size, writable);
        return status != noErr ? status : kAudioUnitErr_PropertyNotWritable;
    }
    }
}

// Both format properties end here. The order decides which error is reported: missing bus, then
// locked format, then unsupported format.
OSStatus AUBase::SetFormat(AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription& format) {
    AUIOElement* io = GetIOElement(scope, element);
    if (!io) return kAudioUnitErr_InvalidElement;
    if (!StreamFormatWritable(scope, element)) return kAudioUnitErr_PropertyNotWritable;
    if (!ValidFormat(scope, element, format)) return kAudioUnitErr_FormatNotSupported;
    const AudioStreamBasicDescription previous = io->GetStreamFormat();
    // An identical format succeeds without a ChangeStreamFormat call, so overrides reached from
    // here see real changes. The comparison covers all bytes, so a difference in the reserved
    // field counts as well.
    if (std::memcmp(&previous, &format, sizeof(format)) == 0) return noErr;
    return ChangeStreamFormat(scope, element, previous, format);
}

OSStatus AUBase::DispatchGetPropertyCall(AudioUnitPropertyID inID, AudioUnitScope inScope,
                                         AudioUnitElement inElement, void* outData, UInt32* ioDataSize) {
    if (!outData || !ioDataSize) return kAudio_ParamError;
    UInt32 size = 0;
    Boolean writable = false;
    // The size comes from this query, not from the caller, and a bad property, scope or element is
    // refused here before outData is touched.
    OSStatus status = DispatchGetPropertyInfo(inID, inScope, inElement, size, writable);
    if (status != noErr) return status;
    if (size == 0) return kAudioUnitErr_InvalidProperty;
    const UInt32 callerSize = *ioDataSize;
    // With enough room the value goes straight into the caller's buffer. The size is corrected on
    // success alone: 64 bytes offered for a Float64 come back as 8.
    if (callerSize >= size) {
        status = DispatchGetProperty(inID, inScope, inElement, outData);
        if (status == noErr) *ioDataSize = size;
        return status;
    }
    // A short buffer gets the leading part. The caller's bytes go in first: in/out
    // records carry their inputs there.
    std::vector<std::byte> value(size);
    // The caller's buffer has just callerSize bytes to read; the rest of the vector stays zero. An
    // input pointer that was cut off entirely is therefore null, and the get can refuse it.
    std::memcpy(value.data(), outData, callerSize);
    status = DispatchGetProperty(inID, inScope, inElement, value.data());
    if (status != noErr) return status;
    std::memcpy(outData, value.data(), callerSize);
    // ioDataSize needs no update on this path, since the number of bytes delivered is the number
    // the caller offered.
    ReleaseReferencesNotHandedOver(inID, value.data(), size, callerSize);
    return noErr;
}

void AUBase::PropertyChanged(AudioUnitPropertyID inID, AudioUnitScope inScope, AudioUnitElement inElement) {
    // The copy fixes who is called for this change: a listener that a callback adds waits for the
    // next one, and the loop below is not disturbed when the list is modified.
    std::vector<PropertyListener> matching;
    {
        std::lock_guard lock(mListenerMutex);
        for (const PropertyListener& listener : mPropertyListeners)
            if (listener.id == inID) matching.push_back(listener);
    }
    // Called outside the lock: a listener may add or remove listeners.
    for (const PropertyListener& listener : matching)
        listener.proc(listener.userData, GetComponentInstance(), inID, inScope, inElement);
}

// Duplicates are kept, so a listener added twice for one property is called twice per change.
OSStatus AUBase::AddPropertyListener(AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                     void* inUserData) {
    if (!inProc) return kAudio_ParamError;
    std::lock_guard lock(mListenerMutex);
    mPropertyListeners.push_back({inID, inProc, inUserData});
    return noErr;
}

// All three values must match, and all duplicates go at once, whatever the number of adds.
// Removing a listener that was not there succeeds too.
OSStatus AUBase::RemovePropertyListener(AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                        void* inUserData) {
    if (!inProc) return kAudio_ParamError;
    std::lock_guard lock(mListenerMutex);
    std::erase_if(mPropertyListeners, [&](const PropertyListener& listener) {
        return listener.id == inID && listener.proc == inProc && listener.userData == inUserData;
    });
    return noErr;
}

// ---------------------------------------------------------------------------
// Saved state

OSStatus AUBase::SaveState(CFPropertyListRef* outData) {
    if (!outData) return kAudio_ParamError;
    *outData = nullptr;
    CFRef<CFMutableDictionaryRef> dict(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    if (!dict) return memFullErr;
    const ComponentDescription& desc = GetComponentDescription();
    auto setNumber = [&](const char* key, SInt32 value) {
        // The dictionary retains the number it stores, so the temporary may release its own
        // reference at the end of the statement.
        CFDictionarySetValue(dict.get(), __CFStringMakeConstantString(key), MakeNumber(value).get());
    };
    setNumber(kAUPresetVersionKey, 0);
    // These three codes tie the state to this component, and RestoreState refuses a dictionary in
    // which one differs. A code above 0x7FFFFFFF is stored as a negative number.
    setNumber(kAUPresetTypeKey, static_cast<SInt32>(desc.componentType));
    setNumber(kAUPresetSubtypeKey, static_cast<SInt32>(desc.componentSubType));
    setNumber(kAUPresetManufacturerKey, static_cast<SInt32>(desc.componentManufacturer));

    StateWriter writer;
    UInt32 scopeCount = 0;
    for (const AUScope& scope : mScopes) {
        // The number of scopes precedes the first scope record, so it needs a pass of its own.
        // This test and the elementCount test below must select the same scopes, or the count
        // would disagree with the records and the state could not be read back.
        for (UInt32 e = 0; e < scope.GetNumberOfElements(); ++e)
            if (scope.GetElement(e)->GetNumberOfParameters() > 0) {
                ++scopeCount;
                break;
            }
    }
    // One global element with a single parameter of 1.0 gives seven words, 28 bytes: 1 scope,
    // scope 0, 1 element, element 0, 1 parameter, identifier 0, 0x3F800000.
    writer.Word(scopeCount);
    for (const AUScope& scope : mScopes) {
        UInt32 elementCount = 0;
        for (UInt32 e = 0; e < scope.GetNumberOfElements(); ++e)
            if (scope.GetElement(e)->GetNumberOfParameters() > 0) ++elementCount;
        if (elementCount == 0) continue;
        writer.Word(scope.GetScope());
        writer.Word(elementCount);
        for (UInt32 e = 0; e < scope.GetNumberOfElements(); ++e) {
            const AUElement* element = scope.GetElement(e);
            const UInt32 count = element->GetNumberOfParameters();
            if (count == 0) continue;
            // The element's own index, not a running number, because elements without parameters
            // are skipped. If bus 2 alone has parameters, one record with index 2 is written.
            writer.Word(e);
            writer.Word(count);
            for (UInt32 id = 0; id < count; ++id) {
                writer.Word(id);
                // Stores the bit pattern instead of text or a rounded number, so the restored
                // value is exactly the saved one.
                writer.Word(std::bit_cast<UInt32>(element->GetParameter(id)));
            }
        }
    }
    CFRef<CFDataRef> data(CFDataCreate(nullptr, writer.Bytes().data(), static_cast<CFIndex>(writer.Bytes().size())));
    CFDictionarySetValue(dict.get(), __CFStringMakeConstantString(kAUPresetDataKey), data.get());
    CFDictionarySetValue(dict.get(), __CFStringMakeConstantString(kAUPresetNameKey), CFSTR("Untitled"));
    *outData = dict.Detach();
    return noErr;
}

OSStatus AUBase::RestoreState(CFPropertyListRef inData) {
    if (!inData) return kAudio_ParamError;
    // A property list may also be an array, a string or a number, so the type is tested before the
    // cast.
    if (CFGetTypeID(inData) != CFDictionaryGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
    const auto dict = static_cast<CFDictionaryRef>(inData);
    const ComponentDescription& desc = GetComponentDescription();
    SInt32 version = 0, type = 0, subtype = 0, manufacturer = 0;
    // A missing version is refused like a wrong one; 0 is what SaveState writes.
    if (!ReadNumber(dict, kAUPresetVersionKey, version) || version != 0) return kAudioUnitErr_InvalidPropertyValue;
    if (!ReadNumber(dict, kAUPresetTypeKey, type) || !ReadNumber(dict, kAUPresetSubtypeKey, subtype) ||
        !ReadNumber(dict, kAUPresetManufacturerKey, manufacturer))
        return kAudioUnitErr_InvalidPropertyValue;
    if (UInt32(type) != desc.componentType || UInt32(subtype) != desc.componentSubType ||
        UInt32(manufacturer) != desc.componentManufacturer)
        return kAudioUnitErr_InvalidPropertyValue;
    const auto data = static_cast<CFDataRef>(CFDictionaryGetValue(dict, __CFStringMakeConstantString(kAUPresetDataKey)));
    if (!data || CFGetTypeID(data) != CFDataGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;

    // Read everything first: a state that cannot be read whole changes nothing.
    struct Pending {
        // Stays valid until it is used, because nothing between collecting and applying changes
        // the number of elements.
        AUElement* element;
        AudioUnitParameterID id;
        AudioUnitParameterValue value;
    };
    std::vector<Pending> pending;
    StateReader reader(CFDataGetBytePtr(data), static_cast<std::size_t>(CFDataGetLength(data)));
    UInt32 scopeCount = 0;
    // A scope record takes at least 8 bytes, so a count the remaining data cannot hold is refused
    // before the loop trusts it. After the first word of a 28-byte block 24 bytes remain: 3 scopes
    // could follow, 4 could not. Element and parameter counts are tested the same way, and a
    // 32-bit count times 8 cannot overflow 64 bits.
    if (!reader.Word(scopeCount) || !reader.Holds(scopeCount, 8)) return kAudioUnitErr_InvalidPropertyValue;
    for (UInt32 s = 0; s < scopeCount; ++s) {
        UInt32 scopeID = 0, elementCount = 0;
        if (!reader.Word(scopeID) || !reader.Word(elementCount) || !reader.Holds(elementCount, 8))
            return kAudioUnitErr_InvalidPropertyValue;
        for (UInt32 e = 0; e < elementCount; ++e) {
            UInt32 elementID = 0, parameterCount = 0;
            if (!reader.Word(elementID) || !reader.Word(parameterCount) || !reader.Holds(parameterCount, 8))
                return kAudioUnitErr_InvalidPropertyValue;
            // Null when this unit lacks the scope or element. Its parameters are still read,
            // because the next record starts after them.
            AUElement* element = GetElement(scopeID, elementID);
            for (UInt32 p = 0; p < parameterCount; ++p) {
                UInt32 id = 0, bits = 0;
                // The results need no test, since Holds has confirmed 8 bytes for each of these
                // pairs.
                reader.Word(id);
                reader.Word(bits);
                const auto value = std::bit_cast<AudioUnitParameterValue>(bits);
                // An infinity or NaN rejects the whole state, even in a parameter that would be
                // skipped.
                if (!std::isfinite(value)) return kAudioUnitErr_InvalidPropertyValue;
                // Parameters this version does not have are skipped.
                if (element && element->HasParameterID(id)) pending.push_back({element, id, value});
            }
        }
    }
    // Left-over bytes mean that the counts and the data disagree, so the state is refused although
    // each record could be read.
    if (!reader.AtEnd()) return kAudioUnitErr_InvalidPropertyValue;
    // Values go straight into the elements, so an override of AUBase::SetParameter is not called
    // for a restore.
    for (const Pending& value : pending) value.element->SetParameter(value.id, value.value);
    return noErr;
}

// ---------------------------------------------------------------------------
// Formats and description

bool AUBase::StreamFormatWritable(AudioUnitScope, AudioUnitElement) { return !IsInitialized(); }

UInt32 AUBase::SupportedNumChannels(const AUChannelInfo**) { return 0; }

bool AUBase::ValidFormat(AudioUnitScope, AudioUnitElement, const AudioStreamBasicDescription& format) {
    constexpr Float64 kMaxSampleRate = 1.0e6;
    if (format.mFormatID != kAudioFormatLinearPCM) return false;
    // Samples have to be little-endian 32-bit floats. Integer PCM and big-endian data are refused,
    // not converted.
    if (!(format.mFormatFlags & kAudioFormatFlagIsFloat) || (format.mFormatFlags & kAudioFormatFlagIsBigEndian))
        return false;
    if (format.mBitsPerChannel != 32 || format.mFramesPerPacket != 1) return false;
    if (format.mChannelsPerFrame < 1 || format.mChannelsPerFrame > kMaxChannelsPerFrame) return false;
    // The finite test is needed because both comparisons are false for NaN, which would otherwise
    // pass.
    if (!std::isfinite(format.mSampleRate) || format.mSampleRate <= 0 || format.mSampleRate > kMaxSampleRate)
        return false;
    // A non-interleaved buffer holds one channel, so its frame is 4 bytes for any channel count;
    // interleaved stereo has 2 × 4 = 8. With one frame per packet, the packet size must equal the
    // frame size.
    const bool nonInterleaved = format.mFormatFlags & kAudioFormatFlagIsNonInterleaved;
    const UInt32 bytesPerFrame = sizeof(Float32) * (nonInterleaved ? 1 : format.mChannelsPerFrame);
    return format.mBytesPerFrame == bytesPerFrame && format.mBytesPerPacket == bytesPerFrame;
}

// The unnamed argument is the format in force so far, for overrides that compare the two.
// SetFormat calls this with a format that ValidFormat accepted.
OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription&,
                                    const AudioStreamBasicDescription& format) {
    AUIOElement* io = GetIOElement(scope, element);
    if (!io) return kAudioUnitErr_InvalidElement;
    io->SetStreamFormat(format);
    return noErr;
}

// Returns a reference and so has no room for a status; a wrong scope or bus is thrown as an
// OSStatus, which ComponentEntryDispatch turns into the result of the call.
const AudioStreamBasicDescription& AUBase::GetStreamFormat(AudioUnitScope scope, AudioUnitElement element) {
    if (!IsIOScope(scope)) throw OSStatus(kAudioUnitErr_InvalidScope);
    AUIOElement* io = GetIOElement(scope, element);
    if (!io) throw OSStatus(kAudioUnitErr_InvalidElement);
    return io->GetStreamFormat();
}

// Tests neither range nor state; the property set does both. A direct caller has to do this before
// DoInitialize, which sizes the output buffers from the value.
void AUBase::SetMaxFramesPerSlice(UInt32 frames) { mMaxFramesPerSlice.store(frames, std::memory_order_relaxed); }

// Latency and tail time are in seconds, not frames: 441 frames at 44100 Hz are 0.01.
Float64 AUBase::GetLatency() { return 0.0; }

Float64 AUBase::GetTailTime() { return 0.0; }

// Zero leaves the component list unsupported. A subclass that returns more must also override
// GetUIComponentDescs and write exactly that many descriptions, for which the buffer was sized.
int AUBase::GetNumCustomUIComponents() { return 0; }

void AUBase::GetUIComponentDescs(ComponentDescription*) {}

// ---------------------------------------------------------------------------
// Render

bool AUBase::IsRenderThread() const { return mRenderThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

// An override writes into the buffers of the output elements, and DoRender passes them on to the
// caller afterwards.
OSStatus AUBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32) { return noErr; }

OSStatus AUBase::DoRender(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                          UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList& ioData) {
    // All checks come before the first store, so a refused call leaves ioData and the render state
    // alone and is not recorded as the last render error.
    if (!IsInitialized()) return kAudioUnitErr_Uninitialized;
    if (inNumberFrames > GetMaxFramesPerSlice()) return kAudioUnitErr_TooManyFramesToProcess;
    AUOutputElement* output = GetOutput(inBusNumber);
    if (!output) return kAudioUnitErr_InvalidElement;
    // Bytes per buffer, not in total: 512 frames of non-interleaved stereo need 512 × 4 = 2048 in
    // each of two buffers, interleaved stereo 512 × 8 = 4096 in one.
    const UInt32 bytes = inNumberFrames * output->GetStreamFormat().mBytesPerFrame;
    if (ioData.mNumberBuffers != output->NumberBuffers()) return kAudio_ParamError;
    // A null mData is allowed and asks for a pointer to the unit's own buffer, so the size matters
    // just where the caller brings memory.
    for (UInt32 i = 0; i < ioData.mNumberBuffers; ++i)
        if (ioData.mBuffers[i].mData && ioData.mBuffers[i].mDataByteSize < bytes) return kAudio_ParamError;

    // Stored before Render, so that code called from it can rely on IsRenderThread. It is
    // refreshed on each accepted call because a host may move rendering to another thread.
    mRenderThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    mRenderFrames.store(inNumberFrames, std::memory_order_relaxed);
    // Bus 0 renders every call; other buses only hand out what the first call of this
    // time stamp rendered.
    OSStatus status = noErr;
    // If bus 0 rendered sample time 512, a call for bus 1 at 512 copies that result, while bus 1
    // at 1024 renders again. mHasRendered covers the time before the first success, when the
    // stored sample time means nothing.
    if (inBusNumber == 0 || !mHasRendered || inTimeStamp.mSampleTime != mLastRenderSampleTime) {
        DenormalGuard guard;
        status = Render(ioActionFlags, inTimeStamp, inNumberFrames);
        if (status != noErr) {
            // The sample time is not recorded for a failed render, so the slice does not count as
            // done.
            mLastRenderError.store(status);
        } else {
            mHasRendered = true;
            mLastRenderSampleTime = inTimeStamp.mSampleTime;
        }
    }
    // A render that reports a failure still hands out what it wrote to the output (an
    // instrument that skips one misrouted pad renders the others), so the host can
    // keep it or drop it.
    const AudioBufferList& rendered = output->GetBufferList();
    // Runs after failed and skipped renders too. The buffer counts were matched above, so the same
    // index is valid on both sides.
    for (UInt32 i = 0; i < ioData.mNumberBuffers; ++i) {
        AudioBuffer& buffer = ioData.mBuffers[i];
        const AudioBuffer& source = rendered.mBuffers[i];
        buffer.mNumberChannels = source.mNumberChannels;
        // A caller without memory gets the unit's own buffer, whose contents last until a later
        // render overwrites them. If both pointers are already the same, the copy is skipped,
        // since memcpy must not be given overlapping memory.
        if (!buffer.mData)
            buffer.mData = source.mData;
        else if (!source.mData)
            std::memset(buffer.mData, 0, bytes); // a render that failed before it prepared the output
        else if (buffer.mData != source.mData)
            std::memcpy(buffer.mData, source.mData, bytes);
        // States what was delivered, not what was offered: a 4096-byte buffer used for 256 mono
        // frames comes back as 1024.
        buffer.mDataByteSize = bytes;
    }
    return status;
}

// ---------------------------------------------------------------------------
// Dispatch

OSStatus AUBase::DispatchRenderCall(const ComponentParameters& params) {
    // The words are counted before they are read, and the pointers are tested before they become
    // references, because DoRender cannot detect a null any more.
    if (!HasWords(params, 5)) return kAudio_ParamError;
    auto* flags = ComponentParamTo<AudioUnitRenderActionFlags*>(params.params[0]);
    const auto* timeStamp = ComponentParamTo<const AudioTimeStamp*>(params.params[1]);
    const auto bus = ComponentParamTo<UInt32>(params.params[2]);
    const auto frames = ComponentParamTo<UInt32>(params.params[3]);
    auto* ioData = ComponentParamTo<AudioBufferList*>(params.params[4]);
    if (!flags || !timeStamp || !ioData) return kAudio_ParamError;
    return DoRender(*flags, *timeStamp, bus, frames, *ioData);
}

OSStatus AUBase::DispatchComponentCall(const ComponentParameters& params) {
    // Does no bounds check. Each case must first ask HasWords for its highest index plus one, so a
    // call that reads word(4) needs five.
    const auto word = [&](UInt32 i) { return params.params[i]; };
    switch (params.what) {
    case kAudioUnitInitializeSelect:
        return DoInitialize();
    case kAudioUnitUninitializeSelect:
        DoCleanup();
        return noErr;
    case kAudioUnitGetPropertyInfoSelect: {
        if (!HasWords(params, 5)) return kAudio_ParamError;
        UInt32 size = 0;
        Boolean writable = false;
        const OSStatus status = DispatchGetPropertyInfo(ComponentParamTo<UInt32>(word(0)), ComponentParamTo<UInt32>(word(1)),
                                                        ComponentParamTo<UInt32>(word(2)), size, writable);
        if (status != noErr) return status;
        // Both outputs are optional: a caller interested in the size alone passes null for the
        // other.
        if (auto* outSize = ComponentParamTo<UInt32*>(word(3))) WriteValue(outSize, size);
        if (auto* outWritable = ComponentParamTo<Boolean*>(word(4))) WriteValue(outWritable, writable);
        return noErr;
    }
    case kAudioUnitGetPropertySelect:
        if (!HasWords(params, 5)) return kAudio_ParamError;
        return DispatchGetPropertyCall(ComponentParamTo<UInt32>(word(0)), ComponentParamTo<UInt32>(word(1)),
                                       ComponentParamTo<UInt32>(word(2)), ComponentParamTo<void*>(word(3)),
                                       ComponentParamTo<UInt32*>(word(4)));
    case kAudioUnitSetPropertySelect: {
        if (!HasWords(params, 5)) return kAudio_ParamError;
        const auto id = ComponentParamTo<UInt32>(word(0));
        const auto scope = ComponentParamTo<UInt32>(word(1));
        const auto element = ComponentParamTo<UInt32>(word(2));
        const auto* data = ComponentParamTo<const void*>(word(3));
        // Refused before the hook runs, so an override of SetProperty receives a non-null pointer
        // from here; the data size is still its own to check.
        if (!data) return kAudio_ParamError;
        const OSStatus status = DispatchSetProperty(id, scope, element, data, ComponentParamTo<UInt32>(word(4)));
        // Listeners are told after the set has succeeded, so one that reads the property back sees
        // the new value. A change the unit makes by itself has to call PropertyChanged on its own.
        if (status == noErr) PropertyChanged(id, scope, element);
        return status;
    }
    case kAudioUnitAddPropertyListenerSelect:
        if (!HasWords(params, 3)) return kAudio_ParamError;
        return AddPropertyListener(ComponentParamTo<UInt32>(word(0)),
                                   ComponentParamTo<AudioUnitPropertyListenerProc>(word(1)),
                                   ComponentParamTo<void*>(word(2)));
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        if (!HasWords(params, 3)) return kAudio_ParamError;
        return RemovePropertyListener(ComponentParamTo<UInt32>(word(0)),
                                      ComponentParamTo<AudioUnitPropertyListenerProc>(word(1)),
                                      ComponentParamTo<void*>(word(2)));
    case kAudioUnitGetParameterSelect: {
        if (!HasWords(params, 4)) return kAudio_ParamError;
        auto* outValue = ComponentParamTo<AudioUnitParameterValue*>(word(3));
        if (!outValue) return kAudio_ParamError;
        AudioUnitParameterValue value = 0;
        const OSStatus status = GetParameter(ComponentParamTo<UInt32>(word(0)), ComponentParamTo<UInt32>(word(1)),
                                             ComponentParamTo<UInt32>(word(2)), value);
        // Written on success alone, so a failed call leaves the caller's variable as it was.
        if (status == noErr) WriteValue(outValue, value);
        return status;
    }
    case kAudioUnitSetParameterSelect:
        if (!HasWords(params, 5)) return kAudio_ParamError;
        return SetParameter(ComponentParamTo<UInt32>(word(0)), ComponentParamTo<UInt32>(word(1)),
                            ComponentParamTo<UInt32>(word(2)), ComponentParamTo<Float32>(word(3)),
                            ComponentParamTo<UInt32>(word(4)));
    case kAudioUnitResetSelect:
        if (!HasWords(params, 2)) return kAudio_ParamError;
        return Reset(ComponentParamTo<UInt32>(word(0)), ComponentParamTo<UInt32>(word(1)));
    case kAudioUnitRenderSelect:
        return DispatchRenderCall(params);
    default:
        return ComponentBase::DispatchComponentCall(params);
    }
}

// Lists the same selectors as the switch in DispatchComponentCall. One added there has to be added
// here, or a host that asks first is told that the call is not supported.
bool AUBase::CanDo(SInt16 selector) const {
    switch (selector) {
    case kAudioUnitInitializeSelect:
    case kAudioUnitUninitializeSelect:
    case kAudioUnitGetPropertyInfoSelect:
    case kAudioUnitGetPropertySelect:
    case kAudioUnitSetPropertySelect:
    case kAudioUnitAddPropertyListenerSelect:
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
    case kAudioUnitGetParameterSelect:
    case kAudioUnitSetParameterSelect:
    case kAudioUnitResetSelect:
    case kAudioUnitRenderSelect:
        return true;
    default:
        return ComponentBase::CanDo(selector);
    }
}
