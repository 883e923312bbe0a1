// Interface files for the tests, written into the build tree.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// One folder per test process: CTest runs the cases as parallel processes.
inline std::string NibFolder()
{
    // The process id keeps parallel cases from overwriting each other's files of the same name.
    std::filesystem::path folder =
        std::filesystem::path(TK_BINARY_DIR) / "appkit-test-nibs" / std::to_string(static_cast<long>(getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

inline std::string WriteFile(const std::string& path, const std::string& text)
{
    // Folders that already exist are not an error, so repeated writes to one place work.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the text has been flushed
    // before the path is handed to a loader. An existing file is replaced, and binary mode leaves
    // line ends as they are.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

inline std::string Plist(const std::string& body)
{
    // The body goes in unescaped, so it must already be valid XML holding one property list value,
    // such as the dict in PanelNib.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// A window whose content view holds a button and a recording view; a helper
// controller; the owner's outlets, the window's delegate and the button's action.
inline std::string PanelNib()
{
    // Ids tie the parts together: outlets and actions name their ends by id, and File's Owner is
    // the object given to the load. Outlet and selector names must match NibController's class
    // table. The frames fix where tests click: the button's centre (40, 12) is (50, 22) in the
    // window. With the window at y 280 and 100 high on a 480 high screen, its top is 480 - 380 =
    // 100, so the click lands at (50, 178). The window is not released when closed, so a test can
    // still query it afterwards.
    return Plist(R"(<dict>
<key>objects</key>
<array>
  <dict>
    <key>id</key><string>window</string>
    <key>class</key><string>NSWindow</string>
    <key>contentRect</key><array><real>0</real><real>280</real><real>200</real><real>100</real></array>
    <key>title</key><string>Test</string>
    <key>releasedWhenClosed</key><false/>
    <key>contentView</key>
    <dict>
      <key>id</key><string>content</string>
      <key>class</key><string>RecordingView</string>
      <key>name</key><string>content</string>
      <key>subviews</key>
      <array>
        <dict>
          <key>id</key><string>button</string>
          <key>class</key><string>NSButton</string>
          <key>frame</key><array><integer>10</integer><integer>10</integer><integer>80</integer><integer>24</integer></array>
          <key>title</key><string>Press</string>
          <key>tag</key><integer>5</integer>
        </dict>
        <dict>
          <key>id</key><string>inner</string>
          <key>class</key><string>RecordingView</string>
          <key>name</key><string>inner</string>
          <key>frame</key><string>{{100, 10}, {50, 50}}</string>
        </dict>
      </array>
    </dict>
  </dict>
  <dict>
    <key>id</key><string>helper</string>
    <key>class</key><string>NibController</string>
  </dict>
</array>
<key>outlets</key>
<array>
  <dict><key>source</key><string>File's Owner</string><key>outlet</key><string>button</string><key>destination</key><string>button</string></dict>
  <dict><key>source</key><string>File's Owner</string><key>outlet</key><string>view</string><key>destination</key><string>inner</string></dict>
  <dict><key>source</key><string>File's Owner</string><key>outlet</key><string>window</string><key>destination</key><string>window</string></dict>
  <dict><key>source</key><string>File's Owner</string><key>outlet</key><string>helper</string><key>destination</key><string>helper</string></dict>
  <dict><key>source</key><string>helper</string><key>outlet</key><string>button</string><key>destination</key><string>button</string></dict>
  <dict><key>source</key><string>helper</string><key>outlet</key><string>view</string><key>destination</key><string>inner</string></dict>
  <dict><key>source</key><string>window</string><key>outlet</key><string>delegate</string><key>destination</key><string>File's Owner</string></dict>
</array>
<key>actions</key>
<array>
  <dict><key>source</key><string>button</string><key>selector</key><string>buttonPressed:</string><key>target</key><string>File's Owner</string></dict>
</array>
</dict>)");
}
