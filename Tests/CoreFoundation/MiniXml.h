// A tiny XML tree reader for tests, independent of the library's own reader: elements,
// their text (entities decoded) and children. Used to compare written property lists
// with hand-written fixtures by structure: element names and nesting, leaf values
// (numbers compared by value, data by decoded bytes), dict key order ignored.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace MiniXml {

// Parses XML text into a tree of Node values and turns that tree into one canonical string, so two
// property lists can be compared with a plain string comparison. Reader moves a single position
// forward through the text and calls itself for nested elements. Canonical then walks the finished
// tree, using Trimmed and Base64Decoded to bring leaf values that are written differently into the
// same form.
struct Node {
    std::string name;
    std::string text;
    std::vector<Node> children;
};

// Keeps its own copy of the text. mPos is shared by the parsing methods and points at the next
// unread character, so a Reader is good for one call of Root.
class Reader {
public:
    explicit Reader(std::string text) : mText(std::move(text)) {}

    // The document's root element; throws std::runtime_error on anything unexpected.
    Node Root() {
        Skip();
        Node root = ElementAt();
        return root;
    }

private:
    void Skip() {
        for (;;) {
            while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos])))
                ++mPos;
            // The comment test has to come before the general "<!" test, or a > inside a comment
            // would end it early. The added 2, 3 and 1 step over the closing marks themselves.
            if (mText.compare(mPos, 2, "<?") == 0)
                mPos = mText.find("?>", mPos) + 2;
            else if (mText.compare(mPos, 4, "<!--") == 0)
                mPos = mText.find("-->", mPos) + 3;
            else if (mText.compare(mPos, 2, "<!") == 0)
                mPos = mText.find('>', mPos) + 1;
            else
                return;
        }
    }

    // Expects mPos on the opening < and leaves it just past the element's end, which is what lets
    // the caller continue from there.
    Node ElementAt() {
        if (mText[mPos] != '<')
            throw std::runtime_error("expected an element");
        std::size_t end = mText.find('>', mPos);
        // For <plist version="1.0"> the tag is everything between the brackets, and the name is
        // cut at the first blank, giving "plist". Attributes are dropped.
        std::string tag = mText.substr(mPos + 1, end - mPos - 1);
        mPos = end + 1;
        bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing)
            tag.pop_back();
        Node node;
        node.name = tag.substr(0, tag.find_first_of(" \t\n"));
        if (selfClosing)
            return node;
        for (;;) {
            std::size_t next = mText.find('<', mPos);
            // Text is gathered in pieces around children and comments, so 12<!-- x -->3 yields
            // "123".
            node.text += Decode(mText.substr(mPos, next - mPos));
            mPos = next;
            if (mText.compare(mPos, 2, "</") == 0) {
                mPos = mText.find('>', mPos) + 1;
                return node;
            }
            if (mText.compare(mPos, 4, "<!--") == 0) {
                mPos = mText.find("-->", mPos) + 3;
                continue;
            }
            // The nested call consumes the child's own end tag, so the next "</" seen in this loop
            // closes this node.
            node.children.push_back(ElementAt());
        }
    }

    static std::string Decode(const std::string& raw) {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            std::size_t semi = raw.find(';', i);
            std::string entity = raw.substr(i + 1, semi - i - 1);
            out += entity == "lt"     ? "<"
                   : entity == "gt"   ? ">"
                   : entity == "amp"  ? "&"
                   : entity == "quot" ? "\""
                                      : "'";
            // Moves to the semicolon, and the loop's increment then steps past it. In "&lt;a", i
            // goes from 0 to 3 and reading resumes at "a".
            i = semi;
        }
        return out;
    }

    std::string mText;
    std::size_t mPos = 0;
};

inline std::string Trimmed(const std::string& text) {
    std::size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
    // Text made only of blanks has no first position to cut from and gives an empty string.
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

inline std::string Base64Decoded(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned accumulator = 0;
    int bits = 0;
    for (char c : text) {
        std::size_t v = alphabet.find(c);
        // Line breaks, indentation and = padding are not in the alphabet and are skipped.
        if (v == std::string::npos)
            continue;
        accumulator = (accumulator << 6) | static_cast<unsigned>(v);
        bits += 6;
        // Each character adds 6 bits, and a byte leaves once 8 are waiting. For "TWE=", T and W
        // give 12 bits, so "M" is output and 4 remain; E makes 10, so "a" is output and the last 2
        // are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    return out;
}

// A canonical text of a property-list element tree.
inline std::string Canonical(const Node& node) {
    if (node.name == "plist")
        return "plist(" + (node.children.empty() ? "" : Canonical(node.children[0])) + ")";
    if (node.name == "dict") {
        std::vector<std::string> entries;
        // Children alternate between key and value, so each step takes a pair.
        for (std::size_t i = 0; i + 1 < node.children.size(); i += 2)
            entries.push_back("key(" + node.children[i].text +
                              ")=" + Canonical(node.children[i + 1]));
        // Sorting the finished entries makes the order of keys in the file irrelevant.
        std::sort(entries.begin(), entries.end());
        std::string out = "dict{";
        for (const auto& e : entries)
            out += e + ";";
        return out + "}";
    }
    if (node.name == "array") {
        std::string out = "array[";
        for (const auto& child : node.children)
            out += Canonical(child) + ",";
        return out + "]";
    }
    if (node.name == "real") {
        char text[64];
        // %a prints the exact binary value, so "1.5" and "1.50" match, while doubles that differ
        // in the last bit do not.
        std::snprintf(text, sizeof text, "%a", std::strtod(Trimmed(node.text).c_str(), nullptr));
        return std::string("real(") + text + ")";
    }
    if (node.name == "integer")
        return "integer(" + std::to_string(std::strtoll(node.text.c_str(), nullptr, 10)) + ")";
    if (node.name == "data") {
        std::string out = "data(";
        // The unsigned type makes bytes above 127 print as 128 to 255 and not as negative numbers.
        for (unsigned char c : Base64Decoded(node.text))
            out += std::to_string(c) + " ";
        return out + ")";
    }
    if (node.name == "true" || node.name == "false")
        return node.name;
    // Other leaves, such as strings, keep their text untrimmed, so blanks in them count.
    return node.name + "(" + node.text + ")";
}

} // namespace MiniXml
