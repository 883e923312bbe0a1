// CFData: a byte buffer, immutable or mutable.
#pragma once

#include "CFObject.h"

#include <vector>

struct __CFData final : CFInternal::Object {
    static constexpr CFTypeID kTypeID = CFInternal::kTypeData;

    __CFData(std::vector<UInt8> bytes, bool isMutable)
        : Object(kTypeID), mBytes(std::move(bytes)), mMutable(isMutable) {}

    const std::vector<UInt8>& Bytes() const noexcept { return mBytes; }
    // Does not look at mMutable, so a caller must test IsMutable first, as CFDataAppendBytes does.
    std::vector<UInt8>& MutableBytes() noexcept { return mBytes; }
    bool IsMutable() const noexcept { return mMutable; }

    bool Equal(const Object& other) const override {
        // The cast is unchecked: other must already be known to be a __CFData. The mutable flag
        // plays no part, so a mutable and an immutable object with the same bytes are equal.
        return mBytes == static_cast<const __CFData&>(other).mBytes;
    }
    CFHashCode Hash() const override;
    std::string Describe() const override;

private:
    std::vector<UInt8> mBytes;
    bool mMutable;
};
