/*
 * Keeps named, process-wide pasteboards that hold strings under declared types. A writer first
 * calls declareTypes() or addTypes() to create the entries and then fills them with setString(),
 * which refuses a type that was not declared. Readers pick a type with availableTypeFromArray()
 * and fetch its text with stringForType().
 */
#include <AppKit/NSPasteboard.h>

#include <Foundation/NSMutableArray.h>
#include <Foundation/NSString.h>

#include <map>
#include <mutex>
#include <string>

NSString* const NSGeneralPboard = "Apple CFPasteboard general"_ns;
NSString* const NSDragPboard = "Apple CFPasteboard drag"_ns;
NSString* const NSStringPboardType = "NSStringPboardType"_ns;

namespace {

// Pasteboards are process-wide and never destroyed; the map only hands them out.
std::mutex gPasteboardsMutex;
std::map<std::string, NSPasteboard*>& Pasteboards()
{
    // Held through a pointer that is never deleted, so the map stays usable while other static
    // objects are destroyed at exit.
    static auto* pasteboards = new std::map<std::string, NSPasteboard*>();
    return *pasteboards;
}

} // namespace

NSPasteboard* NSPasteboard::pasteboardWithName(NSString* name)
{
    if (!name) name = NSGeneralPboard;
    // Lookup and creation share one lock, so two threads asking for the same new name get the same
    // object.
    std::lock_guard lock(gPasteboardsMutex);
    auto& pasteboards = Pasteboards();
    auto found = pasteboards.find(name->stdString());
    if (found != pasteboards.end()) return found->second;
    // Not autoreleased: the map keeps this reference.
    auto* pasteboard = static_cast<NSPasteboard*>(alloc()->init());
    pasteboard->mName = static_cast<NSString*>(name->copy());
    pasteboards.emplace(name->stdString(), pasteboard);
    return pasteboard;
}

NSPasteboard* NSPasteboard::generalPasteboard() { return pasteboardWithName(NSGeneralPboard); }

void NSPasteboard::clear()
{
    for (Entry& entry : mEntries) {
        entry.type->release();
        // The value is nil until setString() has filled the entry.
        if (entry.value) entry.value->release();
    }
    mEntries.clear();
}

NSPasteboard::Entry* NSPasteboard::find(NSString* type)
{
    // Accepting nil lets callers pass the result of a failed cast straight in.
    if (!type) return nullptr;
    for (Entry& entry : mEntries)
        if (entry.type->isEqualToString(type)) return &entry;
    return nullptr;
}

const NSPasteboard::Entry* NSPasteboard::find(NSString* type) const
{
    return const_cast<NSPasteboard*>(this)->find(type);
}

NSInteger NSPasteboard::declareTypes(NSArray* types, id owner)
{
    clear();
    return addTypes(types, owner);
}

NSInteger NSPasteboard::addTypes(NSArray* types, id)
{
    const NSUInteger count = types ? types->count() : 0;
    for (NSUInteger i = 0; i < count; ++i) {
        auto* type = dynamic_cast<NSString*>(types->objectAtIndex(i));
        // Non-strings and types already present are skipped, so adding A, A, B to an empty
        // pasteboard makes two entries and an existing value survives a repeated declaration.
        if (!type || find(type)) continue;
        mEntries.push_back({static_cast<NSString*>(type->copy()), nil});
    }
    // Rises by one per call, however many types were added, even none; setString() leaves it
    // alone.
    return ++mChangeCount;
}

NSArray* NSPasteboard::types() const
{
    NSMutableArray* types = NSMutableArray::array();
    for (const Entry& entry : mEntries) types->addObject(entry.type);
    return types;
}

NSString* NSPasteboard::availableTypeFromArray(NSArray* types) const
{
    const NSUInteger count = types ? types->count() : 0;
    for (NSUInteger i = 0; i < count; ++i) {
        auto* type = dynamic_cast<NSString*>(types->objectAtIndex(i));
        // The caller's order decides, not the order of declaration. The string returned is the
        // entry's own copy.
        if (const Entry* entry = find(type)) return entry->type;
    }
    return nil;
}

BOOL NSPasteboard::setString(NSString* string, NSString* type)
{
    Entry* entry = find(type);
    if (!entry || !string) return NO;
    // Copied before the old value is released, as the caller may pass back the very string stored
    // here.
    NSString* copied = static_cast<NSString*>(string->copy());
    if (entry->value) entry->value->release();
    entry->value = copied;
    return YES;
}

NSString* NSPasteboard::stringForType(NSString* type) const
{
    const Entry* entry = find(type);
    // Nil means either an undeclared type or a declared one without a value yet. The entry keeps
    // ownership, and a later setString() or clear() releases the string.
    return entry ? entry->value : nil;
}

void NSPasteboard::dealloc()
{
    clear();
    if (mName) mName->release();
    super::dealloc();
}
