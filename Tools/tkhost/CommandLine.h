// The command line of tkhost: its commands and their options.
#pragma once

#include "EditOptions.h"

#include <AudioUnit/AudioUnit.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tkhost {

// A bad command line: the message names what was wrong. Exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sample formats of the WAV file.
enum class SampleFormat { Float32, Int24, Int16 };

// --set ID=VALUE or NAME=VALUE ("01:Filter Cutoff=500"); a name is looked up in the
// component's parameter information when the setting is applied.
struct ParameterSetting {
    AudioUnitParameterID id = 0;
    std::string name; // empty: by identifier
    AudioUnitParameterValue value = 0;
    std::string text; // as given, for messages
};

// Kit, pad and state requests, made through the component's properties and state
// calls. Loads and settings come before the run (state, kit, pads, names, volume,
// channel, then the --set values); saves after it. Pads are numbered 0 to 2.
struct KitOptions {
    struct PadFile {
        SInt16 pad = 0;
        std::string path;
    };
    struct PadName {
        SInt32 pad = 0;
        std::string name;
    };
    std::string stateInPath;
    std::string kitPath;
    std::vector<PadFile> padFiles;
    bool padKeys = false; // pad loads take the pads' MIDI keys
    bool kitNameGiven = false;
    std::string kitName;
    std::vector<PadName> padNames;
    bool globalVolumeGiven = false;
    float globalVolume = 1.0f;
    bool midiChannelGiven = false;
    UInt32 midiChannel = 0;
    std::string saveKitPath;
    std::vector<PadFile> savePads;
    std::string stateOutPath;
};

struct RenderOptions {
    // Sample rates a WAV file holds (whole numbers) and a render can use.
    static constexpr UInt32 kMinSampleRate = 8000;
    static constexpr UInt32 kMaxSampleRate = 768000;
    static constexpr double kMaxTailSeconds = 600.0;

    std::string outputPath = "out.wav";
    std::string midiPath;       // empty: the built-in demo pattern
    UInt32 sampleRate = 44100;
    UInt32 channels = 2;
    UInt32 blockFrames = 512;
    // Without --tail the render goes on after the last event until the output has
    // been quiet for a while (RenderEnd).
    bool tailGiven = false;
    double tailSeconds = 0.0;
    SampleFormat format = SampleFormat::Float32;
    std::string componentPath;  // empty: the bundle built next to the tool
    std::vector<ParameterSetting> settings;
    KitOptions kit;
};

struct ParamsOptions {
    std::string componentPath;
    std::vector<ParameterSetting> settings;
    KitOptions kit;
};

struct ValidateOptions {
    std::string componentPath;
    bool quick = false;     // fewer rates, block sizes and fuzz rounds
    bool editorOnly = false; // --editor: the editor checks alone
    bool seedGiven = false; // otherwise a seed is drawn and printed
    UInt32 seed = 0;
};

struct CommandLine {
    enum class Command { Render, Params, Validate, Edit, Devices, Help, Version };
    Command command = Command::Help;
    // For Help: the command whose options are asked for (Help itself for all of them).
    Command helpTopic = Command::Help;
    RenderOptions render;
    ParamsOptions params;
    ValidateOptions validate;
    EditOptions edit;
    // The edit command's component-wide options (kit options and --set).
    KitOptions editKit;
    std::vector<ParameterSetting> editSettings;

    // Throws UsageError for an unknown command or option, a missing or malformed
    // value, or a value out of range. --help (or -h) among a command's options asks
    // for that command's help.
    static CommandLine Parse(const std::vector<std::string>& arguments);
};

// For commands parsed in files of their own: a kit option or --set at
// arguments[next - 1], its value taken from arguments[next] (next moves past it).
// False for any other option.
bool ParseSharedOption(const std::string& option, const std::vector<std::string>& arguments, std::size_t& next,
                       KitOptions& kit, std::vector<ParameterSetting>& settings);

// The text printed after a usage error: every command's synopsis.
const char* UsageText();
// The text printed for --help: the synopsis and what each option does, for one
// command or (Command::Help) for all.
std::string HelpText(CommandLine::Command topic);
// "tkhost 1.2.0".
std::string VersionText();

} // namespace tkhost
