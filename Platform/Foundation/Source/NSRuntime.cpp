// Selectors, the class registry and the method and outlet tables.
#include <Foundation/NSClass.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>
#include <Foundation/NSObject.h>
#include <Foundation/NSString.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// Interns selectors: byName points into storage, so a name has a single objc_selector for the
// whole process, and a SEL can be compared or used as a map key by address alone.
struct SelectorTable {
    std::mutex mutex;
    std::unordered_map<std::string, const objc_selector*> byName;
    std::deque<objc_selector> storage; // never moves its elements
};

SelectorTable& Selectors()
{
    static SelectorTable* table = new SelectorTable; // lives for the process
    return *table;
}

// byName leads to the first class registered under a name, while all owns each class, including
// one whose name was already taken. The unique_ptr keeps an NSClass at the same address when the
// vector grows, which the Class pointers handed out depend on.
struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, Class, std::less<>> byName;
    std::vector<std::unique_ptr<NSClass>> all;
};

ClassRegistry& Registry()
{
    static ClassRegistry* registry = new ClassRegistry; // lives for the process
    return *registry;
}

} // namespace

SEL sel(std::string_view name)
{
    SelectorTable& table = Selectors();
    std::lock_guard lock(table.mutex);
    std::string key(name);
    auto found = table.byName.find(key);
    if (found != table.byName.end()) return found->second;
    // The colons give the argument count: "compare:" has 1, "description" has 0. The NSMethod
    // constructor checks table entries against it.
    auto colons = static_cast<unsigned>(std::count(name.begin(), name.end(), ':'));
    // The key is copied here because the next statement moves it into the map.
    const objc_selector* made = &table.storage.emplace_back(objc_selector{key, colons});
    table.byName.emplace(std::move(key), made);
    return made;
}

const char* sel_getName(SEL selector) { return selector ? selector->name.c_str() : ""; }

SEL NSSelectorFromString(NSString* name) { return name ? sel(name->view()) : nullptr; }

NSString* NSStringFromSelector(SEL selector)
{
    return selector ? NSString::stringWithStdString(selector->name) : nil;
}

std::string NSRuntimeDetail::Demangle(const std::type_info& type)
{
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && text) ? text : type.name();
    // __cxa_demangle allocates its result with malloc, so it goes back through free, which also
    // accepts the null of a failed call.
    std::free(text);
    // Class names have no namespaces: "(anonymous namespace)::Pad" is "Pad".
    std::size_t scope = name.rfind("::");
    // A template name stays whole, because its last "::" may lie inside the arguments: cutting
    // "Box<ui::Pad>" there would leave "Pad>".
    if (scope != std::string::npos && name.find('<') == std::string::npos) name.erase(0, scope + 2);
    return name;
}

void NSRuntimeDetail::RaiseWrongClass(SEL selector, id value, const std::type_info& expected)
{
    NSException::raise(NSInvalidArgumentException, "%s: argument of class %s where %s is expected",
                       sel_getName(selector), value->getClass()->name().c_str(), Demangle(expected).c_str());
}

void NSRuntimeDetail::RaiseBadEntry(SEL selector, std::size_t argumentCount)
{
    NSException::raise(NSInvalidArgumentException, "method table entry %s takes %zu argument(s)",
                       sel_getName(selector), argumentCount);
}

void NSRuntimeDetail::RaiseWrongSignature(id receiver, SEL selector)
{
    NSException::raise(NSInvalidArgumentException, "-[%s %s]: sent with arguments or result of another type",
                       receiver->getClass()->name().c_str(), sel_getName(selector));
}

NSMethod::NSMethod(const char* name, std::size_t argumentCount) : mSelector(sel(name))
{
    // Catches a name that disagrees with its function, such as "compare" without its colon for a
    // function of one argument, while the table is being built and not at the first call.
    if (mSelector->argumentCount != argumentCount) NSRuntimeDetail::RaiseBadEntry(mSelector, argumentCount);
}

BOOL NSOutlet::set(id owner, id value) const
{
    // mAccepts has to approve the value before the setter sees it; a refused value leaves the
    // owner untouched.
    if (!owner || !mAccepts(value)) return NO;
    mSetter(owner, value);
    return YES;
}

NSClass::NSClass(std::string name, Class superclass, const std::type_info& type, Factory factory,
                 std::vector<NSMethod> methods, std::vector<NSOutlet> outlets)
    : mName(std::move(name)), mSuperclass(superclass), mType(type), mFactory(std::move(factory)),
      mOwnMethods(std::move(methods)), mOwnOutlets(std::move(outlets))
{
    // The tables are flattened: inherited entries are copied first, then the class's own entries
    // replace those with the same key, so a lookup never walks up the chain. The superclass must
    // therefore be fully built beforehand. The entries are pointers into the vectors of the
    // declaring class, so those vectors must not change and that class must stay alive.
    if (mSuperclass) {
        mMethods = mSuperclass->mMethods;
        mOutlets = mSuperclass->mOutlets;
    }
    for (const NSMethod& method : mOwnMethods) mMethods[method.selector()] = &method;
    for (const NSOutlet& outlet : mOwnOutlets) mOutlets[outlet.name()] = &outlet;
}

BOOL NSClass::isSubclassOfClass(Class other) const noexcept
{
    // The walk starts at the class itself, so a class counts as its own subclass. Nil as the
    // argument gives NO.
    for (Class cls = this; cls; cls = cls->mSuperclass)
        if (cls == other) return YES;
    return NO;
}

id NSClass::alloc() const { return mFactory ? mFactory() : nil; }

const NSMethod* NSClass::methodForSelector(SEL selector) const noexcept
{
    auto found = mMethods.find(selector);
    return found == mMethods.end() ? nullptr : found->second;
}

const NSOutlet* NSClass::outletForName(std::string_view name) const noexcept
{
    auto found = mOutlets.find(name);
    return found == mOutlets.end() ? nullptr : found->second;
}

std::vector<std::string> NSClass::outletNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, outlet] : mOutlets) names.emplace_back(name);
    // Sorted so that the result does not depend on the order in which the map is walked.
    std::sort(names.begin(), names.end());
    return names;
}

Class NSRegisterClass(std::unique_ptr<NSClass> cls)
{
    ClassRegistry& registry = Registry();
    std::unique_lock lock(registry.mutex);
    auto found = registry.byName.find(cls->name());
    if (found != registry.byName.end()) {
        // The same C++ type registered again gets the existing class back, and the new table is
        // destroyed along with cls. Callers must use the returned pointer, not the one they passed
        // in.
        if (found->second->type() == cls->type()) return found->second;
        // A different type under a taken name is still kept, so its own class pointer works, but
        // byName goes on leading to the first one.
        Class anonymous = registry.all.emplace_back(std::move(cls)).get();
        // The mutex is not recursive, so it is let go before logging; a class lookup or
        // registration made on the way to the log would otherwise deadlock.
        lock.unlock();
        NSLog("Class %s is implemented twice; the second one cannot be found by name", anonymous->name().c_str());
        return anonymous;
    }
    Class registered = registry.all.emplace_back(std::move(cls)).get();
    registry.byName.emplace(registered->name(), registered);
    return registered;
}

Class NSRuntimeDetail::RegisterClass(const std::type_info& type, Class superclass, NSClass::Factory factory,
                                     std::vector<NSMethod> methods, std::vector<NSOutlet> outlets)
{
    return NSRegisterClass(std::make_unique<NSClass>(Demangle(type), superclass, type, std::move(factory),
                                                     std::move(methods), std::move(outlets)));
}

// Finds a class only after it has been registered; until then the name gives Nil. The transparent
// std::less<> of the map allows the lookup without building a std::string.
Class objc_getClass(std::string_view name)
{
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.byName.find(name);
    return found == registry.byName.end() ? Nil : found->second;
}

Class NSClassFromString(NSString* name) { return name ? objc_getClass(name->view()) : Nil; }

NSString* NSStringFromClass(Class cls) { return cls ? NSString::stringWithStdString(cls->name()) : nil; }
