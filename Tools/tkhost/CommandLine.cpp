#include "CommandLine.h"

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

private:
    const std::vector<std::string>& mArguments;
    std::size_t mNext;
};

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
        } else {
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
        else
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
           "       tkhost params [--set ID=VALUE]... [--component PATH]\n"
           "       tkhost validate [--component PATH] [--quick] [--seed N]\n";
}

} // namespace tkhost
