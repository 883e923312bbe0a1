/*
 * Implements the reference counting and default behaviour shared by all objects, and the public
 * calls that work on any type. Those calls handle null themselves and then go through ToObject to
 * the object's methods, where the virtual Equal, Hash and Describe select the type's own version.
 * Counted objects also enter a process-wide live count, from construction to destruction.
 */
#include "CFObject.h"

#include "CFString.h"

#include <cstdint>
#include <cstdio>

namespace CFInternal {

namespace {
std::atomic<CFIndex> gLiveObjects{0};
}

Object::Object(CFTypeID type, Lifetime lifetime) noexcept : mType(type), mLifetime(lifetime) {
    if (mLifetime == Lifetime::Counted)
        gLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    if (mLifetime == Lifetime::Counted)
        gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void Object::Retain() const noexcept {
    if (IsImmortal())
        return;
    // Relaxed order is enough, since the caller already holds a reference that keeps the object
    // alive.
    mRetainCount.fetch_add(1, std::memory_order_relaxed);
}

void Object::Release() const noexcept {
    if (IsImmortal())
        return;
    // fetch_sub returns the old count, so 1 means the last reference. Acquire-release ordering
    // makes other threads' earlier writes visible before the delete.
    if (mRetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool Object::TryRetain() const noexcept {
    if (IsImmortal())
        return true;
    CFIndex count = mRetainCount.load(std::memory_order_relaxed);
    while (count > 0) {
        // A failed exchange reloads count, so the loop sees a drop to zero and never revives a
        // dying object.
        if (mRetainCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

CFIndex Object::RetainCount() const noexcept {
    // The platform answers a very large count for objects that are never freed.
    return IsImmortal() ? CFIndex{INT64_MAX} : mRetainCount.load(std::memory_order_relaxed);
}

CFHashCode Object::Hash() const {
    return static_cast<CFHashCode>(reinterpret_cast<std::uintptr_t>(this));
}

std::string Object::Describe() const {
    char text[64];
    std::snprintf(text, sizeof text, "<CFType %p>", static_cast<const void*>(this));
    return text;
}

CFIndex Object::LiveCount() noexcept {
    return gLiveObjects.load(std::memory_order_relaxed);
}

std::string DescribeObject(CFTypeRef cf) {
    return cf ? ToObject(cf)->Describe() : std::string("(null)");
}

} // namespace CFInternal

using namespace CFInternal;

const CFAllocatorRef kCFAllocatorDefault = nullptr;

CFTypeRef CFRetain(CFTypeRef cf) {
    if (cf)
        ToObject(cf)->Retain();
    return cf;
}

void CFRelease(CFTypeRef cf) {
    if (cf)
        ToObject(cf)->Release();
}

CFIndex CFGetRetainCount(CFTypeRef cf) {
    return cf ? ToObject(cf)->RetainCount() : 0;
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
    return cf ? ToObject(cf)->TypeID() : kTypeNone;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    // Null equals nothing, not even null.
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    const Object* left = ToObject(a);
    const Object* right = ToObject(b);
    // Equal overrides rely on getting their own type.
    if (left->TypeID() != right->TypeID())
        return false;
    return left->Equal(*right);
}

CFHashCode CFHash(CFTypeRef cf) {
    return cf ? ToObject(cf)->Hash() : 0;
}

CFStringRef CFCopyDescription(CFTypeRef cf) {
    return __CFString::Create(DescribeObject(cf));
}

CFIndex CFPlatformLiveObjectCount() {
    return Object::LiveCount();
}
