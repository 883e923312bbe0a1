/*
 * Checks that strings, numbers, URLs and property lists cross between Foundation and Core
 * Foundation with the right identity, value and reference count. The fixture counts live Core
 * Foundation objects around the base fixture's own count of Foundation objects, so a conversion
 * that keeps a reference too many fails even when its values match. References from Create and
 * Copy calls or from CFBridgingRetain are given back through CFRelease, CFBridgingRelease or a
 * CFRef going out of scope, while results of NSBridgeToCF are borrowed and are not released.
 */
#include "FoundationTestSupport.h"

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>

namespace {

// Every test also ends with as many Core Foundation objects as it began with.
class Bridge : public PooledFoundationTest {
protected:
    void SetUp() override
    {
        PooledFoundationTest::SetUp();
        mCFLiveAtStart = CFPlatformLiveObjectCount();
    }
    void TearDown() override
    {
        // The base drains the pool, and only then do autoreleased wrappers let go of the Core
        // Foundation objects they hold. Counting before this call would report those as leaks.
        PooledFoundationTest::TearDown();
        EXPECT_EQ(CFPlatformLiveObjectCount(), mCFLiveAtStart) << "Core Foundation objects leaked";
    }
    CFIndex mCFLiveAtStart = 0;
};

TEST_F(Bridge, StringsShareTheirBackingBothWays)
{
    NSString* name = NSString::stringWithUTF8String("Dark Room");
    CFStringRef borrowed = NSBridgeToCF(name);
    EXPECT_EQ(CFPlatform::ToStdString(borrowed), "Dark Room");
    // Only the difference matters: CFBridgingRetain has to add exactly one reference, which the
    // CFRelease below gives back.
    CFIndex before = CFGetRetainCount(borrowed);
    CFStringRef owned = CFBridgingRetain(name);
    EXPECT_EQ(owned, borrowed) << "no copy is made";
    EXPECT_EQ(CFGetRetainCount(borrowed), before + 1);
    CFRelease(owned);

    CFStringRef created = CFStringCreateWithCString(kCFAllocatorDefault, "untitled", kCFStringEncodingUTF8);
    // Takes over the reference from the Create call, so no CFRelease follows. From here on created
    // is only a borrowed pointer, good for as long as adopted lives.
    NSString* adopted = CFBridgingRelease(created);
    EXPECT_EQ(adopted->cfString(), created) << "the created string itself is wrapped";
    EXPECT_EQ(CFGetRetainCount(created), 1) << "the caller's reference was taken over";
    EXPECT_TRUE(adopted->isEqualToString("untitled"_ns));

    CFRef<CFMutableStringRef> mutableText(CFStringCreateMutable(kCFAllocatorDefault, 0));
    CFStringAppendCString(mutableText.get(), "Pad", kCFStringEncodingUTF8);
    // Taken between the two appends: a wrapper sharing the mutable string would read "Pad 2" below
    // instead of "Pad".
    NSString* snapshot = NSBridgeToNS(static_cast<CFStringRef>(mutableText.get()));
    CFStringAppendCString(mutableText.get(), " 2", kCFStringEncodingUTF8);
    EXPECT_EQ(snapshot->stdString(), "Pad") << "a mutable string is copied, not shared";
    EXPECT_EQ(NSBridgeToNS(static_cast<CFStringRef>(nullptr)), nil);
}

TEST_F(Bridge, NumbersAndBooleans)
{
    float gain = 0.708f;
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat32Type, &gain);
    NSNumber* wrapped = CFBridgingRelease(number);
    // The value goes in and comes out as a 32-bit float, so exact equality holds although 0.708
    // has no exact binary form.
    EXPECT_EQ(wrapped->floatValue(), gain);
    EXPECT_EQ(NSBridgeToCF(wrapped), number);
    // Booleans map to the two Core Foundation constants, so these compare pointers; a plain number
    // 1 or 0 would not pass.
    EXPECT_EQ(NSBridgeToCF(NSNumber::numberWithBool(YES)), static_cast<CFTypeRef>(kCFBooleanTrue));
    EXPECT_EQ(NSBridgeToCF(NSNumber::numberWithBool(NO)), static_cast<CFTypeRef>(kCFBooleanFalse));
    NSNumber* fromBoolean = NSBridgeToNS(kCFBooleanTrue);
    EXPECT_TRUE(fromBoolean->isBoolean());
    EXPECT_TRUE(fromBoolean->boolValue());
    CFTypeRef retained = CFBridgingRetain(NSNumber::numberWithInt(36));
    SInt32 key = 0;
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(retained), kCFNumberSInt32Type, &key));
    EXPECT_EQ(key, 36);
    CFRelease(retained);
}

TEST_F(Bridge, FileURLsRoundTripThroughCoreFoundation)
{
    NSURL* url = NSURL::fileURLWithPath("/tmp/My Kits/Dark Room.tkpl"_ns);
    ASSERT_NE(url, nil);
    EXPECT_TRUE(url->isFileURL());
    // Spaces are escaped in the absolute string but plain again in path(), which is what file
    // calls need.
    EXPECT_EQ(url->absoluteString()->stdString(), "file:///tmp/My%20Kits/Dark%20Room.tkpl");
    EXPECT_EQ(url->path()->stdString(), "/tmp/My Kits/Dark Room.tkpl");
    EXPECT_EQ(url->pathExtension()->stdString(), "tkpl");
    EXPECT_EQ(url->lastPathComponent()->stdString(), "Dark Room.tkpl");
    EXPECT_EQ(url->URLByDeletingLastPathComponent()->path()->stdString(), "/tmp/My Kits");

    CFRef<CFStringRef> path(CFURLCopyFileSystemPath(NSBridgeToCF(url), kCFURLPOSIXPathStyle));
    EXPECT_EQ(CFPlatform::ToStdString(path.get()), "/tmp/My Kits/Dark Room.tkpl");
    NSURL* back = NSBridgeToNS(NSBridgeToCF(url));
    EXPECT_TRUE(back->isEqual(url));

    NSURL* web = NSURL::URLWithString("http://www.plondavertisk.example/tarvokinelle"_ns);
    ASSERT_NE(web, nil);
    EXPECT_FALSE(web->isFileURL());
    // The address does have a path part, yet path() answers only for file URLs.
    EXPECT_EQ(web->path(), nil);
    EXPECT_EQ(web->scheme()->stdString(), "http");
    EXPECT_EQ(NSURL::URLWithString("no scheme here"_ns), nil);
}

TEST_F(Bridge, PropertyListsConvertBothWays)
{
    NSDictionary* preset = NSDictionary::dictionaryWithEntries({
        {"name"_ns, "User 1"_ns},
        {"values"_ns, NSArray::arrayWithObjects({NSNumber::numberWithDouble(0.25), NSNumber::numberWithInt(3)})},
        {"on"_ns, NSNumber::numberWithBool(YES)},
    });
    CFRef<CFPropertyListRef> plist(NSCreatePropertyListFromObject(preset));
    ASSERT_TRUE(plist);
    ASSERT_EQ(CFGetTypeID(plist.get()), CFDictionaryGetTypeID());
    auto dictionary = static_cast<CFDictionaryRef>(plist.get());
    // The boolean has to arrive as the constant itself, or the XML would hold a number in place of
    // a true element.
    EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("on")), static_cast<CFTypeRef>(kCFBooleanTrue));
    CFRef<CFDataRef> xml(CFPropertyListCreateData(kCFAllocatorDefault, plist.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
    ASSERT_TRUE(xml) << "the converted list is a valid property list";
    CFRef<CFPropertyListRef> reread(CFPropertyListCreateWithData(kCFAllocatorDefault, xml.get(), 0, nullptr, nullptr));
    id back = NSObjectFromPropertyList(reread.get());
    // Compared by value, since the objects read back from XML are new ones.
    EXPECT_TRUE(preset->isEqual(back));

    // Property list dictionaries take only string keys, so the number key makes the whole
    // conversion return null and leaves nothing to release.
    NSDictionary* notPlist = NSDictionary::dictionaryWithEntries({{NSNumber::numberWithInt(1), "number key"_ns}});
    EXPECT_EQ(NSCreatePropertyListFromObject(notPlist), nullptr);
    EXPECT_EQ(NSCreatePropertyListFromObject(NSObject::allocInit()->autorelease()), nullptr);
}

} // namespace
