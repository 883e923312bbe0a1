/*
 * Runs NSFileManager on real files, folders and links and checks its listings, existence tests,
 * folder creation and removal. Each test gets a new fixture object and with it its own temporary
 * folder, so names can be reused and nothing carries over. Failures are reported through nil or
 * false results.
 */
#include "FoundationTestSupport.h"

#include "TempFolder.h"

#include <filesystem>
#include <fstream>

namespace {

class FileManager : public PooledFoundationTest {
protected:
    NSString* PathOf(const std::string& name) const { return NSString::stringWithStdString(mFolder / name); }
    NSFileManager* manager = NSFileManager::defaultManager();
    TempFolder mFolder;
};

TEST_F(FileManager, ListingsAreSortedNamesWithoutDotEntries)
{
    for (const char* name : {"Kit 2.tkpl", "Kit 10.tkpl", "Beats", "a.tkpp"}) std::ofstream(mFolder / name) << "x";
    std::filesystem::create_directory(mFolder / "Acoustic");
    NSArray* listing = manager->directoryContentsAtPath(PathOf(""));
    ASSERT_NE(listing, nil);
    // The order is by character code: capitals come before "a.tkpp", and "Kit 10" before "Kit 2"
    // because '1' sorts before '2'.
    EXPECT_EQ(listing->componentsJoinedByString("|"_ns)->stdString(), "Acoustic|Beats|Kit 10.tkpl|Kit 2.tkpl|a.tkpp");
    EXPECT_EQ(manager->directoryContentsAtPath(PathOf("missing")), nil);
    EXPECT_EQ(manager->directoryContentsAtPath(PathOf("Beats")), nil) << "a file is no folder";
}

TEST_F(FileManager, ExistenceAndFolderTests)
{
    std::ofstream(mFolder / "kit.tkpl") << "x";
    std::filesystem::create_directory(mFolder / "Kits");
    std::filesystem::create_symlink(mFolder / "Kits", mFolder / "Link");
    // Starts as YES so that the first call has to write NO for a file. The missing path below
    // likewise has to reset it after a folder set it to YES.
    BOOL isDirectory = YES;
    EXPECT_TRUE(manager->fileExistsAtPath(PathOf("kit.tkpl"), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_TRUE(manager->fileExistsAtPath(PathOf("Kits"), &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_TRUE(manager->fileExistsAtPath(PathOf("Link"), &isDirectory));
    EXPECT_TRUE(isDirectory) << "links are followed";
    EXPECT_FALSE(manager->fileExistsAtPath(PathOf("none"), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(manager->fileExistsAtPath(nil));
    EXPECT_TRUE(manager->isReadableFileAtPath(PathOf("kit.tkpl")));
}

TEST_F(FileManager, FoldersAreCreatedAndRemoved)
{
    NSString* deep = PathOf("Application Support/Plondavertisk/Tarvokinelle/Presets");
    EXPECT_FALSE(manager->createDirectoryAtPath(deep, NO, nil)) << "the folders above are missing";
    EXPECT_TRUE(manager->createDirectoryAtPath(deep, YES, nil));
    EXPECT_TRUE(manager->createDirectoryAtPath(deep, YES, nil)) << "an existing folder is fine";
    std::ofstream(mFolder / "file") << "x";
    // A file already has this name, so the call fails even with missing folders allowed.
    EXPECT_FALSE(manager->createDirectoryAtPath(PathOf("file"), YES, nil));
    // Removes the folder with everything in it, including the nested folders created above.
    EXPECT_TRUE(manager->removeItemAtPath(PathOf("Application Support")));
    EXPECT_FALSE(manager->fileExistsAtPath(deep));
}

} // namespace
