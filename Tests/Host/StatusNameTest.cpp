/*
 * Checks that listed status codes map to their constant names, that an unlisted code yields null,
 * and that a description carries the number in both cases.
 */
#include <Host/StatusName.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StatusNameTest, NamesTheStatusesComponentsAnswerWith) {
    const struct {
        OSStatus status;
        const char* name;
    } cases[] = {
        {0, "noErr"},
        {-10874, "kAudioUnitErr_TooManyFramesToProcess"},
        {-10879, "kAudioUnitErr_InvalidProperty"},
        {-10866, "kAudioUnitErr_InvalidScope"},
        {-10867, "kAudioUnitErr_Uninitialized"},
        {-10868, "kAudioUnitErr_FormatNotSupported"},
        {-10875, "kAudioUnitErr_FailedInitialization"},
        {-50, "kAudio_ParamError"},
        {-43, "fnfErr"},
    };
    for (const auto& c : cases) {
        // Ends the test at a row without a name, streaming its code, so the string comparison
        // below is reached only with a name to compare.
        ASSERT_NE(Host::StatusName(c.status), nullptr) << c.status;
        EXPECT_STREQ(Host::StatusName(c.status), c.name);
    }
    EXPECT_EQ(Host::StatusName(-12345), nullptr);
    EXPECT_EQ(Host::DescribeStatus(-10879), "kAudioUnitErr_InvalidProperty (-10879)");
    EXPECT_EQ(Host::DescribeStatus(-12345), "status -12345");
}

} // namespace
