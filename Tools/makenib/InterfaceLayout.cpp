/*
 * Text describing a user interface becomes a tree of objects with flat lists of outlets and
 * actions, and bad input ends in a LayoutError. Physical lines are first joined into logical ones,
 * with included files spliced in where they are named. Each logical line is then split into tokens
 * and made into one object, whose indentation picks its parent and whose remaining tokens become
 * settings, outlets or actions. Names of other objects are checked after the last line, so a line
 * may refer to an object defined further down. The reader keeps the chain of open includes and the
 * current file name between these steps.
 */
#include "InterfaceLayout.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace makenib {

namespace {

constexpr int kIndentPerLevel = 2;

constexpr const char* kIncludeWord = "include";
// Includes nested deeper than this are taken for a cycle the paths did not show.
constexpr std::size_t kMaxIncludeDepth = 16;

// For a line continued with backslashes, number is that of its first physical line, so messages
// point at the start. A level is two spaces.
struct Line {
    std::string file;
    int number = 0;
    int level = 0;
    std::string text; // without the indentation
};

class Reader {
public:
    explicit Reader(std::vector<std::string>* included) : mIncluded(included) {}

    // Messages read "file:line: what". The forms that name the file serve the steps before mFile
    // is set and the final check, which runs after it has moved on.
    [[noreturn]] static void fail(const std::string& file, int line, const std::string& what)
    {
        throw LayoutError(file + ":" + std::to_string(line) + ": " + what);
    }
    [[noreturn]] static void fail(const Line& line, const std::string& what) { fail(line.file, line.number, what); }
    // A line of the file being read.
    [[noreturn]] void fail(int line, const std::string& what) const { fail(mFile, line, what); }

    // The logical lines of a layout, with those of the files it includes in their place.
    // An include names a file relative to the folder of the one that includes it.
    void lines(std::istream& in, const std::string& file, std::vector<Line>& result)
    {
        // A file is split up completely before its includes are followed, so an indentation error
        // near its end is reported ahead of a missing include near its start.
        for (Line& line : ownLines(in, file)) {
            // The bare word counts as an include, so that it gets the message about the missing
            // file name. The space keeps a class such as includeBox an ordinary object.
            if (line.text != kIncludeWord && line.text.rfind(std::string(kIncludeWord) + " ", 0) != 0) {
                result.push_back(std::move(line));
                continue;
            }
            // Included lines keep their own levels, so an indented include would not nest its
            // objects under the line above.
            if (line.level != 0) fail(line, "an include belongs at the margin");
            const std::string target = trimmed(line.text.substr(std::string(kIncludeWord).size()));
            if (target.empty() || target.find(' ') != std::string::npos)
                fail(line, "an include names one file (include Folder/name.layout)");
            // An include of parts/knob.layout in ui/main.layout opens ui/parts/knob.layout; an
            // absolute path is taken as it stands.
            const std::filesystem::path path = std::filesystem::path(file).parent_path() / target;
            std::error_code ignored;
            // Different spellings of one file, such as a.layout and x/../a.layout, must compare
            // equal for the cycle check.
            const std::string canonical = std::filesystem::weakly_canonical(path, ignored).string();
            // Only files still being read are compared, so including a file twice side by side is
            // no cycle; any ids it defines would then clash in collect.
            for (const std::string& open : mOpen)
                if (open == canonical) fail(line, "'" + target + "' includes itself (an include cycle)");
            // The outermost file counts too, so at most fifteen includes nest below it.
            if (mOpen.size() >= kMaxIncludeDepth) fail(line, "includes nested too deep");
            std::ifstream included(path);
            if (!included) fail(line, "'" + path.string() + "' cannot be read");
            // Listed before its own includes, hence in the order of reading, and once for each
            // time it is included.
            if (mIncluded) mIncluded->push_back(path.string());
            mOpen.push_back(canonical);
            lines(included, path.string(), result);
            mOpen.pop_back();
        }
    }

    std::vector<Line> ownLines(std::istream& in, const std::string& file) const
    {
        std::vector<Line> result;
        std::string raw;
        int number = 0;
        std::string pending;
        int pendingStart = 0;
        while (std::getline(in, raw)) {
            ++number;
            // Files with CRLF line ends would otherwise hide a final backslash behind the carriage
            // return.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            if (pending.empty()) pendingStart = number;
            const bool continues = !raw.empty() && raw.back() == '\\';
            if (continues) raw.pop_back();
            if (pending.empty()) {
                pending = raw;
            } else {
                // The pieces are joined by a space and the indentation of the later one is
                // dropped, so only the first piece sets the level.
                pending += ' ';
                pending += trimmed(raw);
            }
            if (continues) continue;
            std::string text;
            // Empties pending before any of the skips below, so the next physical line starts
            // afresh.
            text.swap(pending);
            const std::size_t first = text.find_first_not_of(' ');
            // A # starts a comment only as the first character after the indentation. A comment
            // ending in a backslash takes the following line with it.
            if (first == std::string::npos || text[first] == '#') continue;
            // True only when a tab comes before the first visible character; tabs further along
            // pass. A line of tabs alone fails too, since only spaces count as blank.
            if (text.find('\t') < text.find_first_not_of(" \t")) fail(file, pendingStart, "indent with spaces, not tabs");
            // Four spaces give level 2, three are an error.
            if (first % kIndentPerLevel != 0) fail(file, pendingStart, "indentation must be a multiple of two spaces");
            std::string body = text.substr(first);
            while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back()))) body.pop_back();
            result.push_back({file, pendingStart, static_cast<int>(first) / kIndentPerLevel, body});
        }
        if (!pending.empty()) fail(file, pendingStart, "the last line ends with a continuation");
        return result;
    }

    // Splits a line into tokens at spaces outside quotes and brackets.
    std::vector<std::string> tokens(const Line& line) const
    {
        // Quotes and brackets stay in the tokens for value to interpret: title="A B" range=[0, 1]
        // gives two tokens, spaces included.
        std::vector<std::string> result;
        std::string current;
        bool quoted = false;
        int depth = 0;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const char c = line.text[i];
            if (quoted) {
                current += c;
                // Takes the escaped character along, so that \" does not end the string.
                if (c == '\\' && i + 1 < line.text.size()) current += line.text[++i];
                else if (c == '"') quoted = false;
                continue;
            }
            if (c == '"') quoted = true;
            if (c == '[') ++depth;
            if (c == ']' && --depth < 0) fail(line.number, "a ']' without its '['");
            if (c == ' ' && depth == 0) {
                if (!current.empty()) result.push_back(std::move(current));
                // A moved-from string has no guaranteed content, so it is cleared before reuse.
                current.clear();
                continue;
            }
            current += c;
        }
        if (quoted) fail(line.number, "a string without its closing quote");
        if (depth != 0) fail(line.number, "a list without its closing ']'");
        if (!current.empty()) result.push_back(std::move(current));
        return result;
    }

    static bool isIdentifier(const std::string& text)
    {
        // The casts matter: the character tests are undefined for negative values, which bytes
        // above 127 can be in a plain char.
        if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
        for (char c : text)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
        return true;
    }

    // A selector: an identifier with colons, as "pitch:" or "control:textShouldEndEditing:".
    static bool isSelector(const std::string& text)
    {
        // The final colon guarantees that each search in the loop finds one. "a::" is refused
        // because its second part is empty.
        if (text.empty() || text.back() != ':') return false;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t colon = text.find(':', start);
            if (!isIdentifier(text.substr(start, colon - start))) return false;
            start = colon + 1;
        }
        return true;
    }

    // The order of the tests decides the type: quoted "yes" is text while bare yes is a boolean, 3
    // is whole while 3.0 is real, and what fits nothing else is a word.
    SettingValue value(const std::string& text, int line) const
    {
        if (text.empty()) fail(line, "a setting without a value");
        if (text.front() == '[') {
            if (text.back() != ']') fail(line, "text after a list's ']'");
            SettingList list;
            // Elements go through value again, so lists may nest: [1, [2, 3], "a,b"] has three
            // elements.
            for (const std::string& element : splitList(text.substr(1, text.size() - 2), line))
                list.push_back(value(element, line));
            return {list};
        }
        if (text.front() == '"') return {unquoted(text, line)};
        if (text == "yes") return {true};
        if (text == "no") return {false};
        if (long long whole = 0; wholeNumber(text, whole)) return {whole};
        if (double real = 0; realNumber(text, real)) return {real};
        if (text.find(',') != std::string::npos) {
            SettingList numbers;
            std::size_t start = 0;
            // Running up to and including the size makes a trailing comma yield one empty part,
            // which fails as no number. 0,0,120,22 becomes a list of four whole numbers.
            while (start <= text.size()) {
                const std::size_t comma = std::min(text.find(',', start), text.size());
                const std::string part = text.substr(start, comma - start);
                long long whole = 0;
                double real = 0;
                if (wholeNumber(part, whole)) numbers.push_back({whole});
                else if (realNumber(part, real)) numbers.push_back({real});
                else fail(line, "'" + text + "' is neither a list of numbers nor a word (quote text with commas)");
                start = comma + 1;
            }
            return {numbers};
        }
        for (char c : text)
            if (c == '"' || c == '[' || c == ']') fail(line, "'" + text + "': quote text with quotes or brackets");
        return {text};
    }

    std::vector<std::string> splitList(const std::string& inner, int line) const
    {
        std::vector<std::string> parts;
        std::string current;
        bool quoted = false;
        int depth = 0;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const char c = inner[i];
            if (quoted) {
                current += c;
                if (c == '\\' && i + 1 < inner.size()) current += inner[++i];
                else if (c == '"') quoted = false;
                continue;
            }
            if (c == '"') quoted = true;
            if (c == '[') ++depth;
            if (c == ']') --depth;
            if (c == ',' && depth == 0) {
                parts.push_back(trimmed(current));
                current.clear();
                continue;
            }
            current += c;
        }
        // Nothing between the brackets gives an empty list, but after a comma the last part is
        // kept even when empty, so that [1,] is refused below.
        if (!trimmed(current).empty() || !parts.empty()) parts.push_back(trimmed(current));
        for (const std::string& part : parts)
            if (part.empty()) fail(line, "an empty element in a list");
        return parts;
    }

    std::string unquoted(const std::string& text, int line) const
    {
        if (text.size() < 2 || text.back() != '"') fail(line, "text after a closing quote");
        std::string result;
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            if (text[i] == '\\') {
                const char next = text[++i];
                // Only a quote and a backslash can be escaped; there is no \n.
                if (next != '"' && next != '\\') fail(line, std::string("unknown escape \\") + next);
                result += next;
            } else {
                result += text[i];
            }
        }
        return result;
    }

    static std::string trimmed(const std::string& text)
    {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        const std::size_t last = text.find_last_not_of(' ');
        return text.substr(first, last - first + 1);
    }

    static bool wholeNumber(const std::string& text, long long& out)
    {
        // Without this, empty text would pass, since the end pointer would equal the start.
        if (text.empty()) return false;
        errno = 0;
        char* end = nullptr;
        out = std::strtoll(text.c_str(), &end, 10);
        // All characters must be used up and the value must fit. A twenty-digit number that
        // overflows falls through to realNumber and becomes real, while +5 stays a word.
        return end == text.c_str() + text.size() && errno == 0 && text.find_first_of("+") != 0;
    }

    static bool realNumber(const std::string& text, double& out)
    {
        // strtod also accepts inf and nan, so the first character is checked to keep those as
        // words.
        if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.'))
            return false;
        errno = 0;
        char* end = nullptr;
        out = std::strtod(text.c_str(), &end);
        return end == text.c_str() + text.size() && errno == 0;
    }

    LayoutObject object(const Line& line, InterfaceLayout& layout) const
    {
        std::vector<std::string> parts = tokens(line);
        LayoutObject made;
        made.file = line.file;
        made.line = line.number;
        std::size_t at = 0;
        // The leading word content shifts class and id by one, so no class can be called content.
        if (!parts.empty() && parts[0] == "content") {
            made.isContent = true;
            ++at;
        }
        if (parts.size() < at + 2) fail(line.number, "an object needs a class and an id");
        made.className = parts[at];
        made.id = parts[at + 1];
        if (!isIdentifier(made.className)) fail(line.number, "'" + made.className + "' is no class name");
        if (!isIdentifier(made.id)) fail(line.number, "'" + made.id + "' is no id (letters, digits, _)");
        if (made.id == kLayoutOwner || made.id == kLayoutFirstResponder)
            fail(line.number, "'" + made.id + "' names an object outside the file");
        // Class and id must be set by now, because outlets and actions copy the id as they are
        // added to the layout.
        for (std::size_t i = at + 2; i < parts.size(); ++i) item(parts[i], made, line.number, layout);
        return made;
    }

    void item(const std::string& text, LayoutObject& object, int line, InterfaceLayout& layout) const
    {
        if (text[0] == '@') {
            const std::string reference = text.substr(1);
            const std::size_t dot = reference.find('.');
            // The named object is the source and this one the destination. On an object cutoff,
            // @panel.knob connects panel's outlet knob to it, and @panel alone uses the outlet
            // name cutoff.
            LayoutOutlet outlet{reference.substr(0, dot), dot == std::string::npos ? object.id : reference.substr(dot + 1),
                                object.id, line, mFile};
            if (!isIdentifier(outlet.source) || !isIdentifier(outlet.outlet))
                fail(line, "'" + text + "' is not @source or @source.outlet");
            layout.outlets.push_back(outlet);
        } else if (text[0] == '.') {
            const std::size_t arrow = text.find('>');
            // The reverse direction: this object owns the outlet. Without a > the destination is
            // empty and fails the test below.
            LayoutOutlet outlet{object.id, text.substr(1, arrow - 1),
                                arrow == std::string::npos ? "" : text.substr(arrow + 1), line, mFile};
            if (!isIdentifier(outlet.outlet) || !isIdentifier(outlet.destination))
                fail(line, "'" + text + "' is not .outlet>destination");
            layout.outlets.push_back(outlet);
        } else if (text[0] == '!') {
            const std::size_t arrow = text.find('>');
            // On an object cutoff, !panel sends cutoff: to panel, and !turn:>panel sends turn:
            // instead.
            LayoutAction action{object.id, arrow == std::string::npos ? object.id + ":" : text.substr(1, arrow - 1),
                                arrow == std::string::npos ? text.substr(1) : text.substr(arrow + 1), line, mFile};
            if (!isSelector(action.selector) || !isIdentifier(action.target))
                fail(line, "'" + text + "' is not !target or !selector>target");
            layout.actions.push_back(action);
        } else if (const std::size_t equals = text.find('='); equals != std::string::npos && equals > 0) {
            // Split at the first equals sign, so the value may contain more of them.
            const std::string key = text.substr(0, equals);
            if (!isIdentifier(key)) fail(line, "'" + key + "' is no setting name");
            if (key == "id" || key == "class" || key == "subviews" || key == "contentView")
                fail(line, "'" + key + "' is written by the layout itself");
            for (const Setting& setting : object.settings)
                if (setting.key == key) fail(line, "setting '" + key + "' given twice");
            object.settings.push_back({key, value(text.substr(equals + 1), line)});
        } else {
            fail(line, "'" + text + "' is no setting (key=value), outlet (@ or .) or action (!)");
        }
    }

    InterfaceLayout read(std::istream& in, const std::string& name)
    {
        InterfaceLayout layout;
        std::vector<Line> all;
        std::error_code ignored;
        // The outermost file joins the chain as well, so an include leading back to it is caught.
        mOpen.push_back(std::filesystem::weakly_canonical(name, ignored).string());
        lines(in, name, all);
        std::vector<LayoutObject*> open; // the chain of objects the next line may nest in
        for (const Line& line : all) {
            // Must come before the checks and object, whose messages and connections take their
            // file name from it.
            mFile = line.file;
            // open holds one object per level, so its size is the deepest level allowed: after an
            // object at level 1, the next line may be at 0, 1 or 2.
            if (line.level > static_cast<int>(open.size())) fail(line.number, "indented more than one level deeper");
            // Keeps only the ancestors of the new object. Adding to siblings may move its elements
            // in memory, but the pointers left here lead into the lists of higher levels, which do
            // not change.
            open.resize(static_cast<std::size_t>(line.level));
            LayoutObject made = object(line, layout);
            std::vector<LayoutObject>* siblings = open.empty() ? &layout.objects : &open.back()->children;
            if (made.isContent) {
                if (open.empty()) fail(line.number, "a content view needs a box or window above it");
                for (const LayoutObject& sibling : *siblings)
                    if (sibling.isContent) fail(line.number, "'" + open.back()->id + "' has a content view already");
            }
            siblings->push_back(std::move(made));
            open.push_back(&siblings->back());
        }
        check(layout);
        return layout;
    }

    void collect(const std::vector<LayoutObject>& objects, std::set<std::string>& ids) const
    {
        for (const LayoutObject& object : objects) {
            // Ids are unique across the whole tree, included files too. The message names the
            // later of the two in tree order.
            if (!ids.insert(object.id).second) fail(object.file, object.line, "id '" + object.id + "' is used twice");
            collect(object.children, ids);
        }
    }

    void check(const InterfaceLayout& layout) const
    {
        std::set<std::string> ids;
        collect(layout.objects, ids);
        auto known = [&](const std::string& id) { return id == kLayoutOwner || ids.count(id) > 0; };
        for (const LayoutOutlet& outlet : layout.outlets) {
            if (!known(outlet.source))
                fail(outlet.file, outlet.line, "outlet source '" + outlet.source + "' is not in the file");
            if (!known(outlet.destination))
                fail(outlet.file, outlet.line, "outlet destination '" + outlet.destination + "' is not in the file");
        }
        // An action may also go to the first responder, which the outlet checks above do not
        // accept.
        for (const LayoutAction& action : layout.actions)
            if (!known(action.target) && action.target != kLayoutFirstResponder)
                fail(action.file, action.line, "action target '" + action.target + "' is not in the file");
    }

private:
    std::vector<std::string>* mIncluded; // where the included files are listed, or null
    std::vector<std::string> mOpen;      // the files being read, outermost first
    mutable std::string mFile;           // of the line being read
};

} // namespace

InterfaceLayout ReadInterfaceLayout(std::istream& in, const std::string& name, std::vector<std::string>* included)
{
    // A new reader for each layout, since read leaves the outermost file in mOpen.
    Reader reader(included);
    return reader.read(in, name);
}

InterfaceLayout ReadInterfaceLayoutFile(const std::string& path, std::vector<std::string>* included)
{
    std::ifstream in(path);
    // Thrown directly, as there is no line to name yet.
    if (!in) throw LayoutError(path + ": cannot be read");
    // The path doubles as the name, so includes are looked up beside this file.
    return ReadInterfaceLayout(in, path, included);
}

} // namespace makenib
