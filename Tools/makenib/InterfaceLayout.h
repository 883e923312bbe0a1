// The layout description an interface file is generated from: a compact text, one
// object per line, that makenib turns into the XML property list the toolkit loads
// (AppKit/NSNib.h has the file format).
//
//   # A comment. A line that ends with a backslash goes on on the next line.
//   Tarvokinelle_View mainView frame=0,0,960,640 @owner.uiFreshlyLoadedView
//     NSBox mEditorBox frame=0,0,960,560 titlePosition=0 @mainView
//     TaVo_TextField kitName frame=12,600,180,20 stringValue="New Kit" .delegate>mainView !mainView
//   TaVo_EditorView mEditorView frame=0,0,960,560 @mainView
//   NSBox frame frame=0,0,100,100
//     content NSView inside frame=0,0,100,100
//   TaVo_EnvelopeController mEnv1Controller @mainView
//   include Sections/Envelope.layout
//
// Each line is a class name, an id unique in the file and any number of items.
// Indentation (two spaces a level) puts an object inside the one above it: a subview,
// in line order back to front, or, when the line starts with "content", its parent's
// content view (of a box or a window). Lines at the margin are the file's top-level
// objects. Items:
//   key=value          a setting the class reads when it is made: 12 and -3.5 are
//                      numbers, 10,20,300,40 a list of numbers, yes and no booleans,
//                      "text" a string (with \" and \\), a bare word a string,
//                      [a, "b c", 3] a list of any of these
//   @source.outlet     the outlet of source is this object; source is an id or owner
//   @source            the same, the outlet named as this object's id
//   .outlet>dest       this object's outlet is dest (an id or owner)
//   !selector>target   the action selector to target (an id, owner or firstResponder)
//   !target            the action "<id>:" to target
// owner is the file's owner ("File's Owner"), firstResponder the responder chain.
//
// A line "include PATH" at the margin reads the lines of another layout in its place,
// PATH relative to the folder of the file that includes it; ids and connections are
// shared by all the files of one layout, so a part of the interface (a section page
// with its controller) can live in a file of its own.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace makenib {

// A layout that cannot be read: the message names the file and the line.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SettingValue;
using SettingList = std::vector<SettingValue>;
struct SettingValue {
    std::variant<long long, double, bool, std::string, SettingList> value;
};

struct Setting {
    std::string key;
    SettingValue value;
};

struct LayoutObject {
    std::string className;
    std::string id;
    std::string file; // the layout file the line is in
    int line = 0;
    bool isContent = false; // its parent's content view
    std::vector<Setting> settings;
    std::vector<LayoutObject> children;
};

struct LayoutOutlet {
    std::string source;
    std::string outlet;
    std::string destination;
    int line = 0;
    std::string file;
};

struct LayoutAction {
    std::string source;
    std::string selector;
    std::string target;
    int line = 0;
    std::string file;
};

struct InterfaceLayout {
    std::vector<LayoutObject> objects; // top-level, in file order
    std::vector<LayoutOutlet> outlets;
    std::vector<LayoutAction> actions;
};

// The names layouts use for the two objects outside the file.
inline constexpr const char* kLayoutOwner = "owner";
inline constexpr const char* kLayoutFirstResponder = "firstResponder";

// Reads a whole layout and checks it: ids unique and well formed, every connection
// naming a known object, indentation one level at a time, at most one content view
// per object and none at the margin, includes that name a readable file and do not
// include themselves. Throws LayoutError ("file:line: what"). Includes are read
// relative to the folder of name; the files included are added to *included (when
// given), for the build to know what the output depends on.
InterfaceLayout ReadInterfaceLayout(std::istream& in, const std::string& name,
                                    std::vector<std::string>* included = nullptr);
// The same from the file at path.
InterfaceLayout ReadInterfaceLayoutFile(const std::string& path, std::vector<std::string>* included = nullptr);

} // namespace makenib
