/*
 * Collects a component's parameter texts twice, once under the current locale and once with a
 * comma-decimal locale set for the whole process, and compares the two lists entry by entry.
 * DisplayStrings walks parameters and values in a fixed order, so equal indices stand for the same
 * question. SameUnderCommaLocale opens one instance for both passes and has to restore the
 * process-wide locale before it compares and returns, since whatever runs next in the process
 * would inherit it.
 */
#include "ValidateLocaleChecks.h"

#include <CoreFoundation/CFRef.h>

#include <charconv>
#include <clocale>
#include <locale>
#include <vector>

namespace tkhost {

namespace {

constexpr UInt32 kParameterCount = 298;
constexpr const char* kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                         "de_DE"};

// The display string of every parameter at its current value, its minimum, its
// middle and its maximum.
std::vector<std::string> DisplayStrings(Host::AudioUnitInstance& instance) {
    // Ids run from 0 to 297 and a refusal is stored as text too, so a pass gives 298 * 4 = 1192
    // strings.
    std::vector<std::string> strings;
    for (AudioUnitParameterID id = 0; id < kParameterCount; ++id) {
        AudioUnitParameterInfo info{};
        instance.GetParameterInfo(id, &info);
        CFRef<CFStringRef> nameString;
        // With this flag the caller owns the name, which is held here just to be released.
        if (info.cfNameString && (info.flags & kAudioUnitParameterFlag_CFNameRelease))
            nameString.Reset(info.cfNameString);
        AudioUnitParameterValue current = 0;
        instance.GetParameter(id, &current);
        // The point 37% up the range is likely to need decimals, where a comma would show: 0 to 10
        // gives 3.7.
        for (AudioUnitParameterValue value :
             {current, info.minValue, info.minValue + (info.maxValue - info.minValue) * 0.37f,
              info.maxValue}) {
            AudioUnitParameterStringFromValue request{id, &value, nullptr};
            UInt32 size = sizeof request;
            std::string text = "<refused>";
            if (instance.GetProperty(kAudioUnitProperty_ParameterStringFromValue,
                                     kAudioUnitScope_Global, 0, &request, &size) == noErr) {
                CFRef<CFStringRef> string(request.outString);
                text = CFText(string.get());
            }
            // The key is written without the locale: only the component's text may differ.
            char key[48];
            char* end = std::to_chars(key, key + sizeof key, id).ptr;
            *end++ = '=';
            end = std::to_chars(end, key + sizeof key, value).ptr;
            strings.push_back(std::string(key, end) + ": " + text);
        }
    }
    return strings;
}

CheckOutcome SameUnderCommaLocale(ValidateContext& context) {
    std::unique_ptr<Host::AudioUnitInstance> instance = context.host.Open();
    const std::vector<std::string> plain = DisplayStrings(*instance);

    // Copied at once, because a later setlocale may overwrite the text behind the returned
    // pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    for (const char* name : kCommaLocales)
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    if (!chosen)
        return CheckOutcome::Fail(
            "a comma-decimal locale (de_DE.UTF-8 or fr_FR.UTF-8) expected to be installed");
    std::locale previous;
    // Covers text formatted through C++ streams. If the constructor throws, previous is still a
    // copy of the global locale, so restoring it changes nothing.
    try {
        previous = std::locale::global(std::locale(chosen));
    } catch (const std::exception&) {
    }
    const std::vector<std::string> comma = DisplayStrings(*instance);
    // The C locale is restored last, as installing a named C++ locale sets the C one too.
    std::locale::global(previous);
    std::setlocale(LC_ALL, saved.c_str());

    for (std::size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != comma[i])
            return CheckOutcome::Fail(std::string("the same display strings under ") + chosen +
                                      " expected; " + plain[i] + " became '" +
                                      comma[i].substr(comma[i].find(": ") + 2) + "'");
    return CheckOutcome::Pass(std::to_string(plain.size()) + " strings under " + chosen);
}

} // namespace

void ValidateLocaleChecks::Run(ValidateContext& context) {
    context.report.Run("locale-display-strings", [&] { return SameUnderCommaLocale(context); });
}

} // namespace tkhost
