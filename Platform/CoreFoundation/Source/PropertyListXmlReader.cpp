/*
 * Turns property list text into CF objects through a cursor, a stack of open frames and one stored
 * error. Run checks the characters of the whole text first, then loops over tags: a start tag goes
 * to Element, which either pushes a frame for a container or builds a leaf, and an end tag goes to
 * CloseContainer. Both hand finished values to Place, which stores them in the frame on top of the
 * stack. A step that returns false has already recorded its message through Fail, and the loop
 * then stops.
 */
#include "PropertyListXmlReader.h"

#include "CFArray.h"
#include "CFData.h"
#include "CFDictionary.h"
#include "CFNumber.h"
#include "CFString.h"
#include "CLocaleScope.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace CFInternal {

namespace {

// Characters XML 1.0 can carry (U+0000, most C0 controls, U+FFFE and U+FFFF cannot).
bool IsXmlChar(char32_t cp) {
    // The gap between U+D7FF and U+E000 is the surrogate range, so a reference such as &#xD800; is
    // refused too.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Works on bytes, not code points: any byte of a multi-byte UTF-8 character counts as a name
// character, which keeps such characters whole in names and error messages.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Trims the text and drops one leading "+"; false for an empty number or a sign
// that "+" may not precede.
bool StripPlusSign(std::string_view& text) {
    // from_chars takes a leading "-" but not a "+", hence this step. "+5" becomes "5" and "-5"
    // stays as it is, while "+-5", "++5" and a lone "+" are refused.
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    return !text.empty() && text.front() != '+';
}

std::optional<SInt64> ParseInteger(std::string_view text) {
    if (!StripPlusSign(text))
        return std::nullopt;
    SInt64 value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Both tests are needed: the error code catches overflow and text with no digits, and the end
    // pointer catches trailing characters, as in "12a", where parsing stops after 12 without an
    // error.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text) {
    if (!StripPlusSign(text))
        return std::nullopt;
    double value = 0;
    auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Checked before the range error, because from_chars also sets the pointer to the end of the
    // number when the value is out of range. "1e400x" is therefore refused here.
    if (result.ptr != text.data() + text.size())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Too small is zero or a subnormal; too large is refused below as infinite.
        CLocaleScope cLocale;
        // strtod needs a terminated string, which a view does not promise. "1e-400" becomes 0 and
        // is kept; "1e400" becomes infinity and fails the finite test.
        std::string copy(text);
        value = std::strtod(copy.c_str(), nullptr);
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    // Also turns away "inf" and "nan", which from_chars accepts as numbers.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Decodes base64 with whitespace anywhere and optional padding; nothing on a bad
// character, padding in the middle or a dangling single character.
std::optional<std::vector<UInt8>> DecodeBase64(std::string_view text) {
    std::vector<UInt8> out;
    out.reserve(text.size() * 3 / 4);
    // Holds the bits not yet written out. At most 4 are left over when a symbol arrives, so it
    // stays within 12 bits and cannot overflow however long the input is.
    UInt32 accumulator = 0;
    int bits = 0;
    std::size_t symbols = 0, padding = 0;
    for (char c : text) {
        if (IsSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0)
            return std::nullopt;
        int value = Base64Value(c);
        if (value < 0)
            return std::nullopt;
        ++symbols;
        accumulator = (accumulator << 6) | static_cast<UInt32>(value);
        bits += 6;
        // For "TWE=" the values are 19, 22 and 4. After two symbols 12 bits are held: the top 8
        // give 77 ("M") and 4 remain. The third makes 10 bits, giving 97 ("a") with 2 left, which
        // are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<UInt8>(accumulator >> bits));
            accumulator &= (1u << bits) - 1;
        }
    }
    // One symbol beyond a group of four carries only 6 bits, too few for a byte. Padding may be
    // left out, but if present it must complete the group: "TQ" and "TQ==" pass, "TQ=" does not.
    if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0))
        return std::nullopt;
    return out;
}

class Parser {
public:
    Parser(std::string_view xml, CFOptionFlags mutability, CFIndex maxDepth)
        : mText(xml), mMutability(mutability), mMaxDepth(maxDepth) {}

    // Meant to be called once per Parser, since position, stack, root and error are not reset.
    PropertyListXmlReader::Result Run();

private:
    enum class Kind { Document, Plist, Array, Dict };
    // One open level of the document. Only array and dict frames own a container; a value in a
    // Document or Plist frame goes to mRoot instead.
    struct Frame {
        Kind kind;
        CFRef<CFTypeRef> container; // the array or dictionary being filled
        CFRef<CFStringRef> key;     // a dict's key waiting for its value
        int values = 0;             // values seen in a document or plist frame
    };

    bool Fail(std::string message);
    bool AtEnd() const { return mPos >= mText.size(); }
    // The position may equal the text's size, where this is false for a non-empty string, but must
    // not pass it, or substr throws.
    bool LookingAt(std::string_view s) const { return mText.substr(mPos).starts_with(s); }
    bool SkipPast(std::string_view terminator);
    void SkipSpace();
    bool SkipMisc(bool allowDoctype);
    bool ReadName(std::string& name);
    bool ReadStartTag(std::string& name, bool& selfClosing);
    bool ReadEndTag(std::string_view name);
    bool ReadText(std::string_view element, bool markupAllowed, std::string& out);
    bool ReadReference(std::string& out);
    bool Element(const std::string& name, bool selfClosing);
    bool Place(CFRef<CFTypeRef> value);
    bool CloseContainer();

    // A view, so the caller's text has to outlive the parser.
    std::string_view mText;
    std::size_t mPos = 0;
    CFOptionFlags mMutability;
    CFIndex mMaxDepth;
    // Open arrays and dicts only; the Document and Plist frames are not counted.
    CFIndex mDepth = 0;
    std::vector<Frame> mStack;
    CFRef<CFTypeRef> mRoot;
    std::string mError;
};

bool Parser::Fail(std::string message) {
    // Only the first failure is kept, as it is closest to the cause. The line is counted from the
    // newlines before the current position, so a caller must set mPos to the faulty spot before
    // calling. The result is false so that callers can return it directly.
    if (mError.empty()) {
        std::size_t line = 1;
        for (std::size_t i = 0; i < mPos && i < mText.size(); ++i)
            line += mText[i] == '\n';
        mError = "line " + std::to_string(line) + ": " + message;
    }
    return false;
}

bool Parser::SkipPast(std::string_view terminator) {
    std::size_t found = mText.find(terminator, mPos);
    if (found == std::string_view::npos)
        return Fail("unterminated markup");
    mPos = found + terminator.size();
    return true;
}

void Parser::SkipSpace() {
    while (!AtEnd() && IsSpace(mText[mPos]))
        ++mPos;
}

// Whitespace, comments and processing instructions (and the document type declaration
// in the prolog, without an internal subset).
bool Parser::SkipMisc(bool allowDoctype) {
    for (;;) {
        SkipSpace();
        if (LookingAt("<!--")) {
            // Stepping over the opening first keeps its dashes from serving as the end: "<!-->" is
            // still an open comment.
            mPos += 4;
            if (!SkipPast("-->"))
                return false;
        } else if (LookingAt("<?")) {
            mPos += 2;
            if (!SkipPast("?>"))
                return false;
        } else if (allowDoctype && LookingAt("<!DOCTYPE")) {
            mPos += 9;
            // Holds the quote character while inside a quoted identifier, where ">" and "[" are
            // plain text and must not end or refuse the declaration.
            char quote = 0;
            for (;; ++mPos) {
                if (AtEnd())
                    return Fail("unterminated document type declaration");
                char c = mText[mPos];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    return Fail("document type declarations with an internal subset are not read");
                } else if (c == '>') {
                    ++mPos;
                    break;
                }
            }
        } else {
            return true;
        }
    }
}

bool Parser::ReadName(std::string& name) {
    std::size_t start = mPos;
    if (AtEnd() || !IsNameStart(mText[mPos]))
        return Fail("expected an element name");
    while (!AtEnd() && IsNameChar(mText[mPos]))
        ++mPos;
    name.assign(mText.substr(start, mPos - start));
    return true;
}

// Expects the position on "<". Attributes are checked for form and then dropped, so a plist's
// version, for example, has no effect on the result.
bool Parser::ReadStartTag(std::string& name, bool& selfClosing) {
    ++mPos; // '<'
    if (!ReadName(name))
        return false;
    for (;;) {
        // Remembered before the spaces are skipped, because an attribute must be set apart from
        // what precedes it: <a b="1"c="2"> is refused, while <a b="1"> and <a > are fine.
        bool spaced = !AtEnd() && IsSpace(mText[mPos]);
        SkipSpace();
        if (AtEnd())
            return Fail("unterminated tag <" + name + ">");
        if (LookingAt("/>")) {
            mPos += 2;
            selfClosing = true;
            return true;
        }
        if (mText[mPos] == '>') {
            ++mPos;
            selfClosing = false;
            return true;
        }
        if (!spaced)
            return Fail("malformed tag <" + name + ">");
        std::string attribute;
        if (!ReadName(attribute))
            return false;
        SkipSpace();
        if (AtEnd() || mText[mPos] != '=')
            return Fail("attribute without a value in <" + name + ">");
        ++mPos;
        SkipSpace();
        if (AtEnd() || (mText[mPos] != '"' && mText[mPos] != '\''))
            return Fail("unquoted attribute value");
        char quote = mText[mPos++];
        std::size_t end = mText.find(quote, mPos);
        if (end == std::string_view::npos)
            return Fail("unterminated attribute value");
        if (mText.substr(mPos, end - mPos).find('<') != std::string_view::npos)
            return Fail("'<' in an attribute value");
        mPos = end + 1;
    }
}

bool Parser::ReadEndTag(std::string_view name) {
    if (!LookingAt("</"))
        return Fail("expected </" + std::string(name) + ">");
    mPos += 2;
    std::string found;
    if (!ReadName(found))
        return false;
    // Comparing with the name the caller has open is what enforces nesting; <array></dict> fails
    // here.
    if (found != name)
        return Fail("</" + found + "> closes <" + std::string(name) + ">");
    SkipSpace();
    if (AtEnd() || mText[mPos] != '>')
        return Fail("malformed end tag </" + found + ">");
    ++mPos;
    return true;
}

bool Parser::ReadReference(std::string& out) {
    std::size_t semicolon = mText.find(';', mPos);
    // Expects the position on "&". The limit leaves at most 11 characters before the semicolon,
    // enough for "#x10FFFF", and keeps a stray "&" from taking in a long run of text up to some
    // distant semicolon.
    if (semicolon == std::string_view::npos || semicolon - mPos > 12)
        return Fail("malformed character reference");
    std::string_view name = mText.substr(mPos + 1, semicolon - mPos - 1);
    mPos = semicolon + 1;
    if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "amp")
        out += '&';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        std::string_view digits = name.substr(hex ? 2 : 1);
        // Unsigned, so from_chars refuses a minus sign, and a number beyond 32 bits is reported as
        // an error rather than wrapping. "&#x41;" leaves the digits "41", read in base 16 as 65,
        // the letter A.
        UInt32 value = 0;
        auto result =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        // The check made on the whole text saw only the spelling of the reference, so the
        // character it stands for has to be tested here.
        if (digits.empty() || result.ec != std::errc() ||
            result.ptr != digits.data() + digits.size() || !IsXmlChar(value))
            return Fail("character reference to an invalid character");
        AppendUtf8(out, value);
    } else {
        return Fail("unknown entity &" + std::string(name) + ";");
    }
    return true;
}

// Character data up to the end tag of element; references and CDATA sections only where
// markup is allowed (strings and keys).
bool Parser::ReadText(std::string_view element, bool markupAllowed, std::string& out) {
    for (;;) {
        if (AtEnd())
            return Fail("unterminated <" + std::string(element) + ">");
        char c = mText[mPos];
        // The end tag is consumed here too, so on success the caller's element is complete. Other
        // markup is refused, comments included, even within a string.
        if (c == '<') {
            if (LookingAt("</"))
                return ReadEndTag(element);
            if (markupAllowed && LookingAt("<![CDATA[")) {
                mPos += 9;
                std::size_t end = mText.find("]]>", mPos);
                if (end == std::string_view::npos)
                    return Fail("unterminated CDATA section");
                // Copied as it stands: "&amp;" inside a CDATA section remains five characters.
                out.append(mText.substr(mPos, end - mPos));
                mPos = end + 3;
                continue;
            }
            return Fail("markup inside <" + std::string(element) + ">");
        }
        if (c == '&') {
            if (!markupAllowed)
                return Fail("reference inside <" + std::string(element) + ">");
            if (!ReadReference(out))
                return false;
            continue;
        }
        std::size_t start = mPos;
        while (!AtEnd() && mText[mPos] != '<' && mText[mPos] != '&')
            ++mPos;
        out.append(mText.substr(start, mPos - start));
    }
}

// Needs a frame on the stack. The container takes its own reference through the CF callbacks, and
// the one passed in is released on return.
bool Parser::Place(CFRef<CFTypeRef> value) {
    Frame& frame = mStack.back();
    switch (frame.kind) {
    case Kind::Document:
    case Kind::Plist:
        mRoot = std::move(value);
        ++frame.values;
        return true;
    case Kind::Array:
        // The cast is valid because Element created the container as mutable, and it is not frozen
        // until it closes.
        CFArrayAppendValue(
            const_cast<CFMutableArrayRef>(static_cast<CFArrayRef>(frame.container.get())),
            value.get());
        return true;
    case Kind::Dict:
        // A repeated key replaces the value stored earlier, so the last one in the text wins.
        CFDictionarySetValue(
            const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(frame.container.get())),
            frame.key.get(), value.get());
        // Clearing the key marks the pair as complete; Element then demands a new key, and
        // CloseContainer does not report one left over.
        frame.key.Reset();
        return true;
    }
    return false;
}

bool Parser::CloseContainer() {
    // The frame is moved out and popped before Place runs, so that Place sees the parent on top of
    // the stack and not the container itself.
    Frame frame = std::move(mStack.back());
    mStack.pop_back();
    --mDepth;
    if (frame.kind == Kind::Dict && frame.key)
        return Fail("<key> without a value");
    // Freezing has to wait until the container is full. Inner containers close before outer ones,
    // so the parent can still take this one.
    if (mMutability == kCFPropertyListImmutable) {
        if (frame.kind == Kind::Array)
            AsMutable<__CFArray>(frame.container.get())->SetMutable(false);
        else
            AsMutable<__CFDictionary>(frame.container.get())->SetMutable(false);
    }
    return Place(std::move(frame.container));
}

bool Parser::Element(const std::string& name, bool selfClosing) {
    // This reference dies when a frame is pushed further down, so it must not be used after that
    // point.
    Frame& frame = mStack.back();
    if ((frame.kind == Kind::Document || frame.kind == Kind::Plist) && frame.values > 0)
        return Fail("more than one value at the top level");
    if (name == "key") {
        if (frame.kind != Kind::Dict)
            return Fail("<key> outside a dict");
        if (frame.key)
            return Fail("two <key> elements in a row");
        std::string text;
        if (!selfClosing && !ReadText(name, true, text))
            return false;
        // Keys are created immutable whatever mutability was asked for.
        frame.key.Reset(__CFString::Create(std::move(text)));
        return true;
    }
    if (frame.kind == Kind::Dict && !frame.key)
        return Fail("dict value without a <key>");

    const bool mutableLeaves = mMutability == kCFPropertyListMutableContainersAndLeaves;
    if (name == "array" || name == "dict") {
        const bool isArray = name == "array";
        CFRef<CFTypeRef> container(
            isArray
                ? static_cast<CFTypeRef>(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks))
                : static_cast<CFTypeRef>(
                      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                &kCFTypeDictionaryValueCallBacks)));
        // With a limit of 1 a top-level array is accepted and an array inside it is refused.
        if (++mDepth > mMaxDepth)
            return Fail("containers nested deeper than " + std::to_string(mMaxDepth));
        mStack.push_back(Frame{isArray ? Kind::Array : Kind::Dict, std::move(container), {}, 0});
        // An empty <array/> takes the same path as one with an end tag, so it counts towards the
        // depth and is frozen alike.
        if (selfClosing)
            return CloseContainer();
        return true;
    }
    if (name == "string") {
        std::string text;
        if (!selfClosing && !ReadText(name, true, text))
            return false;
        return Place(CFRef<CFTypeRef>(mutableLeaves ? __CFString::CreateMutable(std::move(text))
                                                    : __CFString::Create(std::move(text))));
    }
    if (name == "integer" || name == "real") {
        std::string text;
        // A self-closed number leaves the text empty, which the parse functions below refuse.
        if (!selfClosing && !ReadText(name, false, text))
            return false;
        if (name == "integer") {
            auto value = ParseInteger(text);
            if (!value)
                return Fail("<integer> \"" + text.substr(0, 40) + "\" is not a 64-bit integer");
            return Place(CFRef<CFTypeRef>(new __CFNumber(*value)));
        }
        auto value = ParseReal(text);
        if (!value)
            return Fail("<real> \"" + text.substr(0, 40) + "\" is not a finite number");
        return Place(CFRef<CFTypeRef>(new __CFNumber(*value, kCFNumberFloat64Type)));
    }
    if (name == "true" || name == "false") {
        if (!selfClosing) {
            SkipSpace();
            if (!ReadEndTag(name))
                return false;
        }
        // The two booleans are shared constants, so a reference is added here, unlike the newly
        // made objects, whose first reference is taken over.
        return Place(CFRef<CFTypeRef>::Retain(name == "true" ? kCFBooleanTrue : kCFBooleanFalse));
    }
    if (name == "data") {
        std::string text;
        if (!selfClosing && !ReadText(name, false, text))
            return false;
        // An empty element decodes to zero bytes and is a valid value.
        auto bytes = DecodeBase64(text);
        if (!bytes)
            return Fail("<data> is not base64");
        return Place(CFRef<CFTypeRef>(new __CFData(std::move(*bytes), mutableLeaves)));
    }
    if (name == "date")
        return Fail("<date> values are not supported");
    if (name == "plist")
        return Fail("<plist> inside a property list");
    return Fail("unknown element <" + name.substr(0, 40) + ">");
}

PropertyListXmlReader::Result Parser::Run() {
    // The whole text is checked first: valid UTF-8 and only characters XML can carry.
    if (!IsValidUtf8(mText)) {
        Fail("the text is not UTF-8");
        return {{}, mError};
    }
    for (std::size_t i = 0; i < mText.size();) {
        const auto byte = static_cast<unsigned char>(mText[i]);
        if (byte >= 0x20 && byte < 0x80) { // most of any list: plain ASCII
            ++i;
            continue;
        }
        // NextCodePoint moves the index past the character, so its start is saved for the line
        // number in the message.
        std::size_t at = i;
        if (!IsXmlChar(NextCodePoint(mText, i))) {
            mPos = at;
            Fail("a character that XML does not allow");
            return {{}, mError};
        }
    }
    // A byte order mark is accepted only at the very start.
    if (LookingAt("\xEF\xBB\xBF"))
        mPos += 3;
    bool ok = SkipMisc(true);
    if (ok && (AtEnd() || mText[mPos] != '<'))
        ok = Fail(AtEnd() ? "no property list" : "text before the property list");
    if (ok) {
        std::string name;
        bool selfClosing = false;
        ok = ReadStartTag(name, selfClosing);
        if (ok && name == "plist") {
            if (selfClosing)
                ok = Fail("empty <plist>");
            else
                mStack.push_back(Frame{Kind::Plist, {}, {}, 0});
        } else if (ok) {
            // Without a <plist> wrapper the first element is itself the value. This frame has no
            // end tag, so the loop below stops once the frame has received its value.
            mStack.push_back(Frame{Kind::Document, {}, {}, 0});
            ok = Element(name, selfClosing);
        }
    }
    while (ok) {
        // Fetched anew in each round, because the previous one may have pushed or popped frames.
        Frame& frame = mStack.back();
        if (frame.kind == Kind::Document && frame.values > 0)
            break;
        ok = SkipMisc(false);
        if (!ok)
            break;
        if (AtEnd()) {
            ok = Fail("the property list ends early");
            break;
        }
        if (mText[mPos] != '<') {
            ok = Fail("text outside an element");
            break;
        }
        if (LookingAt("</")) {
            if (frame.kind == Kind::Plist) {
                if (frame.values == 0)
                    ok = Fail("empty <plist>");
                else
                    ok = ReadEndTag("plist");
                break;
            }
            // Only an array or dict can be on top here: a Document frame without a value has an
            // open container above it. The end tag must match before the container is closed.
            ok = ReadEndTag(frame.kind == Kind::Array ? "array" : "dict") && CloseContainer();
            continue;
        }
        // Comments have been skipped by now, so this is a CDATA section or a declaration out of
        // place.
        if (LookingAt("<!")) {
            ok = Fail("unexpected markup");
            break;
        }
        std::string name;
        bool selfClosing = false;
        ok = ReadStartTag(name, selfClosing) && Element(name, selfClosing);
    }
    // Comments, processing instructions and whitespace may follow the value; anything else fails
    // the whole read, although the root is already built.
    if (ok)
        ok = SkipMisc(false);
    if (ok && !AtEnd())
        ok = Fail("content after the property list");
    if (!ok || !mRoot) {
        if (mError.empty())
            Fail("no value");
        // Releases containers that were only partly filled.
        mStack.clear();
        return {{}, mError};
    }
    return {std::move(mRoot), {}};
}

} // namespace

PropertyListXmlReader::Result
PropertyListXmlReader::Read(std::string_view xml, CFOptionFlags mutability, CFIndex maxDepth) {
    return Parser(xml, mutability, maxDepth).Run();
}

} // namespace CFInternal
