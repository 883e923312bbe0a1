// The root class. Reference counting is manual, as in the toolkit:
// - alloc (or new, copy, mutableCopy) hands the caller an object it owns (count 1);
//   every other factory (stringWithFormat:, arrayWithObjects:, ...) answers an
//   autoreleased object the caller does not own;
// - retain adds an owner, release drops one, autorelease drops one when the
//   innermost autorelease pool of the thread drains (see NSAutoreleasePool.h);
// - when the count reaches 0, dealloc runs: subclasses release what they own and
//   end with super::dealloc(), which destroys the object (its C++ destructor runs);
// - delegates, targets, outlets and other back references are plain unretained
//   pointers;
// - a shared object that must never go away overrides retain, release, autorelease
//   and retainCount (release does nothing).
// Objects are only ever made with alloc (or a factory) and never deleted directly.
//
// Declaring a class: derive through NSSubclass, which gives it its class object, a
// typed alloc, and `super`. A class that declares init (or retain, autorelease)
// may answer its own type:
//
//     class TaVo_PadController : public NSSubclass<TaVo_PadController, NSObject> {
//     public:
//         static NSClassTable<TaVo_PadController> classTable(); // optional, see NSClass.h
//         void pitch(id sender);
//         TaVo_PadController* init() override;
//     protected:
//         TaVo_PadTriggerButton* padButton = nil;               // an outlet
//     };
//
// The class name is the C++ class name without its namespace.
#pragma once

#include <Foundation/NSClass.h>
#include <Foundation/NSObjCRuntime.h>

#include <atomic>
#include <concepts>
#include <type_traits>

class NSObject {
public:
    NSObject() noexcept;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject();

    static Class classObject();
    virtual Class getClass() const;
    static NSObject* alloc();
    static NSObject* allocInit() { return alloc()->init(); }
    // Answers the object, or nil when initialisation failed (the object is then
    // released by the failing init).
    virtual NSObject* init();

    virtual NSObject* retain();
    virtual void release();
    virtual NSObject* autorelease();
    virtual NSUInteger retainCount() const;

    // Copying (NSCopying): copy answers copyWithZone:, an object the caller owns.
    // The root raises NSInvalidArgumentException: classes that can be copied override it.
    virtual id copyWithZone(NSZone* zone);
    id copy() { return copyWithZone(nullptr); }
    virtual id mutableCopyWithZone(NSZone* zone);
    id mutableCopy() { return mutableCopyWithZone(nullptr); }

    NSString* className() const; // autoreleased
    // Autoreleased; "<ClassName: 0x...>" unless a class says more.
    virtual NSString* description();
    // Identity unless a value class compares contents; equal objects have equal hashes.
    virtual BOOL isEqual(id other) const;
    virtual NSUInteger hash() const;
    id self() noexcept { return this; }

    BOOL isKindOfClass(Class cls) const;
    BOOL isMemberOfClass(Class cls) const;
    template <class T> BOOL isKindOf() const { return isKindOfClass(T::classObject()); }

    // Whether the object's class table (own or inherited) holds the selector.
    virtual BOOL respondsToSelector(SEL selector) const;
    // Send a method taking 0, 1 or 2 objects and answering nothing (nil is answered)
    // or an object. An unknown selector or another signature raises
    // NSInvalidArgumentException.
    id performSelector(SEL selector);
    id performSelector(SEL selector, id object);
    id performSelector(SEL selector, id object1, id object2);
    // Raises NSInvalidArgumentException "-[Class selector]: unrecognized selector sent to instance".
    [[noreturn]] void doesNotRecognizeSelector(SEL selector) const;

protected:
    // Destroys the object; overrides release their own references and then call
    // super::dealloc().
    virtual void dealloc();
    // For objects that live for the process (constant strings): they are not counted
    // by NSPlatform::LiveObjectCount.
    void excludeFromLiveCount() noexcept;

private:
    std::atomic<NSUInteger> mRetainCount{1};
    bool mCounted = true;
};

namespace NSRuntimeDetail {

template <class Self, class Super> Class MakeClass();

template <class Self> Self* Allocate()
{
    if constexpr (requires { { Self::allocWithZone(nullptr) } -> std::convertible_to<id>; }) {
        id object = Self::allocWithZone(nullptr);
        return dynamic_cast<Self*>(object);
    } else if constexpr (std::is_default_constructible_v<Self> && !std::is_abstract_v<Self>) {
        return new Self();
    } else {
        return nullptr;
    }
}

template <class Self> constexpr bool kCanAllocate =
    requires { { Self::allocWithZone(nullptr) } -> std::convertible_to<id>; } ||
    (std::is_default_constructible_v<Self> && !std::is_abstract_v<Self>);

[[noreturn]] void RaiseWrongSignature(id receiver, SEL selector);
Class RegisterClass(const std::type_info& type, Class superclass, NSClass::Factory factory,
                    std::vector<NSMethod> methods, std::vector<NSOutlet> outlets);

} // namespace NSRuntimeDetail

template <class Self, class Super> class NSSubclass : public Super {
public:
    using Super::Super;
    using super = Super;

    static Class classObject()
    {
        static const Class cls = NSRuntimeDetail::MakeClass<Self, Super>();
        return cls;
    }
    Class getClass() const override { return classObject(); }
    // A new, uninitialised object the caller owns; a class with its own
    // allocWithZone: (a shared instance) answers that.
    static Self* alloc() { return NSRuntimeDetail::Allocate<Self>(); }

    // alloc and init in one step (the platform's +new): an object the caller owns, or
    // nil when init failed.
    static Self* allocInit()
    {
        Self* made = alloc();
        return made ? dynamic_cast<Self*>(made->init()) : nullptr;
    }
};

// Nil-safe reference counting that keeps the static type:
//     mName = NSRetain(name);  NSRelease(mName);  return NSAutorelease(made);
template <class T> T* NSRetain(T* object)
{
    if (object) object->retain();
    return object;
}
template <class T> void NSRelease(T* object)
{
    if (object) object->release();
}
template <class T> T* NSAutorelease(T* object)
{
    if (object) object->autorelease();
    return object;
}

template <class Self, class Super> Class NSRuntimeDetail::MakeClass()
{
    std::vector<NSMethod> methods;
    std::vector<NSOutlet> outlets;
    if constexpr (requires {
                      { Self::classTable() } -> std::same_as<NSClassTable<Self>>;
                  }) {
        NSClassTable<Self> table = Self::classTable();
        methods.assign(table.methods.begin(), table.methods.end());
        outlets.assign(table.outlets.begin(), table.outlets.end());
    }
    NSClass::Factory factory;
    if constexpr (kCanAllocate<Self>) factory = []() -> id { return Allocate<Self>(); };
    return RegisterClass(typeid(Self), Super::classObject(), std::move(factory), std::move(methods),
                         std::move(outlets));
}

// Sends a message of any signature found in the receiver's class table:
//     NSSendMessage<void(NSInteger)>(delegate, sel("rightClickCell:"), cell);
//     BOOL ok = NSSendMessage<BOOL(id, id)>(delegate, sel("control:textShouldEndEditing:"), self, editor);
// A nil receiver answers a zero result. An unknown selector or another signature
// raises NSInvalidArgumentException.
template <class Signature> struct NSMessage;
template <class R, class... A> struct NSMessage<R(A...)> {
    template <class... T> static R send(id receiver, SEL selector, T&&... args)
    {
        using namespace NSRuntimeDetail;
        if (!receiver) return R();
        const NSMethod* method = receiver->getClass()->methodForSelector(selector);
        if (!method) receiver->doesNotRecognizeSelector(selector);
        auto* call = method->invoker<CarriedType<R>(id, CarriedType<A>...)>();
        if (!call) NSRuntimeDetail::RaiseWrongSignature(receiver, selector);
        if constexpr (std::is_void_v<R>) {
            (*call)(receiver, static_cast<CarriedType<A>>(static_cast<A>(std::forward<T>(args)))...);
        } else {
            return FromCarried<R>(selector, (*call)(receiver, static_cast<CarriedType<A>>(
                                                                 static_cast<A>(std::forward<T>(args)))...));
        }
    }
};

template <class Signature, class... T> decltype(auto) NSSendMessage(id receiver, SEL selector, T&&... args)
{
    return NSMessage<Signature>::send(receiver, selector, std::forward<T>(args)...);
}
