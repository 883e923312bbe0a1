/*
 * Checks a CF value and turns it into XML text with the help of libplist. Check walks the value
 * and names the first problem it meets; Write does not repeat those tests, so callers need to run
 * Check first. Write has Build copy the value into a libplist tree, lets the library serialise
 * that tree and, if a negative zero was seen, patches the text. The walks use explicit stacks, so
 * deep nesting does not use up the thread's stack.
 */
#include "PropertyListXmlWriter.h"

#include "CFArray.h"
#include "CFData.h"
#include "CFDictionary.h"
#include "CFNumber.h"
#include "CFString.h"
#include "CLocaleScope.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace CFInternal {

namespace {

// Also refuses U+0000, which matters to Build: it passes strings on as C strings, and these would
// be cut at the first zero character.
bool XmlCanCarry(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                       (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000;
        if (!allowed)
            return false;
    }
    return true;
}

struct CheckItem {
    // Not owned; the value under check keeps its children alive during the walk.
    CFTypeRef value;
    // The number of containers around the value, 0 for the root.
    CFIndex depth;
};

// plist_t is a void pointer, which the default deleter of unique_ptr cannot free.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

// Builds the libplist tree of a checked value with an explicit stack.
plist_t Build(CFPropertyListRef root, bool& hasNegativeZero) {
    struct Pending {
        CFTypeRef value;
        plist_t parent;  // null for the root
        CFStringRef key; // for a dict parent
    };
    // Nodes join their parent as soon as they are made, before their own children exist, so
    // freeing the root on failure releases everything built so far.
    plist_t rootNode = nullptr;
    std::vector<Pending> work{{root, nullptr, nullptr}};
    // Containers are filled in order: children are pushed in reverse.
    while (!work.empty()) {
        // A copy, because the pushes below can move the vector's storage.
        Pending item = work.back();
        work.pop_back();
        plist_t node = nullptr;
        if (const __CFString* s = As<__CFString>(item.value)) {
            node = plist_new_string(s->Text().c_str());
        } else if (const __CFNumber* n = As<__CFNumber>(item.value)) {
            if (n->IsFloat()) {
                node = plist_new_real(n->Real());
                if (n->Real() == 0 && std::signbit(n->Real()))
                    hasNegativeZero = true;
            } else {
                node = plist_new_uint(static_cast<uint64_t>(n->Integer()));
            }
        } else if (const __CFBoolean* b = As<__CFBoolean>(item.value)) {
            node = plist_new_bool(b->Value() ? 1 : 0);
        } else if (const __CFData* d = As<__CFData>(item.value)) {
            node =
                plist_new_data(reinterpret_cast<const char*>(d->Bytes().data()), d->Bytes().size());
        } else if (const __CFArray* a = As<__CFArray>(item.value)) {
            node = plist_new_array();
            // For [a, b] this pushes b and then a, so a is taken and appended first, and
            // everything inside a is finished before b.
            for (auto it = a->Values().rbegin(); it != a->Values().rend(); ++it)
                work.push_back({*it, node, nullptr});
        } else if (const __CFDictionary* dict = As<__CFDictionary>(item.value)) {
            node = plist_new_dict();
            for (auto it = dict->Entries().rbegin(); it != dict->Entries().rend(); ++it)
                work.push_back({it->value, node, static_cast<CFStringRef>(it->key)});
        }
        if (!node) {
            if (rootNode)
                plist_free(rootNode);
            return nullptr;
        }
        if (!item.parent)
            rootNode = node;
        else if (item.key)
            plist_dict_set_item(item.parent, StringText(item.key).c_str(), node);
        else
            plist_array_append_item(item.parent, node);
    }
    return rootNode;
}

// Visits the reals of the tree in document order (the order libplist writes them).
void CollectRealSigns(plist_t root, std::vector<bool>& negativeZero) {
    std::vector<plist_t> work{root};
    while (!work.empty()) {
        plist_t node = work.back();
        work.pop_back();
        switch (plist_get_node_type(node)) {
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            // Adds an entry for every real, not just the negative zeros, since the patch step
            // finds its entry by counting <real> elements. The sign bit is needed because -0.0 ==
            // 0 is true.
            negativeZero.push_back(value == 0 && std::signbit(value));
            break;
        }
        case PLIST_ARRAY: {
            uint32_t count = plist_array_get_size(node);
            // Counts down from the size and uses i - 1, so the unsigned index does not wrap and an
            // empty array pushes nothing.
            for (uint32_t i = count; i > 0; --i)
                work.push_back(plist_array_get_item(node, i - 1));
            break;
        }
        case PLIST_DICT: {
            // The iterator only runs forward, so the children are gathered first and then pushed
            // in reverse.
            std::vector<plist_t> children;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            for (;;) {
                char* key = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, iterator, &key, &child);
                // The key is a copy that the caller must free, while the child still belongs to
                // the tree.
                std::free(key);
                if (!child)
                    break;
                children.push_back(child);
            }
            std::free(iterator);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                work.push_back(*it);
            break;
        }
        default:
            break;
        }
    }
}

// Rewrites the text of each negative-zero real as "-0.0".
std::string PatchNegativeZeros(std::string_view xml, const std::vector<bool>& negativeZero) {
    std::string out;
    out.reserve(xml.size() + 8);
    std::size_t index = 0, pos = 0;
    constexpr std::string_view kOpen = "<real>", kClose = "</real>";
    for (;;) {
        // A "<" within a string is escaped in the XML, so string content cannot be mistaken for
        // this tag.
        std::size_t open = xml.find(kOpen, pos);
        if (open == std::string_view::npos)
            break;
        std::size_t close = xml.find(kClose, open);
        if (close == std::string_view::npos)
            break;
        out.append(xml.substr(pos, open + kOpen.size() - pos));
        if (index < negativeZero.size() && negativeZero[index])
            out += "-0.0";
        else
            out.append(xml.substr(open + kOpen.size(), close - open - kOpen.size()));
        ++index;
        // Copying resumes at the closing tag, which goes out with the next stretch or the final
        // append.
        pos = close;
    }
    out.append(xml.substr(pos));
    return out;
}

} // namespace

std::string PropertyListXmlWriter::Check(CFPropertyListRef value, CFIndex maxDepth) {
    // Last in, first out: with several problems, the one reported need not be the first in
    // document order.
    std::vector<CheckItem> work{{value, 0}};
    while (!work.empty()) {
        CheckItem item = work.back();
        work.pop_back();
        if (!item.value)
            return "a null value";
        if (const __CFString* s = As<__CFString>(item.value)) {
            if (!XmlCanCarry(s->Text()))
                return "a string holds a character that XML cannot carry";
        } else if (const __CFNumber* n = As<__CFNumber>(item.value)) {
            if (n->IsFloat() && !std::isfinite(n->Real()))
                return "a real that is not finite";
        } else if (As<__CFBoolean>(item.value) || As<__CFData>(item.value)) {
        } else if (const __CFArray* a = As<__CFArray>(item.value)) {
            // With a limit of 1 the root array gives 0 + 1 and passes, and an array inside it
            // gives 2 and fails. The limit also ends the walk for a container that holds itself.
            if (item.depth + 1 > maxDepth)
                return "containers nested deeper than " + std::to_string(maxDepth);
            for (const void* child : a->Values())
                work.push_back({child, item.depth + 1});
        } else if (const __CFDictionary* d = As<__CFDictionary>(item.value)) {
            if (item.depth + 1 > maxDepth)
                return "containers nested deeper than " + std::to_string(maxDepth);
            for (const auto& entry : d->Entries()) {
                const __CFString* key = As<__CFString>(entry.key);
                if (!key)
                    return "a dictionary key that is not a string";
                if (!XmlCanCarry(key->Text()))
                    return "a key holds a character that XML cannot carry";
                work.push_back({entry.value, item.depth + 1});
            }
        } else {
            return "a value of a type that property lists do not hold";
        }
    }
    return {};
}

// On failure the result is false and xml is left untouched.
bool PropertyListXmlWriter::Write(CFPropertyListRef value, std::vector<UInt8>& xml) {
    bool hasNegativeZero = false;
    PlistHolder tree(Build(value, hasNegativeZero));
    if (!tree)
        return false;
    char* text = nullptr;
    uint32_t length = 0;
    {
        // The inner block restores the thread's locale as soon as the text is written.
        CLocaleScope cLocale;
        plist_to_xml(tree.get(), &text, &length);
    }
    if (!text)
        return false;
    // A view into libplist's buffer, so the buffer may be freed only after the bytes have been
    // copied to xml.
    std::string_view written(text, length);
    if (hasNegativeZero) {
        std::vector<bool> negativeZero;
        CollectRealSigns(tree.get(), negativeZero);
        std::string patched = PatchNegativeZeros(written, negativeZero);
        xml.assign(patched.begin(), patched.end());
    } else {
        xml.assign(written.begin(), written.end());
    }
    plist_to_xml_free(text);
    return true;
}

} // namespace CFInternal
