/*
 * Wraps a CFURL and passes nearly all the work to Core Foundation. The initializers obtain a
 * reference and store it through adopt, or release the object and answer nil when there is no URL.
 * Accessors turn Create or Copy results into autoreleased objects with CFBridgingRelease, and the
 * deriving methods build new URLs, leaving this one unchanged.
 */
#include <Foundation/NSURL.h>

#include <Foundation/NSBridge.h>
#include <Foundation/NSString.h>

#include <CoreFoundation/CFRef.h>

NSURL* NSURL::fileURLWithPath(NSString* path) { return fileURLWithPath(path, NO); }

NSURL* NSURL::fileURLWithPath(NSString* path, BOOL isDirectory)
{
    return NSAutorelease(alloc()->initFileURLWithPath(path, isDirectory));
}

NSURL* NSURL::URLWithString(NSString* text) { return NSAutorelease(alloc()->initWithString(text)); }

// Takes over the caller's +1 reference without retaining it and gives up the one held before;
// dealloc passes null to do just the latter.
void NSURL::adopt(CFURLRef url) noexcept
{
    if (mURL) CFRelease(mURL);
    mURL = url;
}

NSURL* NSURL::initFileURLWithPath(NSString* path, BOOL isDirectory)
{
    CFURLRef url = path ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path->cfString(), kCFURLPOSIXPathStyle,
                                                        isDirectory)
                        : nullptr;
    if (!url) {
        // The caller gets nil and could no longer release the allocated object, so it is given up
        // here.
        release();
        return nil;
    }
    adopt(url);
    return this;
}

NSURL* NSURL::initWithString(NSString* text)
{
    CFURLRef url = text ? CFURLCreateWithString(kCFAllocatorDefault, text->cfString(), nullptr) : nullptr;
    if (!url) {
        release();
        return nil;
    }
    adopt(url);
    return this;
}

NSURL* NSURL::initWithCFURL(CFURLRef url)
{
    if (!url) {
        release();
        return nil;
    }
    // The caller keeps its own reference, so adopt needs one to own. Retaining first also keeps
    // the URL alive if it is the one already held.
    CFRetain(url);
    adopt(url);
    return this;
}

void NSURL::dealloc()
{
    adopt(nullptr);
    super::dealloc();
}

BOOL NSURL::isFileURL() const
{
    CFRef<CFStringRef> scheme(CFURLCopyScheme(mURL));
    // A URL without a scheme answers NO, and case is ignored, so FILE: counts as well.
    return scheme && CFStringCompare(scheme.get(), CFSTR("file"), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

NSString* NSURL::path() const
{
    CFStringRef path = CFURLCopyFileSystemPath(mURL, kCFURLPOSIXPathStyle);
    return path ? CFBridgingRelease(path) : nil;
}

// CFURLGetString follows the Get rule, so the string is bridged with NSBridgeToNS;
// CFBridgingRelease would give up a reference not owned here.
NSString* NSURL::absoluteString() const { return NSBridgeToNS(CFURLGetString(mURL)); }

NSString* NSURL::scheme() const
{
    CFStringRef scheme = CFURLCopyScheme(mURL);
    return scheme ? CFBridgingRelease(scheme) : nil;
}

NSString* NSURL::lastPathComponent() const
{
    CFStringRef last = CFURLCopyLastPathComponent(mURL);
    // A missing component gives an empty string, whereas path and scheme answer nil.
    return last ? CFBridgingRelease(last) : NSString::string();
}

NSString* NSURL::pathExtension() const
{
    CFStringRef extension = CFURLCopyPathExtension(mURL);
    return extension ? CFBridgingRelease(extension) : NSString::string();
}

NSURL* NSURL::URLByAppendingPathComponent(NSString* component) const
{
    // The final false marks the component as no directory, so no trailing slash is added.
    CFURLRef made = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, mURL,
                                                          component ? component->cfString() : CFSTR(""), false);
    return made ? CFBridgingRelease(made) : nil;
}

NSURL* NSURL::URLByAppendingPathExtension(NSString* extension) const
{
    CFURLRef made = CFURLCreateCopyAppendingPathExtension(kCFAllocatorDefault, mURL,
                                                          extension ? extension->cfString() : CFSTR(""));
    return made ? CFBridgingRelease(made) : nil;
}

NSURL* NSURL::URLByDeletingLastPathComponent() const
{
    CFURLRef made = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, mURL);
    return made ? CFBridgingRelease(made) : nil;
}

BOOL NSURL::isEqual(id other) const
{
    // The cast gives null for nil or an object of another class, which then compares unequal.
    auto* url = dynamic_cast<NSURL*>(other);
    return url && CFEqual(mURL, url->mURL);
}

// Has to stay paired with the CFEqual in isEqual, since equal URLs must hash alike.
NSUInteger NSURL::hash() const { return CFHash(mURL); }

NSString* NSURL::description() { return absoluteString(); }
