/*
 * Checks, writes and reads property lists, in the XML format only. Writing runs the value through
 * PropertyListXmlWriter::Check before Write, so that a refusal can say what is wrong; reading
 * filters by type, size and format before PropertyListXmlReader sees the text. Both directions
 * clear the caller's error first and report a failure as null plus an error, and both pass the
 * same depth limit to their helper.
 */
#include "CFData.h"
#include "CFError.h"
#include "PropertyListXmlReader.h"
#include "PropertyListXmlWriter.h"

using namespace CFInternal;

Boolean CFPropertyListIsValid(CFPropertyListRef plist, CFPropertyListFormat format) {
    if (!plist || format != kCFPropertyListXMLFormat_v1_0)
        return false;
    // Check describes the first problem as text, so an empty string means valid.
    return PropertyListXmlWriter::Check(plist, kCFPropertyListMaxDepth).empty();
}

CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef propertyList,
                                   CFPropertyListFormat format, CFOptionFlags, CFErrorRef* error) {
    // Cleared up front so that a success does not leave an old error behind.
    if (error)
        *error = nullptr;
    if (format != kCFPropertyListXMLFormat_v1_0) {
        __CFError::Report(error, kCFErrorDomainCocoa, kCFPropertyListWriteStreamError,
                          "Property lists are written in the XML format only.");
        return nullptr;
    }
    // Null is caught here, before Check is called with it.
    std::string problem = propertyList
                              ? PropertyListXmlWriter::Check(propertyList, kCFPropertyListMaxDepth)
                              : std::string("a null value");
    if (!problem.empty()) {
        __CFError::Report(error, kCFErrorDomainCocoa, kCFPropertyListWriteStreamError,
                          "The value is not a property list: " + problem + ".");
        return nullptr;
    }
    std::vector<UInt8> xml;
    if (!PropertyListXmlWriter::Write(propertyList, xml)) {
        __CFError::Report(error, kCFErrorDomainCocoa, kCFPropertyListWriteStreamError,
                          "The property list could not be written.");
        return nullptr;
    }
    return new __CFData(std::move(xml), false);
}

CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data,
                                               CFOptionFlags options, CFPropertyListFormat* format,
                                               CFErrorRef* error) {
    if (error)
        *error = nullptr;
    const __CFData* d = As<__CFData>(data);
    if (!d) {
        __CFError::Report(error, kCFErrorDomainCocoa, kCFPropertyListReadCorruptError,
                          "No data to read.");
        return nullptr;
    }
    const auto& bytes = d->Bytes();
    // Tested before any parsing; a list of exactly the maximum size is still accepted.
    if (static_cast<CFIndex>(bytes.size()) > kCFPropertyListMaxBytes) {
        __CFError::Report(error, kCFErrorDomainCocoa, kCFPropertyListReadCorruptError,
                          "The property list is larger than " +
                              std::to_string(kCFPropertyListMaxBytes) + " bytes.");
        return nullptr;
    }
    // The view does not copy the bytes, so data must stay alive until Read returns.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("bplist")) {
        __CFError::Report(error, kCFErrorDomainCocoa, kCFPropertyListReadUnknownVersionError,
                          "Binary property lists are not read; only XML.");
        return nullptr;
    }
    auto result = PropertyListXmlReader::Read(text, options, kCFPropertyListMaxDepth);
    if (!result.value) {
        __CFError::Report(error, kCFErrorDomainCocoa, kCFPropertyListReadCorruptError,
                          "The property list is damaged: " + result.error + ".");
        return nullptr;
    }
    // Filled in only on success; after a failure the caller's variable is unchanged.
    if (format)
        *format = kCFPropertyListXMLFormat_v1_0;
    // Passes the reader's reference to the caller, who must release it.
    return result.value.Detach();
}
