// File URLs (escaping, path pieces, other schemes) and whole-file reading and atomic
// writing through them.
#include "CFTestSupport.h"
#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks file URLs from both ends: the strings and paths they turn into, and the files that are
// read and written through them. FileURL, URLFromString and DataOfText build the inputs, while
// Owned takes over the results of Copy calls so that the leak check of the base fixture stays
// balanced. The file tests work inside a TempFolder and inspect the result with FileText and
// EntriesIn, which do not go through the code under test. Two tests change process state, a
// resource limit and a user id, and so depend on a strict order of steps.
class CFURL : public CFLeakCheckedTest {};

// The temporary string lives until the end of the full expression, so it outlasts the create call.
// An empty path gives an empty reference.
CFRef<CFURLRef> FileURL(const std::string& path, bool isDirectory = false) {
    return CFRef<CFURLRef>(CFURLCreateWithFileSystemPath(nullptr, MakeString(path).get(),
                                                         kCFURLPOSIXPathStyle, isDirectory));
}

CFRef<CFURLRef> URLFromString(const std::string& text) {
    return CFRef<CFURLRef>(CFURLCreateWithString(nullptr, MakeString(text).get(), nullptr));
}

// CFDataCreate copies the bytes, so the text may be a temporary.
CFRef<CFDataRef> DataOfText(const std::string& text) {
    return CFRef<CFDataRef>(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                         static_cast<CFIndex>(text.size())));
}

// Releases the string it is given, so pass it only results of Copy or Create calls; a borrowed
// string would be released once too often. Null becomes the text "<null>", so a comparison fails
// readably.
std::string Owned(CFStringRef str) {
    CFRef<CFStringRef> owned(str);
    return owned ? Text(owned.get()) : std::string("<null>");
}

TEST_F(CFURL, FilePathsAreEscapedAndComeBackUnchanged) {
    const std::string path = "/tmp/My Kits/Snare #2 100%?.tkpl";
    auto url = FileURL(path);
    ASSERT_TRUE(url);
    // A bare # would start a fragment and a bare ? a query, and a bare % would read as an escape,
    // so they become %23, %3F and %25.
    EXPECT_EQ(Text(CFURLGetString(url.get())),
              "file:///tmp/My%20Kits/Snare%20%232%20100%25%3F.tkpl");
    EXPECT_EQ(Owned(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle)), path);
    EXPECT_EQ(Owned(CFURLCopyLastPathComponent(url.get())), "Snare #2 100%?.tkpl");
    EXPECT_EQ(Owned(CFURLCopyPathExtension(url.get())), "tkpl");
    EXPECT_EQ(Owned(CFURLCopyScheme(url.get())), "file");
    EXPECT_FALSE(CFURLHasDirectoryPath(url.get()));
    UInt8 buffer[64];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url.get(), true, buffer, sizeof buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), path);
    // The path is 32 bytes long and needs 33 with its terminating zero, so a buffer size equal to
    // the path length is just one byte too small.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url.get(), true, buffer,
                                                  static_cast<CFIndex>(path.size())));

    auto unicode = FileURL("/Presets/Caf\xC3\xA9 Kits", true);
    // The two UTF-8 bytes of the accented letter are escaped one by one. The directory flag adds
    // the final slash, which the file system path below does not have.
    EXPECT_EQ(Text(CFURLGetString(unicode.get())), "file:///Presets/Caf%C3%A9%20Kits/");
    EXPECT_TRUE(CFURLHasDirectoryPath(unicode.get()));
    EXPECT_EQ(Owned(CFURLCopyFileSystemPath(unicode.get(), kCFURLPOSIXPathStyle)),
              "/Presets/Caf\xC3\xA9 Kits");
    // A URL made from a path and one parsed from a string are equal when their strings match.
    EXPECT_TRUE(CFEqual(unicode.get(), URLFromString("file:///Presets/Caf%C3%A9%20Kits/").get()));

    const UInt8 raw[] = "/tmp/raw\xFF"
                        "name";
    // The size leaves out the literal's terminating zero. Byte FF cannot occur in UTF-8, so this
    // name has no CFString form, yet it must survive as %FF and come back as the same raw byte.
    CFRef<CFURLRef> bytes(
        CFURLCreateFromFileSystemRepresentation(nullptr, raw, sizeof raw - 1, false));
    EXPECT_EQ(Text(CFURLGetString(bytes.get())), "file:///tmp/raw%FFname");
    EXPECT_EQ(CFURLCopyFileSystemPath(bytes.get(), kCFURLPOSIXPathStyle), nullptr); // not UTF-8
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(bytes.get(), true, buffer, sizeof buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), reinterpret_cast<const char*>(raw));
}

TEST_F(CFURL, RelativePathsResolveAgainstTheCurrentFolder) {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    auto url = FileURL("kits/a.tkpl");
    // When the current folder is the root it already ends in a slash, so none is added: "/" gives
    // "/kits/a.tkpl", not "//kits/a.tkpl".
    EXPECT_EQ(Owned(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle)),
              std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "kits/a.tkpl");
    EXPECT_EQ(FileURL("").get(), nullptr);
}

TEST_F(CFURL, PathPiecesAreAddedAndRemoved) {
    auto folder = FileURL("/Library/Audio/Presets", true);
    CFRef<CFURLRef> kit(
        CFURLCreateCopyAppendingPathComponent(nullptr, folder.get(), CFSTR("Big Kit"), false));
    EXPECT_EQ(Text(CFURLGetString(kit.get())), "file:///Library/Audio/Presets/Big%20Kit");
    CFRef<CFURLRef> withExtension(
        CFURLCreateCopyAppendingPathExtension(nullptr, kit.get(), CFSTR("tkpl")));
    EXPECT_EQ(Text(CFURLGetString(withExtension.get())),
              "file:///Library/Audio/Presets/Big%20Kit.tkpl");
    // The parent keeps its final slash. The next deletion must therefore remove "Presets" and not
    // an empty piece after that slash.
    CFRef<CFURLRef> parent(CFURLCreateCopyDeletingLastPathComponent(nullptr, withExtension.get()));
    EXPECT_EQ(Text(CFURLGetString(parent.get())), "file:///Library/Audio/Presets/");
    CFRef<CFURLRef> grandParent(CFURLCreateCopyDeletingLastPathComponent(nullptr, parent.get()));
    EXPECT_EQ(Text(CFURLGetString(grandParent.get())), "file:///Library/Audio/");
    // The kit URL was made as a plain file and has no final slash, so appending has to insert one
    // before "Pads" and, for a directory, one after it.
    CFRef<CFURLRef> sub(
        CFURLCreateCopyAppendingPathComponent(nullptr, kit.get(), CFSTR("Pads"), true));
    EXPECT_EQ(Text(CFURLGetString(sub.get())), "file:///Library/Audio/Presets/Big%20Kit/Pads/");
    EXPECT_EQ(CFURLCopyPathExtension(folder.get()), nullptr);
    // A leading dot marks a hidden name, so "hidden" is not an extension.
    EXPECT_EQ(CFURLCopyPathExtension(FileURL("/a/.hidden").get()), nullptr);
}

TEST_F(CFURL, OtherSchemesAreURLsButNameNoFile) {
    auto web = URLFromString("https://example.invalid/kits/a.tkpl?x=1#top");
    ASSERT_TRUE(web);
    EXPECT_EQ(Owned(CFURLCopyScheme(web.get())), "https");
    // The query and the fragment are not part of the path, so the last component ends before the
    // question mark.
    EXPECT_EQ(Owned(CFURLCopyLastPathComponent(web.get())), "a.tkpl");
    EXPECT_EQ(CFURLCopyFileSystemPath(web.get(), kCFURLPOSIXPathStyle), nullptr);
    UInt8 buffer[64];
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(web.get(), true, buffer, sizeof buffer));
    SInt32 error = 0;
    CFDataRef data = nullptr;
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, web.get(), &data, nullptr,
                                                          nullptr, &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(
        CFURLWriteDataAndPropertiesToResource(web.get(), DataOfText("x").get(), nullptr, &error));
    EXPECT_EQ(error, EINVAL);
    // A file URL on another host names no local file.
    EXPECT_EQ(CFURLCopyFileSystemPath(URLFromString("file://server/x").get(), kCFURLPOSIXPathStyle),
              nullptr);
    EXPECT_EQ(Owned(CFURLCopyFileSystemPath(URLFromString("file://localhost/x").get(),
                                            kCFURLPOSIXPathStyle)),
              "/x");
    // In order: no scheme, a relative path with no base to resolve it, an escape with one hex
    // digit, an unescaped space, a scheme that starts with a digit, and empty text.
    for (const char* bad :
         {"no scheme here", "kits/a.tkpl", "file:///a%2", "file:///a b", "1http://x", ""})
        EXPECT_FALSE(URLFromString(bad)) << bad;
    EXPECT_EQ(CFURLCreateWithString(nullptr, nullptr, nullptr), nullptr);
}

// Reads through the standard library, so a fault in the CFURL reader cannot hide one in the
// writer. A file that cannot be opened gives empty text.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts direct entries, hidden ones included but not "." and "..", so a leftover temporary file
// shows up whatever its name is.
std::size_t EntriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST_F(CFURL, FilesAreWrittenAndReadWhole) {
    TempFolder folder;
    auto url = FileURL(folder / "kit one.tkpl");
    // Starts at a value other than 0, to prove that success stores 0 and does not just leave the
    // variable alone.
    SInt32 error = -1;
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url.get(), DataOfText("first").get(), nullptr,
                                                      &error));
    EXPECT_EQ(error, 0);
    // The mode is set between the two writes, so the second write has a mode to keep that differs
    // from the usual 0644.
    chmod((folder / "kit one.tkpl").c_str(), 0640);
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url.get(), DataOfText("second, longer").get(),
                                                      nullptr, &error));
    EXPECT_EQ(FileText(folder / "kit one.tkpl"), "second, longer");
    struct stat info {};
    stat((folder / "kit one.tkpl").c_str(), &info);
    // The mask drops the file type bits, which st_mode holds together with the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "rewriting keeps the file's permissions";
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file is left behind";

    CFDataRef raw = nullptr;
    ASSERT_TRUE(CFURLCreateDataAndPropertiesFromResource(nullptr, url.get(), &raw, nullptr, nullptr,
                                                         &error));
    // The caller owns the data returned through the pointer; the CFRef releases it.
    CFRef<CFDataRef> data(raw);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data.get())),
                          static_cast<std::size_t>(CFDataGetLength(data.get()))),
              "second, longer");

    // Writing through a symbolic link replaces the file it points to.
    ASSERT_EQ(symlink((folder / "kit one.tkpl").c_str(), (folder / "link.tkpl").c_str()), 0);
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(FileURL(folder / "link.tkpl").get(),
                                                      DataOfText("third").get(), nullptr, &error));
    EXPECT_EQ(FileText(folder / "kit one.tkpl"), "third");
    struct stat link {};
    // lstat looks at the link itself, where stat would follow it. Had the write replaced the link
    // with a regular file, S_ISLNK would be false.
    lstat((folder / "link.tkpl").c_str(), &link);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

TEST_F(CFURL, ReadingReportsWhyAFileCannotBeRead) {
    TempFolder folder;
    SInt32 error = 0;
    CFDataRef data = nullptr;
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(
        nullptr, FileURL(folder / "missing").get(), &data, nullptr, nullptr, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(
        nullptr, FileURL(folder.Path(), true).get(), &data, nullptr, nullptr, &error));
    EXPECT_EQ(error, EISDIR);
    // A sparse file just over the limit is refused without reading it.
    int fd = open((folder / "huge").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extending with ftruncate sets the length without writing contents, so one byte over the
    // limit costs almost no disk space.
    ASSERT_EQ(ftruncate(fd, kCFURLMaxResourceBytes + 1), 0);
    close(fd);
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, FileURL(folder / "huge").get(),
                                                          &data, nullptr, nullptr, &error));
    EXPECT_EQ(error, EFBIG);
    // A FIFO does not hang the reader.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A plain open of a FIFO for reading waits for a writer, and none exists here, so getting an
    // answer at all is part of the check.
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, FileURL(folder / "fifo").get(),
                                                          &data, nullptr, nullptr, &error));
    // No failed read above may have stored an object; one would also show up as a leak.
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(FileURL(folder.Path(), true).get(),
                                                       DataOfText("x").get(), nullptr, &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(FileURL(folder / "no/such/folder/x").get(),
                                                       DataOfText("x").get(), nullptr, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(FileURL(folder / "x").get(), nullptr,
                                                       nullptr, &error));
}

TEST_F(CFURL, AWriteThatFailsHalfwayLeavesTheOldFile) {
    TempFolder folder;
    auto url = FileURL(folder / "kit.tkpl");
    SInt32 error = 0;
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url.get(), DataOfText("old kit").get(),
                                                      nullptr, &error));
    // A file-size limit makes the write of the new contents fail part way.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, the write call fails with EFBIG
    // instead, which is the error expected below.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard limit again. The 100000 bytes written below pass 4096, while "old kit" stayed far under
    // it.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is restored, since the limit covers the whole
    // process, including a log file the test runner may be writing.
    const bool written = CFURLWriteDataAndPropertiesToResource(
        url.get(), DataOfText(std::string(100000, 'n')).get(), nullptr, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(FileText(folder / "kit.tkpl"), "old kit");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "the partial temporary file is removed";
}

TEST_F(CFURL, AWriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string kits = folder / "kits";
    ASSERT_EQ(mkdir(kits.c_str(), 0755), 0);
    auto url = FileURL(kits + "/kit.tkpl");
    SInt32 error = 0;
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url.get(), DataOfText("old kit").get(),
                                                      nullptr, &error));
    // mkdtemp creates the folder for its owner alone; the child may run as another user and must
    // be able to pass through it. Otherwise EACCES could come from the wrong folder.
    chmod(folder.Path().c_str(), 0755);
    // Done after the first write, which needs to create an entry here. TempFolder gives the owner
    // write access again before it removes the tree.
    chmod(kits.c_str(), 0555);
    chmod((kits + "/kit.tkpl").c_str(), 0644);
    // Root writes anywhere: the write is tried as an unprivileged user in a child process.
    const bool privileged = geteuid() == 0;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (privileged && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        SInt32 childError = 0;
        bool ok = CFURLWriteDataAndPropertiesToResource(url.get(), DataOfText("new kit").get(),
                                                        nullptr, &childError);
        // The exit code carries the outcome to the parent: 0 written, 1 refused with EACCES, 2
        // another error, 3 no user switch. _exit skips destructors, so the child's copy of
        // TempFolder does not delete the files the parent still has to check.
        _exit(ok ? 0 : childError == EACCES ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code to interpret.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the write must fail with EACCES";
    EXPECT_EQ(FileText(kits + "/kit.tkpl"), "old kit");
    EXPECT_EQ(EntriesIn(kits), 1u);
}

} // namespace
