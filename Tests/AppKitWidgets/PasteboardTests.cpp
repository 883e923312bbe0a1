/*
 * Checks that a pasteboard is one shared object per name, and that its contents follow a fixed
 * order: declareTypes empties it and names the types it will hold, setString fills a declared
 * type, and stringForType reads it back. Pasteboards outlive a test, so the tests that read
 * contents declare their types first and do not depend on what was left before.
 */
#include <AppKit/NSPasteboard.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSArray.h>
#include <Foundation/NSString.h>

#include <gtest/gtest.h>

namespace {

class PasteboardTest : public ::testing::Test {
protected:
    NSAutoreleaseScope pool;
};

TEST_F(PasteboardTest, OnePasteboardPerNameForTheProcess)
{
    NSPasteboard* drag = NSPasteboard::pasteboardWithName(NSDragPboard);
    // The name is built afresh, so this finds the pasteboard by equal text and not by the same
    // string object.
    EXPECT_EQ(NSPasteboard::pasteboardWithName(NSString::stringWithUTF8String("Apple CFPasteboard drag")), drag);
    EXPECT_NE(NSPasteboard::generalPasteboard(), drag);
    drag->release(); // a caller that releases what it does not own changes nothing
    EXPECT_EQ(NSPasteboard::pasteboardWithName(NSDragPboard)->name(), NSDragPboard);
}

TEST_F(PasteboardTest, DeclaredStringTypeCarriesTheString)
{
    NSPasteboard* pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
    const NSInteger count = pasteboard->declareTypes(NSArray::arrayWithObject(NSStringPboardType), nil);
    EXPECT_EQ(pasteboard->changeCount(), count);
    EXPECT_EQ(pasteboard->stringForType(NSStringPboardType), nil) << "declared, not yet written";
    EXPECT_TRUE(pasteboard->setString("1002"_ns, NSStringPboardType));

    EXPECT_TRUE(pasteboard->types()->containsObject(NSStringPboardType));
    // The first type offered is not on the pasteboard, so the answer is the next one that is.
    EXPECT_EQ(pasteboard->availableTypeFromArray(
                  NSArray::arrayWithObjects({"NSFilenamesPboardType"_ns, NSStringPboardType})),
              NSStringPboardType);
    EXPECT_EQ(pasteboard->stringForType(NSStringPboardType)->intValue(), 1002);
}

TEST_F(PasteboardTest, UndeclaredTypesAreRefusedAndADeclarationClearsTheOldContents)
{
    NSPasteboard* pasteboard = NSPasteboard::pasteboardWithName("TestPboard"_ns);
    pasteboard->declareTypes(NSArray::arrayWithObject(NSStringPboardType), nil);
    pasteboard->setString("2"_ns, NSStringPboardType);
    EXPECT_FALSE(pasteboard->setString("x"_ns, "OtherType"_ns));
    EXPECT_FALSE(pasteboard->setString(nil, NSStringPboardType));

    // Taken after the writes, so the step of one below is due to the new declaration alone.
    const NSInteger before = pasteboard->changeCount();
    pasteboard->declareTypes(NSArray::arrayWithObject("OtherType"_ns), nil);
    EXPECT_EQ(pasteboard->changeCount(), before + 1);
    EXPECT_EQ(pasteboard->stringForType(NSStringPboardType), nil);
    EXPECT_EQ(pasteboard->availableTypeFromArray(NSArray::arrayWithObject(NSStringPboardType)), nil);
    EXPECT_EQ(pasteboard->types()->count(), 1u);
}

} // namespace
