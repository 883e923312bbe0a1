// Class objects: a class's name, superclass, factory, and the two small tables a
// class registers by name — its methods (actions, delegate and timer methods, sent
// with respondsToSelector / performSelector) and its outlets (object-typed fields the
// interface-file loader sets by name). Tables are inherited along the superclass
// chain; a subclass entry with the same name replaces the inherited one.
//
// A class lists them in one public static function of its own:
//
//     NSClassTable<TaVo_PadController> TaVo_PadController::classTable()
//     {
//         return {.methods = {{"pitch:", &TaVo_PadController::pitch},
//                             {"padTriggerMovePad:", &TaVo_PadController::padTriggerMovePad}},
//                 .outlets = {{"padButton", &TaVo_PadController::padButton}}};
//     }
//
// Method arguments and results that point to an NSObject subclass are carried as
// `id` and checked against the declared class when the method is called; other
// argument types (NSInteger, BOOL, NSRange, float, void*) must match exactly.
#pragma once

#include <Foundation/NSObjCRuntime.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace NSRuntimeDetail {

template <class T> struct Carried {
    using type = T;
};
template <class T>
    requires std::is_base_of_v<NSObject, T>
struct Carried<T*> {
    using type = id;
};
// The type in which an argument or result travels through a method table.
template <class T> using CarriedType = typename Carried<std::remove_cvref_t<T>>::type;

template <class T> constexpr bool kIsObjectPointer = false;
template <class T>
    requires std::is_base_of_v<NSObject, T>
constexpr bool kIsObjectPointer<T*> = true;

// Raises NSInvalidArgumentException: an argument (or result) of the wrong class.
[[noreturn]] void RaiseWrongClass(SEL selector, id value, const std::type_info& expected);
// Raises NSInvalidArgumentException: a table entry whose argument count does not
// match the colons of its selector.
[[noreturn]] void RaiseBadEntry(SEL selector, std::size_t argumentCount);
std::string Demangle(const std::type_info& type);

template <class T> T FromCarried(SEL selector, CarriedType<T> value)
{
    if constexpr (kIsObjectPointer<std::remove_cvref_t<T>>) {
        using Target = std::remove_cvref_t<T>;
        if (!value) return nullptr;
        Target typed = dynamic_cast<Target>(value);
        if (!typed) RaiseWrongClass(selector, value, typeid(std::remove_pointer_t<Target>));
        return typed;
    } else {
        return value;
    }
}

} // namespace NSRuntimeDetail

// One method of a class table: its selector and a call through a member pointer.
class NSMethod {
public:
    template <class C, class R, class... A> NSMethod(const char* name, R (C::*method)(A...))
        : NSMethod(name, sizeof...(A))
    {
        SEL s = mSelector;
        mInvoker = std::function<NSRuntimeDetail::CarriedType<R>(id, NSRuntimeDetail::CarriedType<A>...)>(
            [method, s](id self, NSRuntimeDetail::CarriedType<A>... args) -> NSRuntimeDetail::CarriedType<R> {
                return (static_cast<C*>(self)->*method)(NSRuntimeDetail::FromCarried<A>(s, args)...);
            });
    }
    template <class C, class R, class... A> NSMethod(const char* name, R (C::*method)(A...) const)
        : NSMethod(name, sizeof...(A))
    {
        SEL s = mSelector;
        mInvoker = std::function<NSRuntimeDetail::CarriedType<R>(id, NSRuntimeDetail::CarriedType<A>...)>(
            [method, s](id self, NSRuntimeDetail::CarriedType<A>... args) -> NSRuntimeDetail::CarriedType<R> {
                return (static_cast<const C*>(self)->*method)(NSRuntimeDetail::FromCarried<A>(s, args)...);
            });
    }

    SEL selector() const noexcept { return mSelector; }
    // The call for the carried signature R(id self, A...); null when the method has
    // another signature.
    template <class Carried> const std::function<Carried>* invoker() const noexcept
    {
        return std::any_cast<std::function<Carried>>(&mInvoker);
    }

private:
    NSMethod(const char* name, std::size_t argumentCount);

    SEL mSelector;
    std::any mInvoker;
};

// One outlet of a class table: a named field holding an unretained object reference.
class NSOutlet {
public:
    template <class C, class T>
        requires std::is_base_of_v<NSObject, T>
    NSOutlet(const char* name, T* C::*field)
        : mName(name), mTypeName(NSRuntimeDetail::Demangle(typeid(T)))
    {
        mAccepts = [](id value) { return value == nullptr || dynamic_cast<T*>(value) != nullptr; };
        mSetter = [field](id owner, id value) { static_cast<C*>(owner)->*field = dynamic_cast<T*>(value); };
        mGetter = [field](id owner) -> id { return static_cast<C*>(owner)->*field; };
    }

    const std::string& name() const noexcept { return mName; }
    // The class name the field is declared with ("NSObject" for an `id` outlet).
    const std::string& typeName() const noexcept { return mTypeName; }
    // Whether value (nil or an object of the field's class) may be stored.
    BOOL accepts(id value) const { return mAccepts(value); }
    // Stores value in owner's field; NO (and nothing stored) when the field's class
    // does not accept it. The value is not retained.
    BOOL set(id owner, id value) const;
    id get(id owner) const { return mGetter(owner); }

private:
    std::string mName;
    std::string mTypeName;
    std::function<bool(id)> mAccepts;
    std::function<void(id, id)> mSetter;
    std::function<id(id)> mGetter;
};

// The table a class lists; entries must name members of Self or its superclasses.
template <class Self> struct NSClassTable {
    struct Method : NSMethod {
        template <class C, class R, class... A>
            requires std::is_base_of_v<C, Self>
        Method(const char* name, R (C::*method)(A...)) : NSMethod(name, method)
        {
        }
        template <class C, class R, class... A>
            requires std::is_base_of_v<C, Self>
        Method(const char* name, R (C::*method)(A...) const) : NSMethod(name, method)
        {
        }
    };
    struct Outlet : NSOutlet {
        template <class C, class T>
            requires std::is_base_of_v<C, Self> && std::is_base_of_v<NSObject, T>
        Outlet(const char* name, T* C::*field) : NSOutlet(name, field)
        {
        }
    };
    std::vector<Method> methods{};
    std::vector<Outlet> outlets{};
};

class NSClass {
public:
    using Factory = std::function<id()>;

    NSClass(std::string name, Class superclass, const std::type_info& type, Factory factory,
            std::vector<NSMethod> methods, std::vector<NSOutlet> outlets);
    NSClass(const NSClass&) = delete;
    NSClass& operator=(const NSClass&) = delete;

    const std::string& name() const noexcept { return mName; }
    Class superclass() const noexcept { return mSuperclass; }
    const std::type_info& type() const noexcept { return mType; }
    BOOL isSubclassOfClass(Class other) const noexcept;

    // A new instance that the caller owns (retain count 1), not yet initialised; nil
    // for a class that cannot be instantiated (abstract, or without a default
    // constructor).
    id alloc() const;
    BOOL canAlloc() const noexcept { return static_cast<bool>(mFactory); }

    // Own and inherited entries.
    const NSMethod* methodForSelector(SEL selector) const noexcept;
    BOOL instancesRespondToSelector(SEL selector) const noexcept { return methodForSelector(selector) != nullptr; }
    const NSOutlet* outletForName(std::string_view name) const noexcept;
    // This layer's own, for checks of interface files: every outlet name, own and
    // inherited, in name order.
    std::vector<std::string> outletNames() const;

private:
    std::string mName;
    Class mSuperclass;
    const std::type_info& mType;
    Factory mFactory;
    std::vector<NSMethod> mOwnMethods;
    std::vector<NSOutlet> mOwnOutlets;
    std::unordered_map<SEL, const NSMethod*> mMethods;         // own and inherited
    std::unordered_map<std::string_view, const NSOutlet*> mOutlets; // own and inherited
};

// The registered class with this name, or Nil. Classes register the first time their
// class object is asked for (T::classObject()); a bundle's registration function
// (see NSBundle.h) asks for each class it holds.
Class objc_getClass(std::string_view name);
Class NSClassFromString(NSString* name);
NSString* NSStringFromClass(Class cls); // autoreleased; nil for Nil
SEL NSSelectorFromString(NSString* name);
NSString* NSStringFromSelector(SEL selector); // autoreleased; nil for a null selector

// Adds a class to the registry and answers its class object. The same C++ class
// registered again (from another module) answers the first class object; another
// class with a name already taken keeps its own class object but cannot be found by
// name (it is logged).
Class NSRegisterClass(std::unique_ptr<NSClass> cls);
