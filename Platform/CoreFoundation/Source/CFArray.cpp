/*
 * Keeps an ordered vector of untyped pointers and takes and gives back ownership of each through
 * the callbacks copied in at creation. The C functions check the array, the index and mutability,
 * then hand over to the __CFArray methods, which check none of these themselves. Creation
 * functions fill an array through Insert while it is still marked mutable and then freeze it if it
 * is meant to be immutable. Methods that drop values first bring the vector into its final state
 * and only then call the release callback, because that callback can run foreign code that comes
 * back to the array.
 */
#include "CFArray.h"

#include "CFString.h"

using namespace CFInternal;

namespace {
// Used when the caller passes no callbacks: values are then plain pointers, neither retained nor
// released, and equal only when they are the same pointer.
constexpr CFArrayCallBacks kNullCallBacks{0, nullptr, nullptr, nullptr, nullptr};

} // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks{0, RetainCallBack, ReleaseCallBack, CFCopyDescription,
                                             CFEqual};

__CFArray::__CFArray(const CFArrayCallBacks* callBacks, bool isMutable)
    : Object(kTypeID), mCallBacks(callBacks ? *callBacks : kNullCallBacks), mMutable(isMutable) {}

// Gives back the references still held; without this the values would outlive the array with one
// retain too many.
__CFArray::~__CFArray() {
    RemoveAll();
}

// The callback's result is what gets stored, so a retain callback may put another pointer in place
// of the one it was given.
const void* __CFArray::RetainValue(const void* value) const {
    return mCallBacks.retain ? mCallBacks.retain(nullptr, value) : value;
}

void __CFArray::ReleaseValue(const void* value) const {
    if (mCallBacks.release)
        mCallBacks.release(nullptr, value);
}

// Identical pointers are equal without asking the callback, which also covers two nulls. With no
// equal callback, different pointers are different values.
bool __CFArray::ValuesEqual(const void* a, const void* b) const {
    if (a == b)
        return true;
    return mCallBacks.equal ? mCallBacks.equal(a, b) != 0 : false;
}

// The index must lie in 0 to Count(), where Count() appends; the callers see to that.
void __CFArray::Insert(CFIndex index, const void* value) {
    mValues.insert(mValues.begin() + index, RetainValue(value));
}

void __CFArray::Set(CFIndex index, const void* value) {
    const void* retained = RetainValue(value); // before releasing: value may be the old one
    const void* old = mValues[static_cast<std::size_t>(index)];
    mValues[static_cast<std::size_t>(index)] = retained;
    // Released only after the slot holds the new value, so a release callback that reads the array
    // never meets the old pointer.
    ReleaseValue(old);
}

void __CFArray::Remove(CFIndex index) {
    const void* old = mValues[static_cast<std::size_t>(index)];
    mValues.erase(mValues.begin() + index);
    ReleaseValue(old);
}

void __CFArray::RemoveAll() {
    std::vector<const void*> old;
    // The swap empties the array before the first release, so a callback that looks at it or
    // changes it cannot disturb the loop, which walks the local vector.
    old.swap(mValues);
    for (const void* value : old)
        ReleaseValue(value);
}

void __CFArray::Reserve(CFIndex capacity) {
    // The capacity is only a hint. Zero, negative values and anything from 16777216 up are
    // ignored, so an absurd hint does not cause a huge allocation; the vector grows as needed
    // anyway.
    if (capacity > 0 && capacity < (CFIndex{1} << 24))
        mValues.reserve(static_cast<std::size_t>(capacity));
}

bool __CFArray::Equal(const Object& other) const {
    // The cast is unchecked: other must already be known to be a __CFArray. Elements are compared
    // in order with this array's callback, not the other's.
    const auto& that = static_cast<const __CFArray&>(other);
    if (mValues.size() != that.mValues.size())
        return false;
    for (std::size_t i = 0; i < mValues.size(); ++i)
        if (!ValuesEqual(mValues[i], that.mValues[i]))
            return false;
    return true;
}

std::string __CFArray::Describe() const {
    // An empty array gives "()"; otherwise each value starts on its own line, indented by four
    // spaces, with the closing parenthesis on a line of its own.
    std::string text = "(";
    for (std::size_t i = 0; i < mValues.size(); ++i) {
        text += i ? ",\n    " : "\n    ";
        text += mCallBacks.copyDescription ? Indent(DescribeObject(mValues[i])) : "<value>";
    }
    return text + (mValues.empty() ? ")" : "\n)");
}

namespace {
// The gate for the editing functions: it answers null for an immutable array, so an edit of one is
// dropped without an error.
__CFArray* MutableArray(CFMutableArrayRef array) {
    __CFArray* a = AsMutable<__CFArray>(array);
    return a && a->IsMutable() ? a : nullptr;
}
} // namespace

CFTypeID CFArrayGetTypeID() {
    return kTypeArray;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
    // A null values pointer is accepted only together with a count of zero, which makes an empty
    // array.
    if (numValues < 0 || (!values && numValues > 0))
        return nullptr;
    auto* array = new __CFArray(callBacks, true);
    array->Reserve(numValues);
    for (CFIndex i = 0; i < numValues; ++i)
        array->Insert(i, values[i]);
    array->SetMutable(false);
    return array;
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef array) {
    const __CFArray* a = As<__CFArray>(array);
    if (!a)
        return nullptr;
    // An immutable array cannot change, so the copy is the same object with one more reference.
    // Only a mutable source is duplicated, each value being retained again for the copy.
    if (!a->IsMutable())
        return static_cast<CFArrayRef>(CFRetain(array));
    auto* copy = new __CFArray(&a->CallBacks(), true);
    copy->Reserve(a->Count());
    for (const void* value : a->Values())
        copy->Insert(copy->Count(), value);
    copy->SetMutable(false);
    return copy;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks) {
    auto* array = new __CFArray(callBacks, true);
    array->Reserve(capacity);
    return array;
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFArrayRef array) {
    const __CFArray* a = As<__CFArray>(array);
    // Without a valid source the result is an empty array that treats its values as CF objects,
    // whereas CFArrayCreateCopy answers null.
    auto* copy = new __CFArray(a ? &a->CallBacks() : &kCFTypeArrayCallBacks, true);
    copy->Reserve(capacity);
    if (a)
        for (const void* value : a->Values())
            copy->Insert(copy->Count(), value);
    return copy;
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    const __CFArray* a = As<__CFArray>(array);
    return a ? a->Count() : 0;
}

// The value is not retained for the caller; an index out of range gives null, which looks the same
// as a stored null.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    const __CFArray* a = As<__CFArray>(array);
    if (!a || index < 0 || index >= a->Count())
        return nullptr;
    return a->Values()[static_cast<std::size_t>(index)];
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
    if (__CFArray* a = MutableArray(array))
        a->Insert(a->Count(), value);
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value) {
    __CFArray* a = MutableArray(array);
    if (a && index >= 0 && index <= a->Count())
        a->Insert(index, value);
}

void CFArraySetValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value) {
    __CFArray* a = MutableArray(array);
    // One more index is allowed than for removal: with 3 values, 0 to 2 replace and 3 appends.
    if (!a || index < 0 || index > a->Count())
        return;
    if (index == a->Count())
        a->Insert(index, value); // the platform appends at count
    else
        a->Set(index, value);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index) {
    __CFArray* a = MutableArray(array);
    if (a && index >= 0 && index < a->Count())
        a->Remove(index);
}

void CFArrayRemoveAllValues(CFMutableArrayRef array) {
    if (__CFArray* a = MutableArray(array))
        a->RemoveAll();
}

CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef array, CFRange range, const void* value) {
    const __CFArray* a = As<__CFArray>(array);
    if (!a || range.location < 0 || range.length < 0 || range.location > a->Count())
        return kCFNotFound;
    // Compares against the space left instead of adding first, so a huge length cannot overflow.
    // With 5 values and location 2, length 10 exceeds the 3 left and end is 5, while length 2
    // gives end 4.
    CFIndex end =
        range.length > a->Count() - range.location ? a->Count() : range.location + range.length;
    for (CFIndex i = range.location; i < end; ++i)
        if (a->ValuesEqual(a->Values()[static_cast<std::size_t>(i)], value))
            return i;
    return kCFNotFound;
}
