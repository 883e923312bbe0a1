// Shared by the Core Foundation suites: a fixture that proves every test hands back
// what it created, and small helpers to build values.
#pragma once

#include <CoreFoundation/CFPlatform.h>
#include <CoreFoundation/CFRef.h>
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <string>

// Compares the process-wide count of live Core Foundation objects before and after each test, so a
// reference the test body fails to release makes that test fail. A test's locals are destroyed
// before TearDown runs, so references held in CFRef are already gone when the count is taken. The
// Make helpers wrap new objects in a CFRef, which lets a temporary argument live just until the
// end of its statement.
class CFLeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { mLiveAtStart = CFPlatformLiveObjectCount(); }
    void TearDown() override {
        EXPECT_EQ(CFPlatformLiveObjectCount(), mLiveAtStart)
            << "objects created by the test were not all released";
    }

private:
    CFIndex mLiveAtStart = 0;
};

inline CFRef<CFStringRef> MakeString(const std::string& text) {
    return CFRef<CFStringRef>(
        CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
}

inline std::string Text(CFStringRef str) {
    return CFPlatform::ToStdString(str);
}

inline CFRef<CFNumberRef> MakeDouble(double value) {
    return CFRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberFloat64Type, &value));
}

inline CFRef<CFNumberRef> MakeInt64(SInt64 value) {
    return CFRef<CFNumberRef>(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value));
}

// Capacity 0 means no size limit. The kCFType callbacks retain keys and values, so callers may
// drop their own references after adding.
inline CFRef<CFMutableDictionaryRef> MakeMutableDictionary() {
    return CFRef<CFMutableDictionaryRef>(CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
}

inline CFRef<CFMutableArrayRef> MakeMutableArray() {
    return CFRef<CFMutableArrayRef>(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
}
