// The platform's library domains resolved to folders of this system.
#include "EnvironmentScope.h"

#include <CoreFoundation/CFPlatform.h>

#include <gtest/gtest.h>

namespace {

// One path and the result expected for it, both as plain literals.
struct DomainCase {
    const char* path;
    const char* expected;
};

// GoogleTest finds this through the argument's type and prints the path in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const DomainCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class DomainFolders : public ::testing::TestWithParam<DomainCase> {
protected:
    // The folders all differ, so each result shows which variable it came from. HOME is needed for
    // paths that spell out the home folder: /home/tester/Library/Audio/Presets must become
    // /data/user/Audio/Presets, just as the ~ form would.
    void SetUp() override {
        env.Set("HOME", "/home/tester");
        env.Set("TK_SYSTEM_LIBRARY", "/opt/machine");
        env.Set("TK_USER_LIBRARY", "/data/user");
    }
    EnvironmentScope env;
};

TEST_P(DomainFolders, PlatformPathsMapIntoTheirDomainAndOthersStayAsTheyAre) {
    EXPECT_EQ(CFPlatform::DomainPath(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DomainFolders,
    ::testing::Values(
        DomainCase{"/Library/Audio/Plug-Ins/Components/A.component", "/opt/machine/Audio/Plug-Ins/Components/A.component"},
        DomainCase{"~/Library/Audio/Plug-Ins/Components/A.component", "/data/user/Audio/Plug-Ins/Components/A.component"},
        DomainCase{"/home/tester/Library/Audio/Presets", "/data/user/Audio/Presets"},
        DomainCase{"/Library", "/opt/machine"},
        DomainCase{"~/Library", "/data/user"},
        // Only a whole "Library" component names the domain.
        DomainCase{"/LibraryX/Audio", "/LibraryX/Audio"},
        DomainCase{"~/Libraries/Audio", "~/Libraries/Audio"},
        DomainCase{"/usr/Library/Audio", "/usr/Library/Audio"},
        DomainCase{"relative/Library/Audio", "relative/Library/Audio"},
        DomainCase{"", ""}));

TEST(DomainFolderDefaults, WithoutOverridesTheMachineIsUnderUsrLocalAndTheUserFollowsXdg) {
    EnvironmentScope env;
    env.Set("HOME", "/home/tester");
    // Both overrides have to be out of the way, or they would win over the defaults checked below.
    env.Set("TK_SYSTEM_LIBRARY", nullptr);
    env.Set("TK_USER_LIBRARY", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(CFPlatform::SystemLibraryFolder(), "/usr/local/share");
    EXPECT_EQ(CFPlatform::UserLibraryFolder(), "/home/tester/.local/share");
    // Changed halfway through the test, so the folder must be worked out from the environment at
    // each call and not remembered from the first one.
    env.Set("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(CFPlatform::UserLibraryFolder(), "/xdg/data");
    EXPECT_EQ(CFPlatform::DomainPath("~/Library/Audio"), "/xdg/data/Audio");
    // An empty override counts as none.
    env.Set("TK_USER_LIBRARY", "");
    EXPECT_EQ(CFPlatform::UserLibraryFolder(), "/xdg/data");
}

} // namespace
