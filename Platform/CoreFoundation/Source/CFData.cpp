/*
 * Turns raw bytes into reference-counted data objects and gives C functions to read and extend
 * them. The functions first cast the reference with As or AsMutable, and a null result ends the
 * call with zero, null or no change. Appending also requires the mutable flag that
 * CFDataCreateMutable sets and CFDataCreate leaves off.
 */
#include "CFData.h"

#include <string_view>

using namespace CFInternal;

CFHashCode __CFData::Hash() const {
    std::string_view bytes(reinterpret_cast<const char*>(mBytes.data()), mBytes.size());
    return std::hash<std::string_view>{}(bytes);
}

std::string __CFData::Describe() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "<";
    for (UInt8 byte : mBytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text + ">";
}

CFTypeID CFDataGetTypeID() {
    return kTypeData;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    // A null pointer is accepted only with length 0, which makes an empty object.
    if (length < 0 || (!bytes && length > 0))
        return nullptr;
    return new __CFData(std::vector<UInt8>(bytes, bytes + length), false);
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex capacity) {
    auto* data = new __CFData({}, true);
    // The capacity is only a hint: outside 1 to 2^30 - 1 it is ignored, and the data can grow past
    // it.
    if (capacity > 0 && capacity < (CFIndex{1} << 30))
        data->MutableBytes().reserve(static_cast<std::size_t>(capacity));
    return data;
}

CFIndex CFDataGetLength(CFDataRef data) {
    const __CFData* d = As<__CFData>(data);
    return d ? static_cast<CFIndex>(d->Bytes().size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef data) {
    static const UInt8 empty = 0;
    const __CFData* d = As<__CFData>(data);
    if (!d)
        return nullptr;
    // An empty vector may have a null data pointer, so the static byte keeps null for references
    // that fail the cast.
    return d->Bytes().empty() ? &empty : d->Bytes().data();
}

void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length) {
    __CFData* d = AsMutable<__CFData>(data);
    if (!d || !d->IsMutable() || !bytes || length <= 0)
        return;
    std::vector<UInt8> piece(bytes, bytes + length); // bytes may point into the data itself
    d->MutableBytes().insert(d->MutableBytes().end(), piece.begin(), piece.end());
}
