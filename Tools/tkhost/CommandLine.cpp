/*
 * Turns the words of the command line into a CommandLine, or throws UsageError with a message that
 * names the option at fault, and holds the usage and help texts. Parse chooses by the first word
 * and passes the rest to that command's parser, which draws options and values from an
 * OptionReader. Render and params try their own options first and then the kit options they share.
 * The reader's position is the state they have in common: an unknown option has to be turned down
 * before a value is taken for it. The parsers here open no files; paths are kept as text.
 */
#include "CommandLine.h"

#include "EditCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tkhost {

namespace {

// Takes the whole text or nothing: "0.5" and "1e3" pass, "1.5x" fails because strtod stops before
// the x. "inf" and "nan" are read by strtod but refused as not finite, so callers can compare the
// result with their bounds without thinking of NaN.
double ParseNumber(const std::string& option, const std::string& text)
{
    // strtod sets errno on a range error but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod then stops at the start, which is also the end, and it
    // would pass as 0.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        throw UsageError(option + ": '" + text + "' is not a number");
    return value;
}

// Decimal digits up to 4294967295, the largest UInt32; 4294967296 is refused and not cut down.
// Base 10 is fixed, so "010" is 10 and "0x10" fails at the x.
UInt32 ParseCount(const std::string& option, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps the value round, so a leading '-' is refused by its
    // own test.
    if (text.empty() || text[0] == '-' || end != text.c_str() + text.size() || errno == ERANGE ||
        value > 0xFFFFFFFFull)
        throw UsageError(option + ": '" + text + "' is not a whole number");
    return static_cast<UInt32>(value);
}

// The target decides between id and name: "12=0.5" sets id 12 to 0.5, and "01:Filter Cutoff=500"
// sets the parameter of that name to 500, because its target is not all digits. A name may contain
// '=' itself: "a=b=2" is the name "a=b" with the value 2.
ParameterSetting ParseSetting(const std::string& text)
{
    // The value is a number, so the last '=' ends the identifier or the name.
    const auto equals = text.rfind('=');
    // Refuses a missing '=', an empty target ("=5") and an empty value ("12="). The code below
    // relies on this when it looks at target[0].
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError("--set: '" + text + "' is not ID=VALUE or NAME=VALUE");
    ParameterSetting setting;
    setting.text = text;
    const std::string target = text.substr(0, equals);
    // A target of digits alone is always an id, so a parameter whose name is just a number can be
    // set only by its id.
    if (target.find_first_not_of("0123456789") == std::string::npos)
        setting.id = ParseCount("--set", target);
    else if (target[0] == '-' && target.find_first_not_of("0123456789", 1) == std::string::npos)
        throw UsageError("--set: '" + target + "' is not a parameter identifier");
    else
        setting.name = target;
    setting.value = static_cast<AudioUnitParameterValue>(ParseNumber("--set", text.substr(equals + 1)));
    return setting;
}

// A whole number of frames a second that a WAV file holds and a render can use.
UInt32 ParseSampleRate(const std::string& text)
{
    // Read as a number and not as a count, so "44100.0" and "44.1e3" both give 44100, while
    // "22050.5" gets a message that explains why it is refused.
    const double rate = ParseNumber("--rate", text);
    if (rate != std::floor(rate))
        throw UsageError("--rate: " + text + " is not a whole number of hertz (a WAV file holds whole sample rates)");
    // Both bounds are allowed values. The cast below loses nothing, since the rate is whole and
    // within range by then.
    if (rate < RenderOptions::kMinSampleRate || rate > RenderOptions::kMaxSampleRate)
        throw UsageError("--rate: " + text + " Hz lies outside " + std::to_string(RenderOptions::kMinSampleRate) +
                         " to " + std::to_string(RenderOptions::kMaxSampleRate) + " Hz");
    return static_cast<UInt32>(rate);
}

// Compares the text itself, so "01" and "+1" are refused although they are numbers. The result is
// always 0, 1 or 2, which lets callers narrow it to SInt16.
SInt32 ParsePad(const std::string& option, const std::string& text)
{
    if (text != "0" && text != "1" && text != "2")
        throw UsageError(option + ": pad '" + text + "' is not 0, 1 or 2");
    return text[0] - '0';
}

// N=TEXT with a pad N and a non-empty TEXT (a name may be empty).
std::pair<SInt32, std::string> ParsePadValue(const std::string& option, const std::string& text, bool allowEmpty)
{
    // Splits at the first '=', unlike ParseSetting, because here the free text comes last:
    // "1=a=b.tkpp" is pad 1 with the file "a=b.tkpp".
    const auto equals = text.find('=');
    // allowEmpty covers only the part after the '=', and also picks the word in the message: NAME
    // where empty text is allowed, FILE where it is not.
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
    // Keeps a reference to the arguments, not a copy, so they must outlive the reader. first is
    // the index of the first word to hand out.
    OptionReader(const std::vector<std::string>& arguments, std::size_t first) : mArguments(arguments), mNext(first) {}

    // At the end it returns false and leaves option as it was.
    bool Next(std::string& option)
    {
        if (mNext >= mArguments.size())
            return false;
        option = mArguments[mNext++];
        return true;
    }
    // Takes the next word whatever it looks like. That lets a value start with '-', as in
    // "--global-volume -1", but also means that "--kit --pad-keys" reads "--pad-keys" as the path.
    std::string Value(const std::string& option)
    {
        if (mNext >= mArguments.size())
            throw UsageError(option + " needs a value");
        return mArguments[mNext++];
    }
    // Lets ParseSharedOption tell its caller how far the reader got.
    std::size_t Position() const { return mNext; }

private:
    const std::vector<std::string>& mArguments;
    std::size_t mNext;
};

// The kit, pad and state options shared by render and params; false for any other option.
bool ParseKitOption(const std::string& option, OptionReader& reader, KitOptions& kit)
{
    // Reads the value only when called, inside a branch that has matched. Reading it up front
    // would use up a word for options that take no value or are not known here.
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
        // Pad files, pad names and pad saves add up in the order given, even for the same pad; for
        // the options with a single value a later one replaces an earlier one.
        kit.padFiles.push_back({static_cast<SInt16>(pad), file});
    } else if (option == "--pad-keys") {
        kit.padKeys = true;
    } else if (option == "--kit-name") {
        kit.kitName = reader.Value(option);
        // An empty name is a valid request, so the flag and not the text says whether the option
        // was given.
        kit.kitNameGiven = true;
    } else if (option == "--pad-name") {
        const auto [pad, name] = ParsePadValue(option, reader.Value(option), true);
        kit.padNames.push_back({pad, name});
    } else if (option == "--global-volume") {
        // Its range is the instrument's; a value outside it is taken with a warning.
        const std::string text = reader.Value(option);
        const double volume = ParseNumber(option, text);
        // ParseNumber lets any finite double through, and converting one beyond the range of float
        // is undefined. So 1e39 stops here, since the largest float is about 3.4e38.
        if (std::fabs(volume) > std::numeric_limits<float>::max())
            throw UsageError("--global-volume: " + text + " is too large for a gain");
        kit.globalVolume = static_cast<float>(volume);
        kit.globalVolumeGiven = true;
    } else if (option == "--midi-channel") {
        kit.midiChannel = ParseCount(option, reader.Value(option));
        if (kit.midiChannel > 16)
            throw UsageError("--midi-channel: 0 (every channel) or a channel from 1 to 16");
        // 0 is a real choice (every channel), so it cannot double as the mark for "not given".
        kit.midiChannelGiven = true;
    } else if (option == "--save-kit") {
        kit.saveKitPath = path();
    } else if (option == "--save-pad") {
        const auto [pad, file] = ParsePadValue(option, reader.Value(option), false);
        kit.savePads.push_back({static_cast<SInt16>(pad), file});
    } else if (option == "--state-out") {
        kit.stateOutPath = path();
    } else {
        // No value has been taken at this point, so the caller can still report the option or try
        // it elsewhere.
        return false;
    }
    return true;
}

// Starts from the defaults in RenderOptions and changes only what is given. An option given twice
// keeps its last value, except for those that add to a list, such as --set and --pad.
RenderOptions ParseRender(OptionReader& reader)
{
    RenderOptions options;
    std::string option;
    while (reader.Next(option)) {
        if (option == "-o" || option == "--output") {
            options.outputPath = reader.Value(option);
        } else if (option == "--midi") {
            options.midiPath = reader.Value(option);
            // An empty path is refused at once and does not fall back to the demo pattern, which
            // is what leaving out --midi means.
            if (options.midiPath.empty())
                throw UsageError("--midi: the path is empty (leave --midi out to play the demo pattern)");
        } else if (option == "--rate") {
            // Within these bounds, what the component accepts is its own business; it
            // is asked at Initialize.
            options.sampleRate = ParseSampleRate(reader.Value(option));
        } else if (option == "--channels") {
            options.channels = ParseCount(option, reader.Value(option));
            // The limit is wider than what the instrument plays: a count of 6 gets through the
            // parser.
            if (options.channels < 1 || options.channels > 64)
                throw UsageError("--channels: a channel count from 1 to 64 (the instrument plays 1 or 2)");
        } else if (option == "--block") {
            options.blockFrames = ParseCount(option, reader.Value(option));
            if (options.blockFrames < 1 || options.blockFrames > 8192)
                throw UsageError("--block: the block length must lie between 1 and 8192 frames");
        } else if (option == "--tail") {
            options.tailSeconds = ParseNumber(option, reader.Value(option));
            // Tells "--tail 0", which ends the render right after the last event, from no --tail
            // at all, where the render goes on until the output is quiet.
            options.tailGiven = true;
            if (options.tailSeconds < 0.0 || options.tailSeconds > RenderOptions::kMaxTailSeconds)
                throw UsageError("--tail: the tail must lie between 0 and 600 seconds");
        } else if (option == "--set") {
            // Kept in command-line order, so a parameter that is set twice appears twice.
            options.settings.push_back(ParseSetting(reader.Value(option)));
        } else if (option == "--format") {
            options.format = ParseFormat(reader.Value(option));
        } else if (option == "--component") {
            // Tried last, so the names above take precedence; only an option that neither list
            // knows is an error.
            options.componentPath = reader.Value(option);
        } else if (!ParseKitOption(option, reader, options.kit)) {
            throw UsageError("render: unknown option '" + option + "'");
        }
    }
    // Checked after the loop, so it is the last -o that counts: an empty one followed by a good
    // one passes.
    if (options.outputPath.empty())
        throw UsageError("-o: the output path is empty");
    return options;
}

// Takes the same --set and kit options as render, but none of those that concern the sound or the
// output file.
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

// Does not go on to ParseKitOption, so a kit option such as --kit is an unknown option here.
ValidateOptions ParseValidate(OptionReader& reader)
{
    ValidateOptions options;
    std::string option;
    while (reader.Next(option)) {
        if (option == "--component") {
            options.componentPath = reader.Value(option);
        } else if (option == "--quick") {
            options.quick = true;
        } else if (option == "--editor") {
            options.editorOnly = true;
        } else if (option == "--seed") {
            options.seed = ParseCount(option, reader.Value(option));
            // Any count, 0 included, is a valid seed, so this flag is what marks a seed as chosen
            // by the user.
            options.seedGiven = true;
        } else {
            throw UsageError("validate: unknown option '" + option + "'");
        }
    }
    return options;
}

} // namespace

// For a parser that keeps its own index into the arguments. On entry next is the index just after
// option; on return it is past any value taken. With "edit --set 5=1" the caller has read "--set"
// at index 1 and passes 2, and gets back 3. For an unknown option the result is false and next is
// unchanged.
bool ParseSharedOption(const std::string& option, const std::vector<std::string>& arguments, std::size_t& next,
                       KitOptions& kit, std::vector<ParameterSetting>& settings)
{
    OptionReader reader(arguments, next);
    bool known = true;
    if (option == "--set")
        settings.push_back(ParseSetting(reader.Value(option)));
    else
        known = ParseKitOption(option, reader, kit);
    // Reached only when nothing was thrown; after a UsageError next keeps its old value.
    next = reader.Position();
    return known;
}

// Each command's parser is skipped when help is asked for, and the command is turned into Help at
// the end with the topic kept. Only the options of the chosen command are filled in; the others
// keep their defaults.
CommandLine CommandLine::Parse(const std::vector<std::string>& arguments)
{
    CommandLine line;
    // Has to come first: arguments[0] and the search from begin() + 1 both need at least one word.
    if (arguments.empty())
        throw UsageError("no command given");
    const std::string& command = arguments[0];
    // Looks at every word after the command, values included, so "render -o --help" asks for help
    // too and does not name a file.
    const auto asksForHelp = [&] {
        return std::any_of(arguments.begin() + 1, arguments.end(),
                           [](const std::string& argument) { return argument == "--help" || argument == "-h"; });
    };
    OptionReader reader(arguments, 1);
    if (command == "render") {
        line.command = Command::Render;
        // Skipping the parser lets "render --bogus --help" show the help instead of an error about
        // --bogus.
        if (!asksForHelp())
            line.render = ParseRender(reader);
    } else if (command == "params") {
        line.command = Command::Params;
        if (!asksForHelp())
            line.params = ParseParams(reader);
    } else if (command == "validate") {
        line.command = Command::Validate;
        if (!asksForHelp())
            line.validate = ParseValidate(reader);
    } else if (command == "edit") {
        line.command = Command::Edit;
        // Gets the arguments and the start index 1 directly, not the reader, and fills three parts
        // of the line: the edit options, the kit options and the parameter settings.
        if (!asksForHelp())
            ParseEditOptions(arguments, 1, line.edit, line.editKit, line.editSettings);
    } else if (command == "devices") {
        line.command = Command::Devices;
        // This command takes no options, so the first extra word is already the error.
        if (!asksForHelp() && arguments.size() > 1)
            throw UsageError("devices: unknown option '" + arguments[1] + "'");
    } else if (command == "-h" || command == "--help" || command == "help") {
        // Words after help are not looked at: "help render" gives the general help, while "render
        // --help" gives the one for render.
        line.command = Command::Help;
    } else if (command == "--version") {
        line.command = Command::Version;
    } else {
        throw UsageError("unknown command '" + command + "'");
    }
    // "render --help" ends up as the command Help with the topic Render. The topic has to be
    // copied before the command is overwritten. Help and --version are left alone, so "--version
    // --help" still prints the version.
    if (line.command != Command::Help && line.command != Command::Version && asksForHelp()) {
        line.helpTopic = line.command;
        line.command = Command::Help;
    }
    return line;
}

// Written by hand, apart from the parsers: a new or changed option needs its line here and in the
// help text of its command.
const char* UsageText()
{
    return "usage: tkhost render [-o out.wav] [--midi FILE.mid] [--rate 44100] [--channels 1|2] [--block 512]\n"
           "                     [--tail SECONDS] [--set ID=VALUE|NAME=VALUE]... [--format f32|s24|s16]\n"
           "                     [--component PATH] [KIT OPTIONS]\n"
           "       tkhost params [--set ID=VALUE|NAME=VALUE]... [--component PATH] [KIT OPTIONS]\n"
           "       tkhost validate [--component PATH] [--quick] [--seed N] [--editor]\n"
           "       tkhost edit [--component PATH] [KIT OPTIONS] [--set ID=VALUE]... [--midi FILE]\n"
           "                   [--audio auto|none|DEVICE] [--headless] [--carbon] [--control] [--trace FILE]\n"
           "                   [--screenshot FILE [--after SECONDS]] [--quit-after SECONDS]\n"
           "       tkhost devices   (the sound outputs --audio can name)\n"
           "       tkhost [COMMAND] --help | tkhost --version\n"
           "kit options (pads N are 0, 1, 2; loads before the run, saves after it or when the editor closes):\n"
           "  --state-in FILE  --kit FILE.tkpl  --pad N=FILE.tkpp  --pad-keys (pad loads take the MIDI keys)\n"
           "  --kit-name NAME  --pad-name N=NAME  --global-volume GAIN  --midi-channel 0..16\n"
           "  --save-kit FILE.tkpl  --save-pad N=FILE.tkpp  --state-out FILE\n"
           "edit --control reads commands on standard input, one answer line each (a block ends with ok):\n"
           "  views | get ID | set ID VALUE | props | note PAD VELOCITY | shot FILE.png | wait SECONDS | quit\n"
           "  and with --carbon: show | hide | close (the host window)\n";
}

namespace {

// The limits in this text are typed out; the checks themselves are in ParseRender and the
// constants of RenderOptions. A bound changed there must be changed here too.
constexpr const char* kRenderHelp =
    "tkhost render: plays a MIDI file (or the built-in demo pattern) through the instrument into a WAV file\n"
    "  -o, --output FILE.wav  the WAV file (default out.wav); written beside it under a temporary name and\n"
    "                         put in its place when the render succeeds; RF64 past 4 GiB\n"
    "  --midi FILE.mid        a standard MIDI file (formats 0, 1 and 2); without it, the demo pattern\n"
    "  --rate HZ              the sample rate, a whole number from 8000 to 768000 (default 44100)\n"
    "  --channels 1|2         mono or stereo (default 2)\n"
    "  --block FRAMES         frames per render call, 1 to 8192 (default 512)\n"
    "  --tail SECONDS         render this long after the last event (0 to 600); without it, until the\n"
    "                         output has stayed below -120 dBFS for 100 ms after the last event, at most 60 s\n"
    "  --set ID=VALUE         set a parameter before the render, by identifier or by its name as tkhost\n"
    "  --set NAME=VALUE       params lists it (--set \"01:Filter Cutoff=500\"); warns outside its range\n"
    "  --format f32|s24|s16   the WAV sample format (default f32); integer formats report clipped samples\n"
    "  --component PATH       the component bundle (default: the one built beside tkhost)\n";
// The kit options are left out here, because HelpText adds kKitHelp after this text.
constexpr const char* kParamsHelp =
    "tkhost params: every parameter with its information and value, one tab-separated line each\n"
    "  --set ID=VALUE|NAME=VALUE   set parameters first, as for render\n"
    "  --component PATH            the component bundle\n";
// Stands alone: validate takes no kit options, so HelpText adds nothing to it.
constexpr const char* kValidateHelp =
    "tkhost validate: opens and exercises the component as a host would, and reports each check\n"
    "  --component PATH  the component bundle\n"
    "  --quick           fewer rates, block sizes and fuzz rounds, shorter automation of the editor\n"
    "  --seed N          the seed of the random choices (otherwise drawn and printed)\n"
    "  --editor          the editor checks alone: the editor the component names, opened and closed,\n"
    "                    automated, every control driven, kits loaded, through the view component, and\n"
    "                    given hostile values, while the instrument plays (X11 windows when DISPLAY\n"
    "                    names a server, off-screen windows otherwise); the full run has them too\n";
// Lists --state-out itself, although the kit help that follows has it too, to say that edit saves
// when the editor closes.
constexpr const char* kEditHelp =
    "tkhost edit: the instrument's editor in a window, the instrument playing at real time\n"
    "  --component PATH        the component bundle\n"
    "  --set ID=VALUE          set parameters first, as for render\n"
    "  --midi FILE.mid         play this file in a loop (default: the demo pattern in a loop)\n"
    "  --audio auto|none|DEV   the sound output: the default device, none (a silent sink paced by the\n"
    "                          clock), or a device tkhost devices lists (default auto)\n"
    "  --headless              draw the window off screen (for screenshots and checks)\n"
    "  --carbon                show the editor as hosts of window-based views do: through the view\n"
    "                          component the instrument names, in its floating panel beside a host window\n"
    "  --control               read commands on standard input, one answer line each (a block ends with ok):\n"
    "                          views | get ID | set ID VALUE | props | note PAD VELOCITY | shot FILE.png |\n"
    "                          wait SECONDS | quit; with --carbon show | hide | close (the host window)\n"
    "  --trace FILE            write each parameter set, gesture and property set the editor makes\n"
    "  --screenshot FILE.png   write the window's contents (after --after SECONDS, default 1)\n"
    "  --quit-after SECONDS    close the editor after this long\n"
    "  --state-out FILE        save the instrument's state when the editor closes\n";
constexpr const char* kDevicesHelp = "tkhost devices: the sound outputs that tkhost edit --audio can name\n";
// Shared, so that a kit option is described in one place for render, params and edit.
constexpr const char* kKitHelp =
    "kit options of render and params (pads N are 0, 1, 2; loads before the run, saves after it):\n"
    "  --state-in FILE        restore a saved state      --state-out FILE        save the state\n"
    "  --kit FILE.tkpl        load a kit                 --save-kit FILE.tkpl    save the kit\n"
    "  --pad N=FILE.tkpp      load a pad file            --save-pad N=FILE.tkpp  save a pad\n"
    "  --pad-keys             pad loads take the MIDI keys from the file\n"
    "  --kit-name NAME        --pad-name N=NAME          name the kit or a pad\n"
    "  --global-volume GAIN   the global volume, a linear gain (warns outside the instrument's range)\n"
    "  --midi-channel 0..16   the MIDI channel played (0: every channel)\n";

} // namespace

// Names every command and has no default, so a compiler that warns about unhandled enumerators can
// point here when a command is added.
std::string HelpText(CommandLine::Command topic)
{
    switch (topic) {
    case CommandLine::Command::Render:
        return std::string(kRenderHelp) + kKitHelp;
    case CommandLine::Command::Params:
        return std::string(kParamsHelp) + kKitHelp;
    case CommandLine::Command::Validate:
        return kValidateHelp;
    case CommandLine::Command::Edit:
        return std::string(kEditHelp) + kKitHelp;
    case CommandLine::Command::Devices:
        return kDevicesHelp;
    case CommandLine::Command::Help:
    // These two have no page of their own and go on to the full text below.
    case CommandLine::Command::Version:
        break;
    }
    // The first operand must be a std::string, since two char pointers cannot be added. The kit
    // help comes once at the end, not after each command that uses it.
    return std::string(UsageText()) + "\n" + kRenderHelp + "\n" + kParamsHelp + "\n" + kValidateHelp + "\n" +
           kEditHelp + "\n" + kDevicesHelp + "\n" + kKitHelp;
}

std::string VersionText()
{
    return std::string("tkhost ") + TK_VERSION;
}

} // namespace tkhost
