/*
 * Holds numbers as either a 64-bit integer or a double, and converts, compares and hashes them
 * without hiding lost precision. CFNumberCreate widens the input into one of the two forms, and
 * CFNumberGetValue picks a Store helper by the stored form and the requested Kind. The helpers
 * write the nearest value they can and return whether it was exact. Comparison, equality and
 * hashing follow one shared order, so an integer and a real of the same value count as the same
 * number. The two boolean constants are kept here as well.
 */
#include "CFNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using namespace CFInternal;

namespace CFInternal {
std::string ShortestReal(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "+infinity";
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so the buffer is large enough. It adds no terminator, so result.ptr
    // marks the end.
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
} // namespace CFInternal

namespace {

// 2^63 is exact as a double, but the largest SInt64, one less, is not. Range tests therefore use
// below 2^63 and at least -2^63.
constexpr double kTwoTo63 = 9223372036854775808.0;

// Compares an integer with a real exactly (no rounding of either).
CFComparisonResult CompareIntegerReal(SInt64 integer, double real) {
    if (std::isnan(real))
        return kCFCompareGreaterThan;
    // These two tests must come before the cast below, which is undefined for a real outside the
    // SInt64 range.
    if (real >= kTwoTo63)
        return kCFCompareLessThan;
    if (real < -kTwoTo63)
        return kCFCompareGreaterThan;
    // Compares whole parts as integers, then lets the fraction decide. Converting the integer to
    // double instead would make 9007199254740993 equal to 9007199254740992.0. For -2 against -2.5
    // the whole parts match and the fraction is -0.5, so the integer is greater.
    double whole = std::trunc(real);
    auto wholeInteger = static_cast<SInt64>(whole);
    if (integer != wholeInteger)
        return integer < wholeInteger ? kCFCompareLessThan : kCFCompareGreaterThan;
    double fraction = real - whole;
    if (fraction > 0)
        return kCFCompareLessThan;
    if (fraction < 0)
        return kCFCompareGreaterThan;
    return kCFCompareEqualTo;
}

// Relies on the less and greater constants being negatives of each other and equal being zero.
CFComparisonResult Invert(CFComparisonResult order) {
    return static_cast<CFComparisonResult>(-static_cast<CFIndex>(order));
}

// Clamps to the range of T and returns false if it had to: 300 into SInt8 stores 127. The output
// is written in either case, and memcpy spares the caller any alignment rule.
template <typename T> bool StoreInteger(SInt64 value, void* out) {
    T stored;
    bool exact = true;
    if (value < static_cast<SInt64>(std::numeric_limits<T>::min())) {
        stored = std::numeric_limits<T>::min();
        exact = false;
    } else if (value > static_cast<SInt64>(std::numeric_limits<T>::max())) {
        stored = std::numeric_limits<T>::max();
        exact = false;
    } else {
        stored = static_cast<T>(value);
    }
    std::memcpy(out, &stored, sizeof stored);
    return exact;
}

// A real into an integer type: truncated toward zero and clamped to the type's range.
template <typename T> bool StoreIntegerFromReal(double value, void* out) {
    // NaN has no integer counterpart, so zero is stored and reported as inexact.
    if (std::isnan(value)) {
        T zero = 0;
        std::memcpy(out, &zero, sizeof zero);
        return false;
    }
    // A dropped fraction makes the result inexact: 2.9 stores 2 and returns false.
    double whole = std::trunc(value);
    bool exact = whole == value;
    SInt64 integer;
    if (whole >= kTwoTo63) {
        integer = std::numeric_limits<SInt64>::max();
        exact = false;
    } else if (whole < -kTwoTo63) {
        integer = std::numeric_limits<SInt64>::min();
        exact = false;
    } else {
        integer = static_cast<SInt64>(whole);
    }
    // StoreInteger stands first because && would skip it, and leave the output unwritten, when
    // exact is already false.
    return StoreInteger<T>(integer, out) && exact;
}

bool StoreFloat(double value, void* out) {
    float stored;
    bool exact;
    if (std::isnan(value)) {
        stored = std::numeric_limits<float>::quiet_NaN();
        exact = true;
    } else if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        // Finite but beyond a float: the nearest float is the largest one.
        stored = std::copysign(std::numeric_limits<float>::max(), static_cast<float>(value));
        exact = false;
    } else {
        // Infinities come here and stay exact. A value such as 0.1 is rounded to the nearest float
        // and fails the comparison after widening.
        stored = static_cast<float>(value);
        exact = static_cast<double>(stored) == value;
    }
    std::memcpy(out, &stored, sizeof stored);
    return exact;
}

bool StoreDoubleFromInteger(SInt64 value, void* out) {
    auto stored = static_cast<double>(value);
    std::memcpy(out, &stored, sizeof stored);
    // The largest SInt64 rounds up to 2^63, and casting that back would overflow, so the range is
    // tested first. No lower test is needed, as the smallest SInt64 is exactly -2^63.
    return stored < kTwoTo63 && static_cast<SInt64>(stored) == value;
}

bool StoreFloatFromInteger(SInt64 value, void* out) {
    auto stored = static_cast<float>(value);
    std::memcpy(out, &stored, sizeof stored);
    // Widening a float to double loses nothing, so the comparison shows only the first rounding:
    // 16777217 becomes 16777216 and returns false.
    double widened = stored;
    return widened < kTwoTo63 && widened >= -kTwoTo63 && static_cast<SInt64>(widened) == value;
}

enum class Kind { SInt8, SInt16, SInt32, SInt64, Float32, Float64, Unknown };

// Folds type names that share a representation into one Kind; long and CFIndex are treated as 64
// bits wide. A value outside the cases becomes Unknown, which CFNumberCreate answers with null and
// CFNumberGetValue with false.
Kind KindOf(CFNumberType type) {
    switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType:
        return Kind::SInt8;
    case kCFNumberSInt16Type:
    case kCFNumberShortType:
        return Kind::SInt16;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
        return Kind::SInt32;
    case kCFNumberSInt64Type:
    case kCFNumberLongType:
    case kCFNumberLongLongType:
    case kCFNumberCFIndexType:
        return Kind::SInt64;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
        return Kind::Float32;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
        return Kind::Float64;
    }
    return Kind::Unknown;
}

} // namespace

// Gives a total order even with NaN, which equals itself and sorts below other numbers. Equal
// depends on this result, so a change here must be matched in Hash.
CFComparisonResult __CFNumber::Compare(const __CFNumber& other) const noexcept {
    if (!IsFloat() && !other.IsFloat()) {
        if (mInteger == other.mInteger)
            return kCFCompareEqualTo;
        return mInteger < other.mInteger ? kCFCompareLessThan : kCFCompareGreaterThan;
    }
    if (!IsFloat())
        return CompareIntegerReal(mInteger, other.mReal);
    if (!other.IsFloat())
        return Invert(CompareIntegerReal(other.mInteger, mReal));
    const bool leftNaN = std::isnan(mReal), rightNaN = std::isnan(other.mReal);
    if (leftNaN || rightNaN) {
        if (leftNaN && rightNaN)
            return kCFCompareEqualTo;
        return leftNaN ? kCFCompareLessThan : kCFCompareGreaterThan;
    }
    if (mReal == other.mReal)
        return kCFCompareEqualTo;
    return mReal < other.mReal ? kCFCompareLessThan : kCFCompareGreaterThan;
}

bool __CFNumber::Equal(const Object& other) const {
    return Compare(static_cast<const __CFNumber&>(other)) == kCFCompareEqualTo;
}

CFHashCode __CFNumber::Hash() const {
    // Equal values hash alike whether stored as integer or real.
    if (!IsFloat())
        return static_cast<CFHashCode>(mInteger);
    // NaNs can differ in their bits but compare equal, so they share one hash.
    if (std::isnan(mReal))
        return 0x7FF8;
    // A whole real in range hashes as its integer, so 3.0 matches 3, and -0.0 matches 0.
    if (mReal == std::trunc(mReal) && mReal >= -kTwoTo63 && mReal < kTwoTo63)
        return static_cast<CFHashCode>(static_cast<SInt64>(mReal));
    UInt64 bits;
    // The reals left here are fractional or out of integer range, so they equal no stored integer
    // and their bits can be hashed directly.
    std::memcpy(&bits, &mReal, sizeof bits);
    return static_cast<CFHashCode>(bits ^ (bits >> 29));
}

std::string __CFNumber::Describe() const {
    return IsFloat() ? ShortestReal(mReal) : std::to_string(mInteger);
}

CFTypeID CFNumberGetTypeID() {
    return kTypeNumber;
}

// valuePtr must point to at least as many bytes as the type has; it need not be aligned, because
// the value is copied out with memcpy.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
    if (!valuePtr)
        return nullptr;
    switch (KindOf(type)) {
    case Kind::SInt8: {
        SInt8 v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new __CFNumber(SInt64{v});
    }
    case Kind::SInt16: {
        SInt16 v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new __CFNumber(SInt64{v});
    }
    case Kind::SInt32: {
        SInt32 v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new __CFNumber(SInt64{v});
    }
    case Kind::SInt64: {
        SInt64 v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new __CFNumber(v);
    }
    case Kind::Float32: {
        Float32 v;
        std::memcpy(&v, valuePtr, sizeof v);
        // Widening is exact, but a float nearest to 0.1 does not become the double nearest to 0.1,
        // so the two numbers compare unequal.
        return new __CFNumber(static_cast<double>(v), kCFNumberFloat32Type);
    }
    case Kind::Float64: {
        Float64 v;
        std::memcpy(&v, valuePtr, sizeof v);
        return new __CFNumber(v, kCFNumberFloat64Type);
    }
    case Kind::Unknown:
        break;
    }
    return nullptr;
}

CFNumberType CFNumberGetType(CFNumberRef number) {
    const __CFNumber* n = As<__CFNumber>(number);
    return n ? n->StoredType() : kCFNumberSInt64Type;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
    const __CFNumber* n = As<__CFNumber>(number);
    return n && n->IsFloat();
}

// False does not always mean nothing was written: a rounded or clamped value is stored and also
// returns false. The output stays untouched only for a failed cast, a null pointer or an unknown
// type.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
    const __CFNumber* n = As<__CFNumber>(number);
    if (!n || !valuePtr)
        return false;
    const Kind kind = KindOf(type);
    if (!n->IsFloat()) {
        const SInt64 v = n->Integer();
        switch (kind) {
        case Kind::SInt8:
            return StoreInteger<SInt8>(v, valuePtr);
        case Kind::SInt16:
            return StoreInteger<SInt16>(v, valuePtr);
        case Kind::SInt32:
            return StoreInteger<SInt32>(v, valuePtr);
        case Kind::SInt64:
            return StoreInteger<SInt64>(v, valuePtr);
        case Kind::Float32:
            return StoreFloatFromInteger(v, valuePtr);
        case Kind::Float64:
            return StoreDoubleFromInteger(v, valuePtr);
        case Kind::Unknown:
            return false;
        }
        return false;
    }
    const double v = n->Real();
    switch (kind) {
    case Kind::SInt8:
        return StoreIntegerFromReal<SInt8>(v, valuePtr);
    case Kind::SInt16:
        return StoreIntegerFromReal<SInt16>(v, valuePtr);
    case Kind::SInt32:
        return StoreIntegerFromReal<SInt32>(v, valuePtr);
    case Kind::SInt64:
        return StoreIntegerFromReal<SInt64>(v, valuePtr);
    case Kind::Float32:
        return StoreFloat(v, valuePtr);
    case Kind::Float64:
        std::memcpy(valuePtr, &v, sizeof v);
        return true;
    case Kind::Unknown:
        return false;
    }
    return false;
}

CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void*) {
    const __CFNumber* left = As<__CFNumber>(a);
    const __CFNumber* right = As<__CFNumber>(b);
    // A reference that fails the cast sorts before a real number, and two such references are
    // equal.
    if (!left || !right)
        return left ? kCFCompareGreaterThan : right ? kCFCompareLessThan : kCFCompareEqualTo;
    return left->Compare(*right);
}

namespace {
// Constant initialization makes these objects ready before dynamic initializers run, so static
// initializers elsewhere can use them.
constinit const __CFBoolean gTrue(true);
constinit const __CFBoolean gFalse(false);
} // namespace

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;

CFTypeID CFBooleanGetTypeID() {
    return kTypeBoolean;
}

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    const __CFBoolean* b = As<__CFBoolean>(boolean);
    // A reference that is not a boolean also reads as false.
    return b && b->Value();
}
