// Runs the tkhost program against the component built in this tree.
#include "MidiFileWriting.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct ProgramRun {
    int status = -1;
    std::string output; // standard output and standard error
};

ProgramRun Tkhost(const std::string& arguments)
{
    ProgramRun run;
    const std::string command = std::string(TKHOST_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples; // interleaved
};

Wav ReadWav(const std::string& path)
{
    Wav wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return wav;
    wav.channels = info.channels;
    wav.rate = info.samplerate;
    wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, wav.samples.data(), info.frames);
    sf_close(file);
    return wav;
}

double PeakDb(const Wav& wav, std::size_t firstFrame, std::size_t frames)
{
    float peak = 0.0f;
    for (std::size_t i = firstFrame * wav.channels; i < (firstFrame + frames) * wav.channels && i < wav.samples.size();
         ++i)
        peak = std::max(peak, std::fabs(wav.samples[i]));
    return peak > 0.0f ? 20.0 * std::log10(peak) : -400.0;
}

} // namespace

TEST(TkhostParams, ListsEveryParameterWithItsInformationAndClumps)
{
    const ProgramRun run = Tkhost("params --set 4=3 --set 297=-1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = Split(run.output, '\n');
    ASSERT_EQ(lines.size(), 298u + 4u) << run.output;
    std::map<unsigned, std::vector<std::string>> byId;
    for (std::size_t i = 0; i < 298; ++i) {
        const std::vector<std::string> fields = Split(lines[i], '\t');
        ASSERT_EQ(fields.size(), 9u) << lines[i];
        EXPECT_EQ(std::stoul(fields[0]), i);
        byId[static_cast<unsigned>(i)] = fields;
    }
    const std::vector<std::string> tuning = {"4", "01:Tuning", "-12", "12", "0", "3", "+3", "0xC8F70010", "1"};
    EXPECT_EQ(byId[4][1], tuning[1]);
    EXPECT_EQ(byId[4][2], tuning[2]);
    EXPECT_EQ(byId[4][3], tuning[3]);
    EXPECT_EQ(byId[4][4], tuning[4]);
    EXPECT_EQ(byId[4][5], tuning[5]); // the --set value
    EXPECT_FALSE(byId[4][6].empty());
    EXPECT_EQ(byId[4][7], tuning[7]);
    EXPECT_EQ(byId[4][8], tuning[8]);

    EXPECT_EQ(byId[100][1], "02:MIDI Root Key");
    EXPECT_EQ(byId[100][4], "63.5");
    EXPECT_EQ(byId[100][5], "37");
    EXPECT_EQ(byId[100][7], "0xC9F70010");
    EXPECT_EQ(byId[100][8], "2");
    EXPECT_EQ(byId[0][5], "0");
    EXPECT_EQ(byId[99][5], "1");
    EXPECT_EQ(byId[198][5], "2");
    EXPECT_EQ(byId[9][5], "1");
    EXPECT_EQ(byId[201][5], "38");
    EXPECT_EQ(byId[296][1], "03:Model Parameter #24");
    EXPECT_EQ(byId[296][8], "3");
    EXPECT_EQ(byId[297][1], "Global:Velocity Curve");
    EXPECT_EQ(byId[297][3], "1");
    EXPECT_EQ(byId[297][5], "-1");
    EXPECT_EQ(byId[297][8], "4");
    EXPECT_EQ(byId[5][6], "0%"); // "Pan" at 0
    EXPECT_EQ(byId[46][7], "0xC9F70010");

    EXPECT_EQ(lines[298], "clump\t1\tPad1");
    EXPECT_EQ(lines[299], "clump\t2\tPad2");
    EXPECT_EQ(lines[300], "clump\t3\tPad3");
    EXPECT_EQ(lines[301], "clump\t4\tGlobal Parameters");
}

TEST(TkhostRender, EachPadOfAMidiFileSoundsFromItsFrameAndDecaysToSilence)
{
    // 120 bpm, 480 pulses per quarter: one note per pad, 1.5 s apart.
    const std::string midi = testing::TempDir() + "three-pads.mid";
    const int quarter = 480;
    MidiFileWriting::Write(midi, quarter,
                           {{0, MidiFileWriting::Tempo(500000)},
                            {quarter / 5, {0x90, 36, 110}},
                            {quarter / 5 + quarter / 4, {0x80, 36, 0}},
                            {quarter / 5 + 3 * quarter, {0x90, 37, 110}},
                            {quarter / 5 + 3 * quarter + quarter / 4, {0x90, 37, 0}},
                            {quarter / 5 + 6 * quarter, {0x91, 38, 110}},
                            {quarter / 5 + 6 * quarter + quarter / 4, {0x81, 38, 0}}});
    const std::string wavPath = testing::TempDir() + "three-pads.wav";
    const ProgramRun run = Tkhost("render --midi " + midi + " -o " + wavPath + " --tail 1.5 --channels 1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("rendered"), std::string::npos);
    EXPECT_NE(run.output.find("dBFS"), std::string::npos);

    const Wav wav = ReadWav(wavPath);
    ASSERT_EQ(wav.channels, 1);
    ASSERT_EQ(wav.rate, 44100);
    // Note-ons at 0.1 s, 1.6 s and 3.1 s; the last event at 3.225 s, then 1.5 s.
    const std::size_t starts[3] = {4410, 70560, 136710};
    EXPECT_EQ(wav.samples.size(), static_cast<std::size_t>(std::llround(3.225 * 44100)) + 66150);
    EXPECT_EQ(PeakDb(wav, 0, starts[0]), -400.0) << "sound before the first note";
    for (int pad = 0; pad < 3; ++pad) {
        const std::size_t start = starts[pad];
        // Silent (or nearly) just before its note; sounding within 10 ms after it.
        EXPECT_LT(PeakDb(wav, start - 2205, 2205), -60.0) << pad;
        EXPECT_EQ(PeakDb(wav, start, 1), PeakDb(wav, start, 1)); // finite
        EXPECT_GT(PeakDb(wav, start, 441), -30.0) << pad;
        // Decayed to silence 1.4 s later.
        EXPECT_LT(PeakDb(wav, start + 61740, 2205), -60.0) << pad;
    }
    for (float sample : wav.samples)
        ASSERT_TRUE(std::isfinite(sample));
}

TEST(TkhostRender, DemoPatternWithEveryFormat)
{
    for (const char* format : {"f32", "s24", "s16"}) {
        const std::string wavPath = testing::TempDir() + "demo-" + format + ".wav";
        const ProgramRun run = Tkhost(std::string("render -o ") + wavPath + " --format " + format + " --rate 48000 --block 100");
        ASSERT_EQ(run.status, 0) << run.output;
        const Wav wav = ReadWav(wavPath);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.rate, 48000);
        EXPECT_GT(PeakDb(wav, 0, wav.samples.size() / 2), -20.0) << format;
        EXPECT_LT(PeakDb(wav, 0, wav.samples.size() / 2), 0.0) << format;
    }
}

TEST(TkhostRender, ErrorsAreClearWithTheirExitStatus)
{
    ProgramRun run = Tkhost("render --frobnicate");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--frobnicate"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage:"), std::string::npos);

    run = Tkhost("render --midi /nonexistent/file.mid -o " + testing::TempDir() + "x.wav");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("/nonexistent/file.mid"), std::string::npos) << run.output;

    run = Tkhost("render --channels 3 -o " + testing::TempDir() + "x.wav");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("kAudioUnitErr_FormatNotSupported"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("3 channels"), std::string::npos) << run.output;

    run = Tkhost("render --component /nonexistent/T.component -o " + testing::TempDir() + "x.wav");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("/nonexistent/T.component"), std::string::npos) << run.output;

    run = Tkhost("params --set 400=1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("400"), std::string::npos) << run.output;

    // A pad routed to a bus the instrument lacks: reported once, by name, with its block.
    const std::string wavPath = testing::TempDir() + "missing-bus.wav";
    run = Tkhost("render --set 6=1 --tail 0.1 -o " + wavPath);
    EXPECT_EQ(run.status, 1);
    const auto first = run.output.find("kAudioUnitErr_InvalidElement");
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("kAudioUnitErr_InvalidElement", first + 1), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("block 0"), std::string::npos) << run.output;
    EXPECT_TRUE(ReadWav(wavPath).channels == 2);
}

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The 298 parameter lines of a params run.
std::vector<std::string> ParameterLines(const std::string& output)
{
    std::vector<std::string> lines = Split(output, '\n');
    lines.resize(std::min<std::size_t>(lines.size(), 298));
    return lines;
}

// Replaces the value that follows <key>key</key> in a property-list text.
std::string ReplaceValue(std::string text, const std::string& key, const std::string& value)
{
    const std::string tag = "<key>" + key + "</key>";
    const auto at = text.find(tag);
    if (at == std::string::npos)
        return text;
    const auto open = text.find('<', at + tag.size());
    const auto close = text.find('>', text.find("</", open));
    return text.replace(open, close + 1 - open, value);
}

} // namespace

TEST(TkhostState, StateOutThenStateInReproducesEveryParameterAndName)
{
    const std::string state = testing::TempDir() + "tkhost-state.plist";
    const ProgramRun first =
        Tkhost("params --set 4=3 --set 107=0.5 --set 206=2 --set 297=-1.5 --kit-name 'Live Set' --pad-name "
               "'1=Snare Drum' --global-volume 0.5 --midi-channel 10 --state-out " +
               state);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string text = FileText(state);
    EXPECT_NE(text.find("<key>kitName</key>\n\t<string>Live Set</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>Pad 2</key>\n\t<string>Snare Drum</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>globalMIDIChannel</key>\n\t<integer>10</integer>"), std::string::npos);

    const std::string again = testing::TempDir() + "tkhost-state-again.plist";
    const std::string kit = testing::TempDir() + "tkhost-state.tkpl";
    const ProgramRun second = Tkhost("params --state-in " + state + " --state-out " + again + " --save-kit " + kit);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(ParameterLines(second.output), ParameterLines(first.output));
    EXPECT_NE(ParameterLines(second.output), ParameterLines(Tkhost("params").output));
    EXPECT_EQ(FileText(again), text);
    const std::string kitText = FileText(kit);
    EXPECT_NE(kitText.find("<key>kitName</key>\n\t<string>Live Set</string>"), std::string::npos);
    EXPECT_NE(kitText.find("<string>Snare Drum</string>"), std::string::npos);
    EXPECT_NE(kitText.find("<key>globalVolume</key>\n\t<real>0.5</real>"), std::string::npos);
}

TEST(TkhostKit, AKitEditedInItsTextIsHeardWhenLoadedBack)
{
    const std::string kit = testing::TempDir() + "tkhost-edit.tkpl";
    const std::string before = testing::TempDir() + "tkhost-before.wav";
    ProgramRun run = Tkhost("render --tail 0.2 -o " + before + " --save-kit " + kit);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("kit saved -> " + kit), std::string::npos);
    const Wav original = ReadWav(before);
    ASSERT_FALSE(original.samples.empty());
    EXPECT_GT(PeakDb(original, 0, original.samples.size() / 2), -40.0);

    // The kit is plain XML: silence every pad but the third, halve the global volume.
    std::string text = FileText(kit);
    text = ReplaceValue(text, "part0:Volume", "<real>0</real>");
    text = ReplaceValue(text, "part1:Volume", "<integer>0</integer>");
    text = ReplaceValue(text, "part2:Volume", "<real>0</real>");
    const std::string edited = testing::TempDir() + "tkhost-edited.tkpl";
    {
        std::ofstream out(edited, std::ios::binary);
        out << text;
    }
    const std::string after = testing::TempDir() + "tkhost-after.wav";
    run = Tkhost("render --tail 0.2 -o " + after + " --kit " + edited);
    ASSERT_EQ(run.status, 0) << run.output;
    const Wav silenced = ReadWav(after);
    ASSERT_EQ(silenced.samples.size(), original.samples.size());
    EXPECT_LT(PeakDb(silenced, 0, silenced.samples.size() / 2), -120.0);

    // Loading the saved kit unchanged sounds as before.
    const std::string same = testing::TempDir() + "tkhost-same.wav";
    run = Tkhost("render --tail 0.2 -o " + same + " --kit " + kit);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadWav(same).samples, original.samples);
}

TEST(TkhostKit, PadFilesAndFailedRequestsReportTheAlert)
{
    const std::string pad = testing::TempDir() + "tkhost-pad.tkpp";
    ProgramRun run = Tkhost("params --set 8=0.5 --pad-name 0=Kick --save-pad 0=" + pad);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(FileText(pad).find("<key>partName</key>\n\t<string>Kick</string>"), std::string::npos);
    run = Tkhost("params --pad 2=" + pad + " --pad-keys");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = ParameterLines(run.output);
    EXPECT_EQ(Split(lines.at(198 + 8), '\t').at(5), "0.5");
    EXPECT_EQ(Split(lines.at(198 + 1), '\t').at(5), "36"); // pad 0's root key came with --pad-keys

    run = Tkhost("params --kit /nonexistent/kit.tkpl");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("--kit /nonexistent/kit.tkpl: kAudioUnitErr_InvalidFile"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Message from Tarvokinelle: There was a problem loading the specified kit."),
              std::string::npos);
    run = Tkhost("params --pad 1=/nonexistent/pad.tkpp");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("There was a problem loading the specified pad."), std::string::npos);
    run = Tkhost("params --save-kit /nonexistent/folder/kit.tkpl");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("There was a problem saving the kit.  This may be a disk permissions issue.  Try "
                              "saving the kit to a different folder."),
              std::string::npos)
        << run.output;
    run = Tkhost("params --state-in /nonexistent/state.plist");
    EXPECT_EQ(run.status, 1);
    const std::string notState = testing::TempDir() + "tkhost-not-state.plist";
    {
        std::ofstream out(notState);
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>type</key><integer>1</integer></dict>"
               "</plist>";
    }
    run = Tkhost("params --state-in " + notState);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("--state-in " + notState), std::string::npos) << run.output;
}
