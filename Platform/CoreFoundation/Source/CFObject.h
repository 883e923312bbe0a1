// The common base of every object this library hands out behind a CFTypeRef, and
// the type-checked casts the public functions use to turn a reference back into it.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <atomic>
#include <string>

namespace CFInternal {

enum TypeID : CFTypeID {
    kTypeNone = 0,
    kTypeString = 1,
    kTypeNumber,
    kTypeBoolean,
    kTypeData,
    kTypeArray,
    kTypeDictionary,
    kTypeURL,
    kTypeError,
    kTypeLocale,
    kTypeNumberFormatter,
    kTypeBundle,
    kTypeRunLoop,
    kTypeRunLoopTimer,
    kTypeRunLoopSource,
};

// Reference counted with an atomic count; the object deletes itself when the last
// reference goes. Immortal objects (constant strings, booleans, the locale) ignore
// retain and release and are not counted as live.
class Object {
public:
    enum class Lifetime { Counted, Immortal, Uncounted };

    Object(CFTypeID type, Lifetime lifetime = Lifetime::Counted) noexcept;
    // For process-wide objects that must be usable during static initialisation.
    struct ImmortalTag {};
    constexpr Object(CFTypeID type, ImmortalTag) noexcept
        : mType(type), mLifetime(Lifetime::Immortal) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    CFTypeID TypeID() const noexcept { return mType; }
    bool IsImmortal() const noexcept { return mLifetime == Lifetime::Immortal; }
    void Retain() const noexcept;
    void Release() const noexcept;
    // Takes a reference only while the object is still alive (count above zero);
    // registries holding unretained pointers use it under their own lock.
    bool TryRetain() const noexcept;
    CFIndex RetainCount() const noexcept;

    // Called only with another object of the same type.
    virtual bool Equal(const Object& other) const { return this == &other; }
    virtual CFHashCode Hash() const;
    virtual std::string Describe() const;

    static CFIndex LiveCount() noexcept;

private:
    CFTypeID mType;
    Lifetime mLifetime;
    mutable std::atomic<CFIndex> mRetainCount{1};
};

inline const Object* ToObject(CFTypeRef cf) noexcept {
    return static_cast<const Object*>(cf);
}

// The object behind cf when it is of type T, else null.
template <typename T> const T* As(CFTypeRef cf) noexcept {
    if (!cf)
        return nullptr;
    const Object* object = ToObject(cf);
    return object->TypeID() == T::kTypeID ? static_cast<const T*>(object) : nullptr;
}
template <typename T> T* AsMutable(CFTypeRef cf) noexcept {
    return const_cast<T*>(As<T>(cf));
}

// UTF-8 description of any object ("(null)" for null).
std::string DescribeObject(CFTypeRef cf);

// The CF-type callbacks of the containers: they retain what they hold.
inline const void* RetainCallBack(CFAllocatorRef, const void* value) {
    return CFRetain(value);
}
inline void ReleaseCallBack(CFAllocatorRef, const void* value) {
    CFRelease(value);
}

// Indents every line after the first of a nested description.
inline std::string Indent(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += "    ";
    }
    return out;
}

} // namespace CFInternal
