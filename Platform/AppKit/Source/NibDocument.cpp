/*
 * Turns a property list into live, connected objects. ReadFile parses the bytes and keeps the root
 * dictionary; Instantiate hands that to a fresh Instance, which works in phases: parse the
 * entries, check the connections against classes, make the objects, put views into their
 * containers, connect outlets and actions, and send awakeFromNib. The phases share the entry list
 * and the id map, and each relies on what the earlier ones established, so their order matters. A
 * problem found in the file is thrown as LoadFailure and becomes a log line and a false result in
 * Instantiate.
 */
#include "NibDocument.h"

#include "NibCoder.h"

#include <AppKit/NSBox.h>
#include <AppKit/NSControl.h>
#include <AppKit/NSView.h>
#include <AppKit/NSWindow.h>

#include <Foundation/NSClass.h>
#include <Foundation/NSException.h>
#include <Foundation/NSLog.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

namespace AppKitDetail {

namespace {

// Reserved names: connections may use them, but Parse refuses them as object ids, so a name in a
// connection has one meaning.
const std::string kOwnerName = "File's Owner";
const std::string kFirstResponderName = "First Responder";

// A missing value and one that is not a string both give "", so callers need a single empty test
// to reject either.
std::string Text(CFTypeRef value)
{
    if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return {};
    CFStringRef string = static_cast<CFStringRef>(value);
    CFIndex length = CFStringGetLength(string);
    std::vector<char> buffer(static_cast<std::size_t>(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1);
    if (!CFStringGetCString(string, buffer.data(), static_cast<CFIndex>(buffer.size()), kCFStringEncodingUTF8)) return {};
    return buffer.data();
}


// The result is borrowed from the dictionary: don't release it, and don't use it after the
// dictionary is gone.
CFTypeRef Get(CFDictionaryRef dict, const char* key)
{
    CFRef<CFStringRef> k(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
    return CFDictionaryGetValue(dict, k.get());
}

// The reason a load failed; thrown inside Instantiate only.
struct LoadFailure {
    std::string reason;
};

// Being noreturn, it lets callers go straight on to use the value they have just tested, with no
// else branch.
[[noreturn]] void Fail(std::string reason)
{
    throw LoadFailure{std::move(reason)};
}

// One object of the file, followed from parsing to awakening. The Entry pointers in it do not own
// anything; the entries belong to Instance::mEntries.
struct Entry {
    // Borrowed from the document's root dictionary, which outlives the Instance.
    CFDictionaryRef dict = nullptr;
    std::string name; // its id in the file
    Class cls = Nil;
    std::vector<Entry*> subviews;
    Entry* contentView = nullptr;
    bool nested = false; // a subview or content view: owned by its container
    // Nil until Make. It then holds one reference, which Assemble gives up for nested views once
    // their container has them; top-level objects keep theirs for the caller.
    id object = nil;
};

// Accepts Nil on either side and answers false, so a class name that could not be looked up fails
// the check instead of being dereferenced.
bool IsSubclass(Class cls, Class of)
{
    return cls && of && cls->isSubclassOfClass(of);
}

// The state of a single load. Run is meant to be called once, since the lists it fills are never
// cleared.
class Instance {
public:
    Instance(CFDictionaryRef root, id owner) : mRoot(root), mOwner(owner) {}

    void Run(std::vector<id>& topLevel)
    {
        CFTypeRef objects = Get(mRoot, "objects");
        if (!objects || CFGetTypeID(objects) != CFArrayGetTypeID()) Fail("no objects array");
        CFArrayRef list = static_cast<CFArrayRef>(objects);
        // Parsing and connection checks work on names and classes alone, so a failure up to Make
        // leaves no objects to clean up.
        for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) mTopLevel.push_back(Parse(CFArrayGetValueAtIndex(list, i), false));
        CheckConnections();
        // Make can stop midway, with some entries holding an object and the rest still nil; what
        // exists is released before the failure travels on.
        try {
            Make();
        } catch (...) {
            ReleaseMade();
            throw;
        }
        Assemble();
        Connect();
        Awake();
        // Reached after all the phases, so a load that fails earlier adds nothing to the caller's
        // list. The reference from Make passes to the caller here.
        for (Entry* e : mTopLevel) topLevel.push_back(e->object);
    }

private:
    // Checks one entry, registers it, then recurses into its children, so a container precedes its
    // contents in mEntries: window "w" with content view "c" holding "a" and "b" gives w, c, a, b.
    Entry* Parse(CFTypeRef value, bool nested)
    {
        if (!value || CFGetTypeID(value) != CFDictionaryGetTypeID()) Fail("an object entry that is not a dictionary");
        CFDictionaryRef dict = static_cast<CFDictionaryRef>(value);
        auto entry = std::make_unique<Entry>();
        entry->dict = dict;
        entry->nested = nested;
        entry->name = Text(Get(dict, "id"));
        if (entry->name.empty()) Fail("an object without an id");
        if (entry->name == kOwnerName || entry->name == kFirstResponderName) Fail("an object may not be called \"" + entry->name + "\"");
        // The map covers the whole file, and an entry is in it before its children are parsed, so
        // a child may not repeat the id of its container either.
        if (mById.count(entry->name)) Fail("two objects called \"" + entry->name + "\"");
        std::string className = Text(Get(dict, "class"));
        if (className.empty()) Fail("object \"" + entry->name + "\" has no class");
        entry->cls = objc_getClass(className);
        if (!entry->cls) Fail("unknown class " + className + " (object \"" + entry->name + "\")");
        bool isView = IsSubclass(entry->cls, NSView::classObject());
        bool isWindow = IsSubclass(entry->cls, NSWindow::classObject());
        // Windows are therefore possible at the top level only.
        if (nested && !isView) Fail("object \"" + entry->name + "\" of class " + className + " is not a view");
        // Such objects never see their dictionary, so an extra key would be ignored silently; it
        // is refused here instead. That includes "subviews" and "contentView".
        if (!isView && !isWindow) {
            // Objects made with init take no settings.
            CFIndex count = CFDictionaryGetCount(dict);
            std::vector<const void*> keys(static_cast<std::size_t>(count)), values(static_cast<std::size_t>(count));
            CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
            for (const void* k : keys) {
                std::string key = Text(k);
                if (key != "id" && key != "class") Fail("unknown setting " + key + " of object \"" + entry->name + "\"");
            }
        }
        // Taken before the move, which empties entry. The Entry itself stays where it is on the
        // heap, so raw remains valid while mEntries grows.
        Entry* raw = entry.get();
        mById[raw->name] = raw;
        mEntries.push_back(std::move(entry));
        if (CFTypeRef subviews = Get(dict, "subviews")) {
            // A window fails here as well: its views have to hang below its contentView.
            if (!isView) Fail("object \"" + raw->name + "\" of class " + className + " cannot have subviews");
            if (CFGetTypeID(subviews) != CFArrayGetTypeID()) Fail("subviews of \"" + raw->name + "\" are not an array");
            CFArrayRef array = static_cast<CFArrayRef>(subviews);
            for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
                raw->subviews.push_back(Parse(CFArrayGetValueAtIndex(array, i), true));
        }
        if (CFTypeRef content = Get(dict, "contentView")) {
            // A box is also a view, so it may have both subviews and a content view.
            if (!isWindow && !IsSubclass(raw->cls, NSBox::classObject()))
                Fail("object \"" + raw->name + "\" of class " + className + " cannot have a content view");
            raw->contentView = Parse(content, true);
        }
        return raw;
    }

    // The class a connection names: an object of the file or the owner.
    Class ClassOf(const std::string& name, const char* role)
    {
        // The owner already exists and is asked for its class; objects of the file are not made
        // yet, so theirs comes from the parsed entry. The role serves only to word the failure.
        if (name == kOwnerName) {
            if (!mOwner) Fail(std::string("the ") + role + " is File's Owner, but no owner was given");
            return mOwner->getClass();
        }
        auto found = mById.find(name);
        if (found == mById.end()) Fail(std::string("unknown ") + role + " \"" + name + "\"");
        return found->second->cls;
    }

    // Meant for use after Make and CheckConnections: the names have been resolved by then, so the
    // lookup finds its entry and the object is set. First Responder gives nil, which is the target
    // an action sent to it needs.
    id ObjectOf(const std::string& name)
    {
        if (name == kOwnerName) return mOwner;
        if (name == kFirstResponderName) return nil;
        return mById.at(name)->object;
    }

    // A missing list is allowed and gives null, which the callers skip; a value of another type
    // fails the load.
    CFArrayRef ConnectionList(const char* key)
    {
        CFTypeRef list = Get(mRoot, key);
        if (!list) return nullptr;
        if (CFGetTypeID(list) != CFArrayGetTypeID()) Fail(std::string(key) + " is not an array");
        return static_cast<CFArrayRef>(list);
    }

    // Resolves names, outlets and selectors while there are still only classes, and stores the
    // results for Connect. A misspelt outlet thus fails the load before any initialiser has run.
    void CheckConnections()
    {
        if (CFArrayRef outlets = ConnectionList("outlets")) {
            for (CFIndex i = 0; i < CFArrayGetCount(outlets); ++i) {
                CFTypeRef item = CFArrayGetValueAtIndex(outlets, i);
                if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) Fail("an outlet that is not a dictionary");
                CFDictionaryRef d = static_cast<CFDictionaryRef>(item);
                std::string source = Text(Get(d, "source")), name = Text(Get(d, "outlet")),
                            destination = Text(Get(d, "destination"));
                if (source.empty() || name.empty() || destination.empty())
                    Fail("an outlet without source, outlet or destination");
                // First Responder stands for no particular object and has no class to check, so it
                // is valid only as the target of an action.
                if (source == kFirstResponderName || destination == kFirstResponderName)
                    Fail("outlet " + name + " connects First Responder");
                Class from = ClassOf(source, "outlet source");
                Class to = ClassOf(destination, "outlet destination");
                const NSOutlet* outlet = from->outletForName(name);
                if (!outlet) Fail("class " + from->name() + " has no outlet " + name + " (object \"" + source + "\")");
                // The destination may be the declared class or a subclass: an outlet declared as
                // NSView takes an NSButton but not an NSWindow. A declared type that is not
                // registered gives Nil and is refused too.
                Class declared = objc_getClass(outlet->typeName());
                if (!IsSubclass(to, declared))
                    Fail("outlet " + name + " of \"" + source + "\" takes " + outlet->typeName() + ", not " + to->name());
                mOutlets.push_back({source, outlet, destination});
            }
        }
        if (CFArrayRef actions = ConnectionList("actions")) {
            for (CFIndex i = 0; i < CFArrayGetCount(actions); ++i) {
                CFTypeRef item = CFArrayGetValueAtIndex(actions, i);
                if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) Fail("an action that is not a dictionary");
                CFDictionaryRef d = static_cast<CFDictionaryRef>(item);
                std::string source = Text(Get(d, "source")), selector = Text(Get(d, "selector")),
                            target = Text(Get(d, "target"));
                if (source.empty() || selector.empty() || target.empty())
                    Fail("an action without source, selector or target");
                Class control = ClassOf(source, "action source");
                if (!IsSubclass(control, NSControl::classObject()))
                    Fail("action " + selector + " comes from \"" + source + "\", which is not a control");
                SEL action = sel(selector);
                // With First Responder the receiver is not known until the action is sent, so
                // there is no class to ask for the selector.
                if (target != kFirstResponderName) {
                    Class receiver = ClassOf(target, "action target");
                    if (!receiver->instancesRespondToSelector(action))
                        Fail("class " + receiver->name() + " has no action " + selector + " (target \"" + target + "\")");
                }
                mActions.push_back({source, action, target});
            }
        }
    }

    // Works through mEntries in file order. Views and windows read their settings through a coder,
    // other objects get a plain init, and each result is stored with one reference.
    void Make()
    {
        for (auto& entry : mEntries) {
            Entry* e = entry.get();
            id object = e->cls->alloc();
            if (!object) Fail("class " + e->cls->name() + " cannot be made (object \"" + e->name + "\")");
            bool isView = IsSubclass(e->cls, NSView::classObject());
            bool isWindow = IsSubclass(e->cls, NSWindow::classObject());
            if (isView || isWindow) {
                NibCoder* coder = NibCoder::alloc()->initWithEntry(e->dict);
                id made = nil;
                std::string unread;
                try {
                    made = isView ? static_cast<id>(static_cast<NSView*>(object)->initWithCoder(coder))
                                  : static_cast<id>(static_cast<NSWindow*>(object)->initWithCoder(coder));
                    // Asked after initWithCoder, when the reads have been recorded, and before the
                    // coder is released. The string is a copy and outlives it.
                    unread = coder->firstUnreadKey();
                } catch (...) {
                    coder->release();
                    throw;
                }
                coder->release();
                if (!made) Fail("object \"" + e->name + "\" of class " + e->cls->name() + " could not be made from the file");
                // Stored before the unread check, so that ReleaseMade finds the object if that
                // check fails. An initialiser may return another object than alloc did, hence
                // made.
                e->object = made;
                if (!unread.empty()) Fail("unknown setting " + unread + " of object \"" + e->name + "\"");
            } else {
                id made = object->init();
                if (!made) Fail("object \"" + e->name + "\" of class " + e->cls->name() + " could not be initialised");
                e->object = made;
            }
        }
    }

    // Undoes a partial Make, newest object first. Assemble has not run at this point, so each
    // object still carries its own reference and is released once.
    void ReleaseMade()
    {
        for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it) {
            if ((*it)->object) (*it)->object->release();
            (*it)->object = nil;
        }
    }

    void Assemble()
    {
        for (auto& entry : mEntries) {
            Entry* e = entry.get();
            for (Entry* sub : e->subviews) {
                // The container must take its reference before ours is dropped; the other way
                // round, the view could be destroyed before it is added. Afterwards sub->object is
                // kept alive by the container.
                static_cast<NSView*>(e->object)->addSubview(static_cast<NSView*>(sub->object));
                sub->object->release();
            }
            if (Entry* content = e->contentView) {
                NSView* view = static_cast<NSView*>(content->object);
                // Parse allows a content view on windows and boxes alone, so whatever is not a
                // window can be cast to NSBox.
                if (auto* window = dynamic_cast<NSWindow*>(e->object)) window->setContentView(view);
                else static_cast<NSBox*>(e->object)->setContentView(view);
                view->release();
            }
        }
    }

    // Runs after Assemble, so a setter that looks at its object finds the view hierarchy in place.
    void Connect()
    {
        for (const OutletLink& link : mOutlets) {
            if (!link.outlet->accepts(ObjectOf(link.destination)))
                NSLog("AppKit: outlet %s of \"%s\" refused its object", link.outlet->name().c_str(), link.source.c_str());
        }
        for (const OutletLink& link : mOutlets) link.outlet->set(ObjectOf(link.source), ObjectOf(link.destination));
        for (const ActionLink& link : mActions) {
            // The cast relies on CheckConnections, which refused any source that is not an
            // NSControl.
            auto* control = static_cast<NSControl*>(ObjectOf(link.source));
            control->setTarget(ObjectOf(link.target));
            control->setAction(link.action);
        }
    }

    // Comes last so that awakeFromNib can use its outlets and the other objects. They are called
    // in file order and the owner after them, so the owner finds them awakened.
    void Awake()
    {
        static const SEL awake = sel("awakeFromNib");
        auto send = [](id object) {
            if (!object) return;
            // Responders have the method and are called directly; other objects are asked first,
            // because there it is optional. The nil test above covers a load without an owner.
            if (auto* responder = dynamic_cast<NSResponder*>(object)) {
                NSCatchAndLog("awakeFromNib", [&] { responder->awakeFromNib(); });
            } else if (object->respondsToSelector(awake)) {
                NSCatchAndLog("awakeFromNib", [&] { object->performSelector(awake); });
            }
        };
        for (auto& entry : mEntries) send(entry->object);
        send(mOwner);
    }

    // Holds names rather than objects because it is filled before Make; Connect looks the objects
    // up.
    struct OutletLink {
        std::string source;
        const NSOutlet* outlet;
        std::string destination;
    };
    struct ActionLink {
        std::string source;
        SEL action;
        std::string target;
    };

    // Neither the root nor the owner is retained here; both must outlive the Instance. The owner
    // may be nil.
    CFDictionaryRef mRoot;
    id mOwner;
    std::vector<std::unique_ptr<Entry>> mEntries; // file order, depth first
    std::vector<Entry*> mTopLevel;
    // Points into mEntries, whose unique_ptrs keep the addresses stable.
    std::map<std::string, Entry*> mById;
    std::vector<OutletLink> mOutlets;
    std::vector<ActionLink> mActions;
};

} // namespace

std::shared_ptr<NibDocument> NibDocument::ReadFile(const std::string& path, const std::string& name)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        NSLog("AppKit: interface file %s: cannot read %s", name.c_str(), path.c_str());
        return nullptr;
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CFRef<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                       static_cast<CFIndex>(bytes.size())));
    CFErrorRef error = nullptr;
    CFRef<CFPropertyListRef> plist(CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, &error));
    // An error handed back by a Create function belongs to the caller, so it is released even
    // though it is not logged.
    if (error) CFRelease(error);
    // The null test has to come first, since CFGetTypeID needs a real object.
    if (!plist || CFGetTypeID(plist.get()) != CFDictionaryGetTypeID()) {
        NSLog("AppKit: interface file %s: %s is not an XML property list with a dictionary at its root", name.c_str(),
              path.c_str());
        return nullptr;
    }
    auto document = std::make_shared<NibDocument>();
    document->mName = name;
    // The local plist reference ends with this function, so the document takes one of its own.
    document->mRoot = CFRef<CFDictionaryRef>::Retain(static_cast<CFDictionaryRef>(plist.get()));
    return document;
}

// Leaves the document unchanged and uses a new Instance per call, so one document can produce
// several independent sets of objects. LoadFailure carries problems found in the file,
// NSRaisedException those raised by the code it runs, such as an initialiser.
bool NibDocument::Instantiate(id owner, std::vector<id>& topLevelObjects) const
{
    try {
        Instance instance(mRoot.get(), owner);
        instance.Run(topLevelObjects);
        return true;
    } catch (const LoadFailure& failure) {
        NSLog("AppKit: interface file %s: %s", mName.c_str(), failure.reason.c_str());
    } catch (const NSRaisedException& e) {
        NSLog("AppKit: interface file %s: %s", mName.c_str(), e.what());
    }
    return false;
}

} // namespace AppKitDetail
