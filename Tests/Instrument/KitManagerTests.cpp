/*
 * Checks the object that holds the kit name, the three pad names and the global volume, without
 * any instrument around it. Names go in as copies and come out as references of their own, so
 * neither side can change what the other holds.
 */
#include "KitManager.h"
#include "CFStringText.h"

#include <gtest/gtest.h>

#include <string>

TEST(KitManager, StartsUntitledAtFullVolume)
{
    KitManager kit;
    EXPECT_EQ(Text(kit.GetKitName().get()), "<untitled>");
    for (int32_t pad = 0; pad < 3; ++pad)
        EXPECT_EQ(Text(kit.GetPadName(pad).get()), "untitled");
    EXPECT_EQ(kit.mGlobalVolume.load(), 1.0f);
    EXPECT_EQ(kit.GetInstance(), nullptr);
}

TEST(KitManager, NamesAreCopiedInAndStayValidOut)
{
    KitManager kit;
    CFMutableStringRef name = CFStringCreateMutable(nullptr, 0);
    CFStringAppendCString(name, "Dry", kCFStringEncodingUTF8);
    kit.SetKitName(name);
    kit.SetPadName(1, name);
    // Changes the caller's string after both calls; a stored pointer would now read "Dry Kit".
    CFStringAppendCString(name, " Kit", kCFStringEncodingUTF8);
    EXPECT_EQ(Text(kit.GetKitName().get()), "Dry");
    EXPECT_EQ(Text(kit.GetPadName(1).get()), "Dry");
    CFRelease(name);

    CFRef<CFStringRef> handedOut = kit.GetKitName();
    kit.ResetKitName();
    EXPECT_EQ(Text(handedOut.get()), "Dry");
    EXPECT_EQ(Text(kit.GetKitName().get()), "<untitled>");
    kit.ResetPadName(1);
    EXPECT_EQ(Text(kit.GetPadName(1).get()), "untitled");
}

TEST(KitManager, PadsOutsideTheKitHaveNoName)
{
    KitManager kit;
    CFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, "x", kCFStringEncodingUTF8));
    // Setting or resetting a pad outside 0 to 2 does nothing, and asking for its name gives an
    // empty reference.
    kit.SetPadName(3, name.get());
    kit.SetPadName(-1, name.get());
    kit.ResetPadName(5);
    EXPECT_FALSE(kit.GetPadName(3));
    EXPECT_FALSE(kit.GetPadName(-1));
    for (int32_t pad = 0; pad < 3; ++pad)
        EXPECT_EQ(Text(kit.GetPadName(pad).get()), "untitled");
}
