#include <AppKit/NSWorkspace.h>

#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSWorkspace::setLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return YES;
        });
    }
    void TearDown() override { NSWorkspace::setLauncher({}); }

    NSAutoreleaseScope pool;
    std::vector<std::vector<std::string>> launches;
};

TEST_F(WorkspaceTest, OpenURLHandsTheAddressToTheOpenerAsOneArgument)
{
    // Shell syntax stays one literal argument: nothing interprets it.
    NSURL* url = NSURL::URLWithString("https://example.org/a?b=1&c=$(id);x"_ns);
    ASSERT_NE(url, nil);
    EXPECT_TRUE(NSWorkspace::sharedWorkspace()->openURL(url));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=1&c=$(id);x"}));
}

TEST_F(WorkspaceTest, AddressesWithoutASchemeAreNotOpened)
{
    EXPECT_FALSE(NSWorkspace::sharedWorkspace()->openURL(nil));
    for (const char* text : {"--help", "www.example.org", "relative/path"}) {
        NSURL* url = NSURL::URLWithString(NSString::stringWithUTF8String(text));
        if (url) {
            EXPECT_FALSE(NSWorkspace::sharedWorkspace()->openURL(url)) << text;
        }
    }
    EXPECT_TRUE(launches.empty());
}

TEST(WorkspaceLaunch, StartsTheProgramDirectlyAndReportsAMissingOne)
{
    // A real launch without a shell: the child writes its arguments to a file.
    // The file is written aside and renamed, so it appears whole.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("tk-workspace-" + std::to_string(getpid()));
    const std::filesystem::path partial = out.string() + ".partial";
    std::filesystem::remove(out);
    const std::string script = "printf '%s|' \"$@\" > '" + partial.string() + "' && mv '" + partial.string() +
                               "' '" + out.string() + "'";
    EXPECT_TRUE(NSWorkspace::launchDetached({"sh", "-c", script, "sh", "a b", "$HOME", ";"}));
    // Nothing to wait on for a detached program but its file: only a launch that
    // failed waits out the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string written;
    std::ifstream in(out);
    std::getline(in, written);
    EXPECT_EQ(written, "a b|$HOME|;|");
    std::filesystem::remove(out);

    EXPECT_FALSE(NSWorkspace::launchDetached({"tk-no-such-program-anywhere"}));
    EXPECT_FALSE(NSWorkspace::launchDetached({}));
}

} // namespace
