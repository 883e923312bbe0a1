// Feeds arbitrary bytes to the XML property-list reader. Whatever it accepts must be
// writable, and the written text must read back as an equal value and write again
// byte for byte the same.
#include <CoreFoundation/CFRef.h>
#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

CFRef<CFTypeRef> Read(CFDataRef data) {
    return CFRef<CFTypeRef>(
        CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr));
}

CFRef<CFDataRef> Write(CFTypeRef value) {
    return CFRef<CFDataRef>(
        CFPropertyListCreateData(nullptr, value, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "plist_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    CFRef<CFDataRef> input(CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size)));
    CFRef<CFTypeRef> value = Read(input.get());
    if (!value)
        return 0;
    CFRef<CFDataRef> written = Write(value.get());
    if (!written)
        Fail("a value the reader made cannot be written");
    CFRef<CFTypeRef> again = Read(written.get());
    if (!again)
        Fail("written text does not read back");
    if (!CFEqual(value.get(), again.get()))
        Fail("the value read back differs");
    CFRef<CFDataRef> rewritten = Write(again.get());
    if (!rewritten || CFDataGetLength(rewritten.get()) != CFDataGetLength(written.get()) ||
        std::memcmp(CFDataGetBytePtr(rewritten.get()), CFDataGetBytePtr(written.get()),
                    static_cast<std::size_t>(CFDataGetLength(written.get()))) != 0)
        Fail("writing the value again gives other text");
    return 0;
}
