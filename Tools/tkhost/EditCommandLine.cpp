/*
 * Walks the argument list once with a shared index, next, that the helper lambdas move on as they
 * take values. Options known here fill the edit options, others are offered to the shared parser,
 * and what neither takes is a usage error. A rule that joins two options is checked after the
 * walk, so their order on the command line is free.
 */
#include "EditCommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tkhost {

namespace {

// Seconds the timed options accept: none past a day.
constexpr double kMaxSeconds = 86400.0;

double ParseSeconds(const std::string& option, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // An empty text needs its own test, because strtod then stops at the end and looks successful.
    // The end test rejects "5s", where the s is left over, and the finite test rejects "inf" and
    // "nan", which strtod accepts.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value) || value < 0 ||
        value > kMaxSeconds)
        throw UsageError(option + ": '" + text + "' is not a number of seconds from 0 to 86400");
    return value;
}

} // namespace

void ParseEditOptions(const std::vector<std::string>& arguments, std::size_t first, EditOptions& edit,
                      KitOptions& kit, std::vector<ParameterSetting>& settings)
{
    std::size_t next = first;
    bool afterGiven = false;
    // Takes the next argument as it stands, even if it looks like an option: "--component --midi"
    // gives the component path "--midi".
    auto value = [&](const std::string& option) {
        if (next >= arguments.size()) throw UsageError(option + " needs a value");
        return arguments[next++];
    };
    auto path = [&](const std::string& option) {
        std::string text = value(option);
        if (text.empty()) throw UsageError(option + ": the path is empty");
        return text;
    };
    while (next < arguments.size()) {
        const std::string option = arguments[next++];
        if (option == "--component") {
            edit.componentPath = value(option);
        } else if (option == "--midi") {
            edit.midiPath = path(option);
        } else if (option == "--audio") {
            const std::string choice = value(option);
            if (choice.empty()) throw UsageError("--audio: auto, none or a device (tkhost devices lists them)");
            // The words auto and none are taken before device names. The last --audio wins, and
            // the device name is cleared when the choice is not a device.
            edit.audio = choice == "auto" ? AudioChoice::Auto : choice == "none" ? AudioChoice::None : AudioChoice::Device;
            edit.audioDevice = edit.audio == AudioChoice::Device ? choice : "";
        } else if (option == "--headless") {
            edit.headless = true;
        } else if (option == "--carbon") {
            edit.carbon = true;
        } else if (option == "--control") {
            edit.control = true;
        } else if (option == "--trace") {
            edit.tracePath = path(option);
        } else if (option == "--screenshot") {
            edit.screenshotPath = path(option);
        } else if (option == "--after") {
            edit.screenshotAfter = ParseSeconds(option, value(option));
            afterGiven = true;
        } else if (option == "--quit-after") {
            edit.quitAfter = ParseSeconds(option, value(option));
            edit.quitAfterGiven = true;
        } else if (!ParseSharedOption(option, arguments, next, kit, settings)) {
            throw UsageError("edit: unknown option '" + option + "'");
        }
    }
    if (afterGiven && edit.screenshotPath.empty()) throw UsageError("--after goes with --screenshot FILE");
}

} // namespace tkhost
