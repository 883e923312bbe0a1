#include "CommandLine.h"

#include "EditCommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tkhost {

namespace {

double ParseNumber(const std::string& option, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        throw UsageError(option + ": '" + text + "' is not a number");
    return value;
}

UInt32 ParseCount(const std::string& option, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || end != text.c_str() + text.size() || errno == ERANGE ||
        value > 0xFFFFFFFFull)
        throw UsageError(option + ": '" + text + "' is not a whole number");
    return static_cast<UInt32>(value);
}

ParameterSetting ParseSetting(const std::string& text)
{
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError("--set: '" + text + "' is not ID=VALUE");
    ParameterSetting setting;
    setting.id = ParseCount("--set", text.substr(0, equals));
    setting.value = static_cast<AudioUnitParameterValue>(ParseNumber("--set", text.substr(equals + 1)));
    return setting;
}

SInt32 ParsePad(const std::string& option, const std::string& text)
{
    if (text != "0" && text != "1" && text != "2")
        throw UsageError(option + ": pad '" + text + "' is not 0, 1 or 2");
    return text[0] - '0';
}

// N=TEXT with a pad N and a non-empty TEXT (a name may be empty).
std::pair<SInt32, std::string> ParsePadValue(const std::string& option, const std::string& text, bool allowEmpty)
{
    const auto equals = text.find('=');
    if (equals == std::string::npos || (!allowEmpty && equals + 1 == text.size()))
        throw UsageError(option + ": '" + text + "' is not N=" + (allowEmpty ? "NAME" : "FILE"));
    return {ParsePad(option, text.substr(0, equals)), text.substr(equals + 1)};
}

SampleFormat ParseFormat(const std::string& text)
{
    if (text == "f32")
        return SampleFormat::Float32;
    if (text == "s24")
        return SampleFormat::Int24;
    if (text == "s16")
        return SampleFormat::Int16;
    throw UsageError("--format: '" + text + "' is not one of f32, s24, s16");
}

// Walks the options after the command, handing each option and its value out.
class OptionReader {
public:
    OptionReader(const std::vector<std::string>& arguments, std::size_t first) : mArguments(arguments), mNext(first) {}

    bool Next(std::string& option)
    {
        if (mNext >= mArguments.size())
            return false;
        option = mArguments[mNext++];
        return true;
    }
    std::string Value(const std::string& option)
    {
        if (mNext >= mArguments.size())
            throw UsageError(option + " needs a value");
        return mArguments[mNext++];
    }
    std::size_t Position() const { return mNext; }

private:
    const std::vector<std::string>& mArguments;
    std::size_t mNext;
};

// The kit, pad and state options shared by render and params; false for any other option.
bool ParseKitOption(const std::string& option, OptionReader& reader, KitOptions& kit)
{
    auto path = [&]() {
        std::string value = reader.Value(option);
        if (value.empty())
            throw UsageError(option + ": the path is empty");
        return value;
    };
    if (option == "--state-in") {
        kit.stateInPath = path();
    } else if (option == "--kit") {
        kit.kitPath = path();
    } else if (option == "--pad") {
        const auto [pad, file] = ParsePadValue(option, reader.Value(option), false);
        kit.padFiles.push_back({static_cast<SInt16>(pad), file});
    } else if (option == "--pad-keys") {
        kit.padKeys = true;
    } else if (option == "--kit-name") {
        kit.kitName = reader.Value(option);
        kit.kitNameGiven = true;
    } else if (option == "--pad-name") {
        const auto [pad, name] = ParsePadValue(option, reader.Value(option), true);
        kit.padNames.push_back({pad, name});
    } else if (option == "--global-volume") {
        const double volume = ParseNumber(option, reader.Value(option));
        if (volume < 0.0 || volume > 16.0)
            throw UsageError("--global-volume: a linear gain from 0 to 16");
        kit.globalVolume = static_cast<float>(volume);
        kit.globalVolumeGiven = true;
    } else if (option == "--midi-channel") {
        kit.midiChannel = ParseCount(option, reader.Value(option));
        if (kit.midiChannel > 16)
            throw UsageError("--midi-channel: 0 (every channel) or a channel from 1 to 16");
        kit.midiChannelGiven = true;
    } else if (option == "--save-kit") {
        kit.saveKitPath = path();
    } else if (option == "--save-pad") {
        const auto [pad, file] = ParsePadValue(option, reader.Value(option), false);
        kit.savePads.push_back({static_cast<SInt16>(pad), file});
    } else if (option == "--state-out") {
        kit.stateOutPath = path();
    } else {
        return false;
    }
    return true;
}

RenderOptions ParseRender(OptionReader& reader)
{
    RenderOptions options;
    std::string option;
    while (reader.Next(option)) {
        if (option == "-o" || option == "--output") {
            options.outputPath = reader.Value(option);
        } else if (option == "--midi") {
            options.midiPath = reader.Value(option);
        } else if (option == "--rate") {
            // What the component accepts is its own business; it is asked at Initialize.
            options.sampleRate = ParseNumber(option, reader.Value(option));
            if (options.sampleRate <= 0.0)
                throw UsageError("--rate: the sample rate must be positive");
        } else if (option == "--channels") {
            options.channels = ParseCount(option, reader.Value(option));
            if (options.channels < 1 || options.channels > 64)
                throw UsageError("--channels: a channel count from 1 to 64 (the instrument plays 1 or 2)");
        } else if (option == "--block") {
            options.blockFrames = ParseCount(option, reader.Value(option));
            if (options.blockFrames < 1 || options.blockFrames > 8192)
                throw UsageError("--block: the block length must lie between 1 and 8192 frames");
        } else if (option == "--tail") {
            options.tailSeconds = ParseNumber(option, reader.Value(option));
            if (options.tailSeconds < 0.0 || options.tailSeconds > 600.0)
                throw UsageError("--tail: the tail must lie between 0 and 600 seconds");
        } else if (option == "--set") {
            options.settings.push_back(ParseSetting(reader.Value(option)));
        } else if (option == "--format") {
            options.format = ParseFormat(reader.Value(option));
        } else if (option == "--component") {
            options.componentPath = reader.Value(option);
        } else if (!ParseKitOption(option, reader, options.kit)) {
            throw UsageError("render: unknown option '" + option + "'");
        }
    }
    if (options.outputPath.empty())
        throw UsageError("-o: the output path is empty");
    return options;
}

ParamsOptions ParseParams(OptionReader& reader)
{
    ParamsOptions options;
    std::string option;
    while (reader.Next(option)) {
        if (option == "--set")
            options.settings.push_back(ParseSetting(reader.Value(option)));
        else if (option == "--component")
            options.componentPath = reader.Value(option);
        else if (!ParseKitOption(option, reader, options.kit))
            throw UsageError("params: unknown option '" + option + "'");
    }
    return options;
}

ValidateOptions ParseValidate(OptionReader& reader)
{
    ValidateOptions options;
    std::string option;
    while (reader.Next(option)) {
        if (option == "--component") {
            options.componentPath = reader.Value(option);
        } else if (option == "--quick") {
            options.quick = true;
        } else if (option == "--seed") {
            options.seed = ParseCount(option, reader.Value(option));
            options.seedGiven = true;
        } else {
            throw UsageError("validate: unknown option '" + option + "'");
        }
    }
    return options;
}

} // namespace

bool ParseSharedOption(const std::string& option, const std::vector<std::string>& arguments, std::size_t& next,
                       KitOptions& kit, std::vector<ParameterSetting>& settings)
{
    OptionReader reader(arguments, next);
    bool known = true;
    if (option == "--set")
        settings.push_back(ParseSetting(reader.Value(option)));
    else
        known = ParseKitOption(option, reader, kit);
    next = reader.Position();
    return known;
}

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments)
{
    CommandLine line;
    if (arguments.empty())
        throw UsageError("no command given");
    const std::string& command = arguments[0];
    OptionReader reader(arguments, 1);
    if (command == "render") {
        line.command = Command::Render;
        line.render = ParseRender(reader);
    } else if (command == "params") {
        line.command = Command::Params;
        line.params = ParseParams(reader);
    } else if (command == "validate") {
        line.command = Command::Validate;
        line.validate = ParseValidate(reader);
    } else if (command == "edit") {
        line.command = Command::Edit;
        ParseEditOptions(arguments, 1, line.edit, line.editKit, line.editSettings);
    } else if (command == "devices") {
        line.command = Command::Devices;
        if (arguments.size() > 1)
            throw UsageError("devices: unknown option '" + arguments[1] + "'");
    } else if (command == "-h" || command == "--help" || command == "help") {
        line.command = Command::Help;
    } else {
        throw UsageError("unknown command '" + command + "'");
    }
    return line;
}

const char* UsageText()
{
    return "usage: tkhost render [-o out.wav] [--midi FILE.mid] [--rate 44100] [--channels 1|2] [--block 512]\n"
           "                     [--tail SECONDS] [--set ID=VALUE]... [--format f32|s24|s16] [--component PATH]\n"
           "                     [KIT OPTIONS]\n"
           "       tkhost params [--set ID=VALUE]... [--component PATH] [KIT OPTIONS]\n"
           "       tkhost validate [--component PATH] [--quick] [--seed N]\n"
           "       tkhost edit [--component PATH] [KIT OPTIONS] [--set ID=VALUE]... [--midi FILE]\n"
           "                   [--audio auto|none|DEVICE] [--headless] [--control] [--trace FILE]\n"
           "                   [--screenshot FILE [--after SECONDS]] [--quit-after SECONDS]\n"
           "       tkhost devices   (the sound outputs --audio can name)\n"
           "kit options (pads N are 0, 1, 2; loads before the run, saves after it or when the editor closes):\n"
           "  --state-in FILE  --kit FILE.tkpl  --pad N=FILE.tkpp  --pad-keys (pad loads take the MIDI keys)\n"
           "  --kit-name NAME  --pad-name N=NAME  --global-volume GAIN  --midi-channel 0..16\n"
           "  --save-kit FILE.tkpl  --save-pad N=FILE.tkpp  --state-out FILE\n"
           "edit --control reads commands on standard input, one answer line each (a block ends with ok):\n"
           "  views | get ID | set ID VALUE | props | note PAD VELOCITY | shot FILE.png | wait SECONDS | quit\n";
}

} // namespace tkhost
