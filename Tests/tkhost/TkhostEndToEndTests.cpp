// Runs the tkhost program against the component built in this tree.
#include "MidiFileWriting.h"
#include "ProgramRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Judges a command-line audio host from outside, by its exit status, its printed text and the
// files it leaves. Most tests build a shell command, run it through this helper, and then read
// back the WAV, kit, pad or state file with the small readers below. Parameter ids follow one
// layout throughout: setting n of pad p, counted from 0, is 99 * p + n, and 297 is the global
// velocity curve. Tests that use a folder of their own also compare its whole listing, so a stray
// output or temporary file fails them.
ProgramRun Tkhost(const std::string& arguments) { return RunShell(std::string(TKHOST_PROGRAM) + " " + arguments); }

// Empty parts in the middle are kept, so the columns of a table stay in place, but nothing is
// added after a final separator: "a\nb\n" gives two parts, not three. The line counts below rely
// on that. An empty text gives no parts.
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
    // Holds frames * channels values, so the length in frames is samples.size() / channels; frame
    // f of channel c is at f * channels + c.
    std::vector<float> samples; // interleaved
};

Wav ReadWav(const std::string& path)
{
    Wav wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A file that cannot be opened gives an empty Wav with 0 channels and rate 0, which the
    // callers' checks of channels, rate or length then catch.
    if (!file)
        return wav;
    wav.channels = info.channels;
    wav.rate = info.samplerate;
    wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // libsndfile scales integer samples to the range -1 to 1 when it reads them as float, so one
    // set of dB limits serves the 16-bit, 24-bit and float files alike.
    sf_readf_float(file, wav.samples.data(), info.frames);
    sf_close(file);
    return wav;
}

// Peak over all channels in dB relative to full scale, where 1.0 is 0 dB and 0.1 is -20 dB. The
// range is given in frames and is cut off at the end of the file. Exact zeros give -400 in place
// of minus infinity, so a test can ask for complete silence with an equality; a range wholly past
// the end gives -400 too.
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
    // Both values lie within their ranges, so no warning is printed; one more line of output would
    // break the exact line count below.
    const ProgramRun run = Tkhost("params --set 4=3 --set 297=-1");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines = Split(run.output, '\n');
    // One header, 298 parameters (3 pads * 99 settings + 1 global) and 4 clumps.
    ASSERT_EQ(lines.size(), 1u + 298u + 4u) << run.output;
    // The first line names the columns and says which default the fifth one is.
    const std::vector<std::string> header = Split(lines[0], '\t');
    ASSERT_EQ(header.size(), 9u) << lines[0];
    EXPECT_EQ(header[0], "# id");
    EXPECT_EQ(header[1], "name");
    EXPECT_NE(header[4].find("the middle of the range"), std::string::npos) << header[4];
    EXPECT_EQ(header[8], "clump");
    // With the header gone, the index of a line equals the id of its parameter, and the clump
    // lines begin at index 298.
    lines.erase(lines.begin());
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

    // Id 100 is 99 + 1, setting 1 of the second pad. Its two number columns differ: 63.5 is the
    // middle of the range, and 37 is the value the instrument holds after it starts.
    EXPECT_EQ(byId[100][1], "02:MIDI Root Key");
    EXPECT_EQ(byId[100][4], "63.5");
    EXPECT_EQ(byId[100][5], "37");
    EXPECT_EQ(byId[100][7], "0xC9F70010");
    EXPECT_EQ(byId[100][8], "2");
    // Setting 0 holds 0, 1 and 2 on the three pads, at ids 0, 99 and 198. A host that mixed up the
    // pads' offsets would show the wrong number here.
    EXPECT_EQ(byId[0][5], "0");
    EXPECT_EQ(byId[99][5], "1");
    EXPECT_EQ(byId[198][5], "2");
    EXPECT_EQ(byId[9][5], "1");
    EXPECT_EQ(byId[201][5], "38");
    EXPECT_EQ(byId[296][1], "03:Model Parameter #24");
    EXPECT_EQ(byId[296][8], "3");
    EXPECT_EQ(byId[297][1], "Global:Velocity Curve");
    // The table's maximum for the curve is 1, while the out-of-range warnings use the wider range
    // of -2 to 6 that SetTakesANameAndWarnsOnceOutsideTheRange checks. The two numbers must not be
    // confused.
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
    // Times are absolute ticks. A quarter lasts 0.5 s, so quarter / 5 is 96 ticks or 0.1 s, and
    // three quarters more is 1.6 s. The notes end in different ways on purpose: a note-off, a
    // note-on with velocity 0, and a note-off on the second MIDI channel, so the run covers each
    // form.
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
    // Equality with -400 asks for samples of exactly zero, not merely quiet ones.
    EXPECT_EQ(PeakDb(wav, 0, starts[0]), -400.0) << "sound before the first note";
    for (int pad = 0; pad < 3; ++pad) {
        const std::size_t start = starts[pad];
        // Silent (or nearly) just before its note; sounding within 10 ms after it,
        // and its onset, the first frame above twice what is left of the pads
        // before it, within 8 frames of the note's frame.
        EXPECT_LT(PeakDb(wav, start - 2205, 2205), -60.0) << pad;
        // The loudest sample in the 50 ms before the note, 2205 frames, is what earlier pads still
        // leave behind. Measuring it lets the onset search tell a new note from an old decay.
        float left = 0.0f;
        for (std::size_t i = start - 2205; i < start; ++i)
            left = std::max(left, std::fabs(wav.samples[i]));
        // Steps forward to the first sample above twice the remainder: with 0.0001 left, the onset
        // is the first one past 0.0002. The floor of 1.0e-9 matters when nothing is left, because
        // the limit would otherwise be 0 and the tiniest residue would count as a note. If no
        // sample passes, the index reaches the end of the file and the check below fails. The file
        // has one channel, so samples and frames have the same index.
        std::size_t onset = start;
        while (onset < wav.samples.size() && std::fabs(wav.samples[onset]) <= std::max(2 * left, 1.0e-9f))
            ++onset;
        EXPECT_LT(onset, start + 8) << pad;
        EXPECT_GT(PeakDb(wav, start, 441), -30.0) << pad;
        // Decayed to silence 1.4 s later.
        EXPECT_LT(PeakDb(wav, start + 61740, 2205), -60.0) << pad;
    }
    // A NaN would slip through the peak checks, since std::max(peak, NaN) keeps the old peak. It
    // has to be looked for separately.
    for (float sample : wav.samples)
        ASSERT_TRUE(std::isfinite(sample));
}

TEST(TkhostRender, DemoPatternWithEveryFormat)
{
    // Without --midi the program renders its built-in demo pattern. The lower limit shows that the
    // pattern is heard; the upper one shows that the peak stays below full scale in each format.
    for (const char* format : {"f32", "s24", "s16"}) {
        const std::string wavPath = testing::TempDir() + "demo-" + format + ".wav";
        const ProgramRun run = Tkhost(std::string("render -o ") + wavPath + " --format " + format + " --rate 48000 --block 100");
        ASSERT_EQ(run.status, 0) << run.output;
        const Wav wav = ReadWav(wavPath);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.rate, 48000);
        // The default render has two channels, so half the number of samples is the number of
        // frames.
        EXPECT_GT(PeakDb(wav, 0, wav.samples.size() / 2), -20.0) << format;
        EXPECT_LT(PeakDb(wav, 0, wav.samples.size() / 2), 0.0) << format;
    }
}

TEST(TkhostRender, ErrorsAreClearWithTheirExitStatus)
{
    // An unknown option is a usage error: status 2 and the usage text. The runs below have options
    // the program knows and fail later, while it carries them out, with status 1.
    ProgramRun run = Tkhost("render --frobnicate");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--frobnicate"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage:"), std::string::npos);

    run = Tkhost("render --midi /nonexistent/file.mid -o " + testing::TempDir() + "x.wav");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("/nonexistent/file.mid"), std::string::npos) << run.output;

    run = Tkhost("render --channels 3 -o " + testing::TempDir() + "x.wav");
    EXPECT_EQ(run.status, 1);
    // The refusal must show both the Audio Unit error by name and the request that caused it.
    EXPECT_NE(run.output.find("kAudioUnitErr_FormatNotSupported"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("3 channels"), std::string::npos) << run.output;

    run = Tkhost("render --component /nonexistent/T.component -o " + testing::TempDir() + "x.wav");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("/nonexistent/T.component"), std::string::npos) << run.output;

    // The ids end at 297. An id that does not exist gives status 1, whereas an unknown parameter
    // name gives 2, as SetTakesANameAndWarnsOnceOutsideTheRange checks.
    run = Tkhost("params --set 400=1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("400"), std::string::npos) << run.output;
}

namespace {

// Read in binary, so comparisons of two texts are byte for byte. A file that cannot be opened
// gives an empty string, which makes the searches in it fail instead of stopping the test.
std::string FileText(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The 298 parameter lines of a params run: those after its header (warnings on
// standard error may come before it).
std::vector<std::string> ParameterLines(const std::string& output)
{
    std::vector<std::string> lines = Split(output, '\n');
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.rfind("# id\t", 0) == 0; });
    if (header != lines.end())
        lines.erase(lines.begin(), header + 1);
    // Drops the clump lines after the parameters. Taking the smaller size keeps a short listing
    // short; resizing straight to 298 would pad it with empty lines and hide that some are
    // missing.
    lines.resize(std::min<std::size_t>(lines.size(), 298));
    return lines;
}

// Replaces the value that follows <key>key</key> in a property-list text.
std::string ReplaceValue(std::string text, const std::string& key, const std::string& value)
{
    const std::string tag = "<key>" + key + "</key>";
    const auto at = text.find(tag);
    // An absent key leaves the text as it was, without a failure here; the check that follows in
    // the test has to notice it.
    if (at == std::string::npos)
        return text;
    // Finds the whole element after the key, skipping the white space between. In
    // <key>version</key> <integer>0</integer> the first '<' opens <integer>, the next "</" begins
    // its end tag, and the '>' after that closes it; everything between is replaced. This suits
    // values with an end tag and no elements inside them; a dictionary or an array would be cut
    // off at its first inner end tag.
    const auto open = text.find('<', at + tag.size());
    const auto close = text.find('>', text.find("</", open));
    return text.replace(open, close + 1 - open, value);
}

} // namespace

TEST(TkhostState, StateOutThenStateInReproducesEveryParameterAndName)
{
    const std::string state = testing::TempDir() + "tkhost-state.plist";
    // The ids touch each part of the layout: 4 is on the first pad, 107 = 99 + 8 and 206 = 198 + 8
    // are the volumes of the other two, and 297 is global. The names, the global volume and the
    // MIDI channel are not parameters, so the listing cannot show them and the files are checked
    // for them.
    const ProgramRun first =
        Tkhost("params --set 4=3 --set 107=0.5 --set 206=2 --set 297=-1.5 --kit-name 'Live Set' --pad-name "
               "'1=Snare Drum' --global-volume 0.5 --midi-channel 10 --state-out " +
               state);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string text = FileText(state);
    EXPECT_NE(text.find("<key>kitName</key>\n\t<string>Live Set</string>"), std::string::npos) << text;
    // The option counts pads from 0 and the state's key counts from 1: --pad-name 1 is stored
    // under "Pad 2".
    EXPECT_NE(text.find("<key>Pad 2</key>\n\t<string>Snare Drum</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>globalMIDIChannel</key>\n\t<integer>10</integer>"), std::string::npos);

    const std::string again = testing::TempDir() + "tkhost-state-again.plist";
    const std::string kit = testing::TempDir() + "tkhost-state.tkpl";
    // One run restores the state and saves it again, so the load has to take effect before the
    // saves for the comparisons below to hold.
    const ProgramRun second = Tkhost("params --state-in " + state + " --state-out " + again + " --save-kit " + kit);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(ParameterLines(second.output), ParameterLines(first.output));
    // Guards the equality above: if the --set options had no effect, both listings would show the
    // defaults and still agree.
    EXPECT_NE(ParameterLines(second.output), ParameterLines(Tkhost("params").output));
    // Byte for byte the same, which also covers the names, the MIDI channel and the other entries
    // that the parameter listing leaves out.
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
    // The fixed tail makes the length depend on the last event alone. With the default ending, the
    // length would follow the decay of the sound, and the comparison of lengths with the silenced
    // render could not hold.
    ProgramRun run = Tkhost("render --tail 0.2 -o " + before + " --save-kit " + kit);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("kit saved -> " + kit), std::string::npos);
    const Wav original = ReadWav(before);
    ASSERT_FALSE(original.samples.empty());
    EXPECT_GT(PeakDb(original, 0, original.samples.size() / 2), -40.0);

    // The kit is plain XML: silence every pad but the third, halve the global volume.
    std::string text = FileText(kit);
    // The kit's keys count pads from 0, part0 to part2. All three volumes go to 0, so the result
    // must be below -120 dB and not just quieter.
    text = ReplaceValue(text, "part0:Volume", "<real>0</real>");
    // An integer among reals: whoever edits the text may write either type, and both must be taken
    // as the volume.
    text = ReplaceValue(text, "part1:Volume", "<integer>0</integer>");
    text = ReplaceValue(text, "part2:Volume", "<real>0</real>");
    const std::string edited = testing::TempDir() + "tkhost-edited.tkpl";
    {
        // The inner scope closes the stream, and so writes out its buffer, before the program
        // opens the file.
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
    // Exact equality of each sample: rendering must give the same result from run to run, and the
    // kit must store its values without loss.
    EXPECT_EQ(ReadWav(same).samples, original.samples);
}

TEST(TkhostKit, PadFilesAndFailedRequestsReportTheAlert)
{
    const std::string pad = testing::TempDir() + "tkhost-pad.tkpp";
    // Setting 8 of pad 0 and its name go into the pad file. The next run loads that file into pad
    // 2, so the same volume has to turn up at 198 + 8.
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
    // Two messages are expected for one failure: the program's line with the option, path and
    // error name, and the text that the instrument itself raises as an alert.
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
    // A well-formed property list that is not a saved state: it parses, so the refusal has to come
    // from its content.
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

namespace {

// A folder of its own for each test.
class TkhostFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return mFolder.Path(name); }
    // Hidden files must be listed too: the interrupted render is recognised by its temporary file,
    // whose name begins with a dot. Comparing this list as a whole therefore shows that no
    // temporary file is left. The expected lists are written in alphabetical order.
    std::vector<std::string> Names() const { return mFolder.Names(); }

    static std::size_t Count(const std::string& text, const std::string& part)
    {
        // Moves on by one character after each match, so overlapping matches would count as well.
        // The part must not be empty.
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // One bass drum note at 0 s, let go at 0.25 s (96 ticks a quarter at 120 bpm).
    std::string OneNote() const
    {
        const std::string midi = Path("one-note.mid");
        // No tempo event is written: a Standard MIDI File without one plays at 120 beats a minute,
        // so 96 ticks last 0.5 s and 48 ticks 0.25 s.
        MidiFileWriting::Write(midi, 96, {{0, {0x90, 36, 110}}, {48, {0x80, 36, 0}}});
        return midi;
    }

    // GoogleTest creates a new fixture object for each test, so each one starts with its own
    // folder, and the listings hold just what that test has made.
    TestFolder mFolder{"tkhost"};
};

constexpr std::size_t kRate = 44100;

} // namespace

TEST_F(TkhostFiles, APadRoutedToAMissingBusIsReportedOnceAndTheOtherPadsPlay)
{
    // One note per pad, half a second apart; pad 1 goes to bus 1, which the
    // instrument lacks.
    const std::string midi = Path("three.mid");
    // At 96 ticks a quarter and the default tempo the notes fall at 0 s, 0.5 s and 1 s. The first
    // two have no note-off, so the last event is the one at tick 200.
    MidiFileWriting::Write(midi, 96,
                           {{0, {0x90, 36, 110}}, {96, {0x90, 37, 110}}, {192, {0x90, 38, 110}}, {200, {0x80, 38, 0}}});
    const std::string wavPath = Path("missing-bus.wav");
    // Id 105 is 99 + 6, the output bus of pad 1. A wrong route is a warning and not a failure: the
    // status stays 0 and the file is written.
    const ProgramRun run = Tkhost("render --midi " + midi + " --set 105=1 --channels 1 --tail 0.5 -o " + wavPath);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "pad 1 is routed to output bus 1, which this instrument does not have\n"), 1u)
        << run.output;
    // The looser search finds a report about any pad or bus, so a count of 1 also rules out
    // messages about the two correctly routed pads.
    EXPECT_EQ(Count(run.output, "routed to output bus"), 1u) << run.output;
    const Wav wav = ReadWav(wavPath);
    // The last event at 200 ticks, 1.0417 s, then half a second.
    ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(std::llround(200.0 / 96 * 0.5 * kRate)) + kRate / 2);
    // Pad 0 sounds from 0 s, pad 1 not at 0.5 s, pad 2 from 1 s: each a block of its own.
    EXPECT_GT(PeakDb(wav, 0, 4410), -30.0);
    // Pad 0 is still decaying at 0.5 s, so silence cannot be asked for. Instead, the 10 ms after
    // the note may not be more than 1 dB louder than the 10 ms before it.
    EXPECT_LT(PeakDb(wav, kRate / 2, 441), PeakDb(wav, kRate / 2 - 441, 441) + 1.0) << "no onset of pad 1";
    EXPECT_GT(PeakDb(wav, kRate, 4410), -30.0);
}

TEST_F(TkhostFiles, ANonFiniteSampleFailsTheRenderNamingItsBlockAndLeavesNoFile)
{
    // The faulty instrument puts +inf at frame 22050 when pad 0's "Tuning" is 11.5.
    const std::string wavPath = Path("take.wav");
    {
        // Something has to stand at the target beforehand, to show that a failed render leaves an
        // existing file untouched.
        std::ofstream earlier(wavPath);
        earlier << "the earlier take";
    }
    ProgramRun run = Tkhost(std::string("render --component ") + FAULTY_SYNTH_BUNDLE + " --set 4=11.5 -o " + wavPath);
    EXPECT_EQ(run.status, 1) << run.output;
    // Blocks hold 512 frames by default: 22050 / 512 is 43 with 34 left over, so block 43 starts
    // at 43 * 512 = 22016 and ends at 22527.
    EXPECT_NE(run.output.find("block 43 (frames 22016 to 22527) holds a sample that is not finite (+inf at frame "
                              "22050, channel 0)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(FileText(wavPath), "the earlier take");
    EXPECT_EQ(Names(), std::vector<std::string>{"take.wav"});

    // A failed render call is named with its block, and leaves nothing either.
    run = Tkhost(std::string("render --component ") + FAULTY_SYNTH_BUNDLE + " --set 4=-11.5 --block 100 -o " +
                 Path("failed.wav"));
    EXPECT_EQ(run.status, 1) << run.output;
    // With blocks of 100, frame 22050 falls into block 220, frames 22000 to 22099. The value -11.5
    // makes the render call itself return an error, where 11.5 gave a bad sample.
    EXPECT_NE(run.output.find("kAudioUnitErr_CannotDoInCurrentContext (-10863) in block 220 (frames 22000 to 22099)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(Names(), std::vector<std::string>{"take.wav"});
    // The same instrument without the fault renders.
    run = Tkhost(std::string("render --component ") + FAULTY_SYNTH_BUNDLE + " --tail 0.1 -o " + wavPath);
    EXPECT_EQ(run.status, 0) << run.output;
    // The target held plain text until now. Two channels read from it show that a successful
    // render does replace the earlier file.
    EXPECT_EQ(ReadWav(wavPath).channels, 2);
}

TEST_F(TkhostFiles, AnOutputThatCannotBeWrittenFailsBeforeTheRender)
{
    // The output is opened before the MIDI file is played and before the component
    // is opened: its refusal comes first.
    ProgramRun run = Tkhost("render --component /nonexistent/T.component -o " + Path("no-folder/out.wav"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(Path("no-folder/out.wav") + ": cannot be written (No such file or directory)"),
              std::string::npos)
        << run.output;

    // A pipe or a device is never replaced by the file.
    const std::string pipe = Path("pipe.wav");
    // Opening a pipe for writing blocks until someone reads from it, and nobody does here, so a
    // program that simply opened its output would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    run = Tkhost("render --tail 0 -o " + pipe);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(pipe + ": is a named pipe (FIFO), not a regular file"), std::string::npos) << run.output;
    // Nor by a saved kit, pad or state.
    for (const std::string option : {"--save-kit ", "--save-pad 1=", "--state-out "}) {
        // Here the message begins with the option, while a render's message about -o begins with
        // the path.
        run = Tkhost("params " + option + pipe);
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_NE(run.output.find(option + pipe + ": is a named pipe (FIFO), not a regular file"), std::string::npos)
            << run.output;
    }
    // The messages alone do not show that the pipe survived. A file renamed over it would leave
    // the same name in the folder, so the type is checked as well.
    struct stat info {};
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(TkhostFiles, AnInterruptedRenderLeavesNoPartialFile)
{
    // An hour of music: interrupted long before its end.
    const std::string midi = Path("hour.mid");
    // One tick per quarter and a quarter of 1000000 microseconds make a tick one second, so 3600
    // ticks are an hour.
    MidiFileWriting::Write(midi, 1, {{0, MidiFileWriting::Tempo(1000000)}, {3600, {0x90, 36, 100}}});
    const std::string wavPath = Path("hour.wav");
    // Started with fork and exec and not through the shell helper, because the test needs the
    // program's own process id to send it the signal while it runs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child does nothing but exec. If that fails, _exit leaves at once, without running the
    // test program's exit handlers or writing its buffered output a second time.
    if (child == 0) {
        ::execl(TKHOST_PROGRAM, TKHOST_PROGRAM, "render", "--midi", midi.c_str(), "--tail", "0", "-o", wavPath.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Once the temporary file beside the target exists, the render is under way.
    bool writing = false;
    // Looks every 100 microseconds, up to 600000 times, which is at least a minute. The limit
    // keeps a render that never starts from hanging the test.
    for (int wait = 0; wait < 600000 && !writing; ++wait) {
        for (const std::string& name : Names())
            writing = writing || name.rfind(".hour.wav.", 0) == 0;
        if (!writing)
            ::usleep(100);
    }
    ::kill(child, SIGINT);
    // The child is collected before any check on the temporary file, so a failed check leaves no
    // process behind.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(writing) << "no temporary file appeared";
    // The program must end by the signal itself and not with an exit status of its own, so that
    // whoever started it can see that it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    // Neither the target nor the temporary file may remain; the MIDI file is the test's own input.
    EXPECT_EQ(Names(), std::vector<std::string>{"hour.mid"});
}

TEST_F(TkhostFiles, InputsThatAreNotRegularFilesAreRefusedWithoutWaiting)
{
    // With no writer on the pipe, a blocking read would never return.
    const std::string pipe = Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string option : {"--kit ", "--pad 1=", "--state-in "}) {
        const ProgramRun run = Tkhost("params " + option + pipe);
        EXPECT_EQ(run.status, 1) << option << run.output;
        EXPECT_NE(run.output.find(option + pipe + ": is a named pipe (FIFO), not a regular file"), std::string::npos)
            << run.output;
    }
    const ProgramRun run = Tkhost("render --midi " + pipe + " -o " + Path("out.wav"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("--midi " + pipe + ": is a named pipe (FIFO), not a regular file"), std::string::npos)
        << run.output;
    // /dev/stdin is a pipe, a terminal or /dev/null here: never a regular file.
    const ProgramRun stdinRun = Tkhost("render --midi /dev/stdin -o " + Path("out.wav") + " < /dev/null");
    EXPECT_EQ(stdinRun.status, 1);
    EXPECT_NE(stdinRun.output.find("/dev/stdin: is a character device, not a regular file"), std::string::npos)
        << stdinRun.output;
    // No out.wav: the refusal of the input leaves no output either.
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

TEST_F(TkhostFiles, LegalMidiFilesPlayAndADamagedOneIsRefusedAtItsByte)
{
    // A system-exclusive packet continued by F7 packets, an F7 escape and a track
    // without End of Track: legal, and the old MIDI file library aborted on each.
    const std::string legal = Path("legal.mid");
    // The first packet has no closing F7; the second, one tick later, brings it. The third sends
    // the single byte FA as it is. The last argument leaves out the End of Track event. The note
    // at tick 48 comes after all of these, so it sounds at 0.25 s only if they were read correctly
    // and took their proper lengths.
    MidiFileWriting::Save(legal, MidiFileWriting::File(0, 96,
                                                       {MidiFileWriting::Track({{0, {0xF0, 0x02, 0x43, 0x10}},
                                                                                {1, {0xF7, 0x02, 0x4C, 0xF7}},
                                                                                {2, {0xF7, 0x01, 0xFA}},
                                                                                {48, {0x90, 36, 100}}},
                                                                               false)}));
    ProgramRun run = Tkhost("render --midi " + legal + " --tail 0.5 -o " + Path("legal.wav"));
    ASSERT_EQ(run.status, 0) << run.output;
    const Wav wav = ReadWav(Path("legal.wav"));
    // Exact silence for the first 11025 frames: none of the packets before the note may make a
    // sound.
    EXPECT_EQ(PeakDb(wav, 0, kRate / 4), -400.0);
    EXPECT_GT(PeakDb(wav, kRate / 4, kRate / 4), -30.0) << "the note at 0.25 s";

    // A track whose length runs far past the end of the file.
    const std::string damaged = Path("damaged.mid");
    MidiFileWriting::Bytes bytes = MidiFileWriting::File(0, 96, {MidiFileWriting::Track({{0, {0x90, 36, 100}}})});
    // Byte 18 is the highest byte of the track's length: 14 bytes of file header and the 4 letters
    // "MTrk" come before it. The track has 8 bytes, 4 for the note with its delta time and 4 for
    // End of Track, so the length becomes 0x40000008, the 1073741832 in the message.
    bytes[18] = 0x40;
    MidiFileWriting::Save(damaged, bytes);
    run = Tkhost("render --midi " + damaged + " -o " + Path("damaged.wav"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("--midi " + damaged + ": byte 18: the chunk's length of 1073741832 bytes runs past the "
                              "end of the file"),
              std::string::npos)
        << run.output;
    // The legal file's output is there, and nothing was left for the damaged one.
    EXPECT_EQ(Names(), (std::vector<std::string>{"damaged.mid", "legal.mid", "legal.wav"}));
}

TEST_F(TkhostFiles, RatesAndLengthsAWavFileCannotHoldAreRefused)
{
    // One refused command: its arguments, the expected status and words that must appear in the
    // output. Status 2 goes with values that can be judged from the command line, and 1 with those
    // that need the MIDI file to be read.
    struct Case {
        std::string arguments;
        int status;
        std::string words;
    };
    // Uses the largest numbers the format can hold: a tempo has three bytes, at most 16777215, and
    // a delta time 28 bits. Their product is about 4.5036e+09 s, the figure in the message.
    const std::string late = Path("late.mid");
    // 2^28 - 1 ticks of 16.777215 s: a note some 143 years in.
    MidiFileWriting::Write(late, 1, {{0, MidiFileWriting::Tempo(16777215)}, {0x0FFFFFFF, {0x90, 36, 100}}});
    // 65535 such tracks one after the other: past the frames a render can count.
    const std::string latest = Path("latest.mid");
    const MidiFileWriting::Bytes track = MidiFileWriting::Track({{0, MidiFileWriting::Tempo(16777215)},
                                                                 {0x0FFFFFFF, {0x90, 36, 100}}});
    MidiFileWriting::Save(latest, MidiFileWriting::File(2, 1, std::vector<MidiFileWriting::Bytes>(65535, track)));
    for (const Case& c : {Case{"--rate 44100.5", 2, "--rate: 44100.5 is not a whole number of hertz"},
                          Case{"--rate 0.001", 2, "--rate: 0.001 is not a whole number of hertz"},
                          Case{"--rate 1000", 2, "--rate: 1000 Hz lies outside 8000 to 768000 Hz"},
                          Case{"--midi ''", 2, "--midi: the path is empty"},
                          Case{"--tail 1000", 2, "--tail: the tail must lie between 0 and 600 seconds"},
                          Case{"--midi " + late, 1,
                               "the last event lies at 4.5036e+09 s; tkhost renders at most 24 hours"},
                          Case{"--midi " + latest, 1, "; tkhost renders at most 24 hours"}}) {
        const ProgramRun run = Tkhost("render " + c.arguments + " -o " + Path("out.wav"));
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.output;
        EXPECT_NE(run.output.find(c.words), std::string::npos) << run.output;
    }
    // No out.wav from any of the refused runs.
    EXPECT_EQ(Names(), (std::vector<std::string>{"late.mid", "latest.mid"}));
    // A whole rate is written as it is.
    const ProgramRun run = Tkhost("render --rate 22050 --tail 0 -o " + Path("out.wav"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadWav(Path("out.wav")).rate, 22050);
}

TEST_F(TkhostFiles, ByDefaultTheRenderEndsAHundredMillisecondsIntoTheQuietAfterTheLastEvent)
{
    // A release of 10 s on the bass drum: the old 2 s tail cut it off while it sounded.
    const std::string wavPath = Path("release.wav");
    ProgramRun run = Tkhost("render --midi " + OneNote() + " --set 17=10 -o " + wavPath);
    ASSERT_EQ(run.status, 0) << run.output;
    const Wav wav = ReadWav(wavPath);
    // Two channels by default, so frames are half the samples.
    const std::size_t frames = wav.samples.size() / 2;
    // The note-off at 0.25 s, frame 11025.
    const std::size_t lastEvent = kRate / 4;
    ASSERT_GT(frames, lastEvent + 2 * kRate) << "longer than two seconds after the last event";
    ASSERT_LT(frames, lastEvent + 60 * kRate);
    // The last 100 ms lie below -120 dBFS and the frame before them does not.
    EXPECT_LT(PeakDb(wav, frames - kRate / 10, kRate / 10), -120.0);
    // Together with the line above this fixes the end to the frame: the last 4410 frames are quiet
    // and the one before them is not, so the render stopped neither early nor late.
    EXPECT_GE(PeakDb(wav, frames - kRate / 10 - 1, 1), -120.0);

    // --tail still fixes the length.
    run = Tkhost("render --midi " + OneNote() + " --set 17=10 --tail 0.5 -o " + wavPath);
    ASSERT_EQ(run.status, 0) << run.output;
    // 11025 + 22050 frames, although the release is still sounding there.
    EXPECT_EQ(ReadWav(wavPath).samples.size() / 2, lastEvent + kRate / 2);
}

TEST_F(TkhostFiles, IntegerFormatsReportTheSamplesTheyClip)
{
    // Every pad and the global volume at their loudest: the demo peaks above full scale.
    const std::string loud = "--set 8=3.16 --set 107=3.16 --set 206=3.16 --global-volume 3.16 --tail 0.5 -o ";
    ProgramRun run = Tkhost("render " + loud + Path("s16.wav") + " --format s16");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" beyond full scale (peak +"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("clipped in the 16-bit file"), std::string::npos) << run.output;
    // The count is that of the samples past full scale in the float render.
    run = Tkhost("render " + loud + Path("f32.wav"));
    ASSERT_EQ(run.status, 0) << run.output;
    // Float samples can go past 1.0 without loss, so the float file has nothing to report as
    // clipped.
    EXPECT_EQ(run.output.find("clipped"), std::string::npos) << run.output;
    const Wav floats = ReadWav(Path("f32.wav"));
    // Counts single samples and not frames, so a frame too loud in both channels counts twice. A
    // sample at exactly 1.0 does not count.
    const auto past = std::count_if(floats.samples.begin(), floats.samples.end(),
                                    [](float sample) { return std::fabs(sample) > 1.0f; });
    ASSERT_GT(past, 0);
    run = Tkhost("render " + loud + Path("s24.wav") + " --format s24");
    // The number comes from a different run, so this relies on two renders of the same settings
    // being identical.
    EXPECT_NE(run.output.find("warning: " + std::to_string(past) + " samples beyond full scale"), std::string::npos)
        << run.output;
}

TEST_F(TkhostFiles, SetTakesANameAndWarnsOnceOutsideTheRange)
{
    // The quotes are for the shell: the names contain spaces and a '#'. The names carry the pad
    // number from 01, so "03:Model Parameter #24" is id 296.
    ProgramRun run = Tkhost("params --set '01:Filter Cutoff=500' --set '03:Model Parameter #24=0.25'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines = ParameterLines(run.output);
    EXPECT_EQ(Split(lines.at(68), '\t').at(5), "500");
    EXPECT_EQ(Split(lines.at(296), '\t').at(5), "0.25");
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;

    // A name that is almost right must not be matched to its nearest neighbour; it is refused with
    // status 2.
    run = Tkhost("params --set '01:Filter Cutof=500'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--set 01:Filter Cutof=500: no parameter is named \"01:Filter Cutof\""),
              std::string::npos)
        << run.output;

    // Outside the range: set as given, with one warning naming the range. The
    // velocity curve's range is the curve's, -2 to 6.
    run = Tkhost("params --set 61=1e30 --set 297=-2 --set '02:Pan=-1.5' --global-volume 16");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "warning: --set 61=1e30: 1e+30 lies outside the range of 01:Distortion Tone 1, 0 "
                                "to 1\n"),
              1u)
        << run.output;
    EXPECT_EQ(Count(run.output, "warning: --set 02:Pan=-1.5: -1.5 lies outside the range of 02:Pan, -1 to 1\n"), 1u);
    EXPECT_EQ(Count(run.output, "warning: --global-volume 16 lies outside the range of the global volume, 0 to "
                                "3.16228; the instrument plays it as 3.16228\n"),
              1u);
    // Four values are given and three warnings expected: -2 for the velocity curve is exactly its
    // lower end, and the ends belong to the range.
    EXPECT_EQ(Count(run.output, "warning"), 3u) << run.output;
    lines = ParameterLines(run.output);
    // The warning does not change the value: the parameter holds 1e+30. The global volume differs,
    // as its warning says that 16 is played as 3.16228.
    EXPECT_EQ(Split(lines.at(61), '\t').at(5), "1e+30");
    run = Tkhost("params --global-volume -1");
    EXPECT_NE(run.output.find("--global-volume -1 lies outside the range of the global volume, 0 to 3.16228; the "
                              "instrument plays it as 0"),
              std::string::npos)
        << run.output;
    run = Tkhost("params --set 297=6.5");
    EXPECT_NE(run.output.find("lies outside the range of Global:Velocity Curve, -2 to 6"), std::string::npos)
        << run.output;
}

TEST_F(TkhostFiles, AFileOfTheWrongKindIsNamedNotLoaded)
{
    const std::string kit = Path("kit.tkpl");
    const std::string pad = Path("pad.tkpp");
    const std::string state = Path("state.plist");
    // One run writes a file of each kind, so the three differ in kind and not in where they came
    // from.
    ProgramRun run = Tkhost("params --save-kit " + kit + " --save-pad 0=" + pad + " --state-out " + state);
    ASSERT_EQ(run.status, 0) << run.output;
    struct Case {
        std::string arguments;
        std::string words;
    };
    // Each file is given to the two options it does not belong to. The message has to name both
    // kinds, and the longer ones also name the option that would load the file.
    for (const Case& c : {Case{"--kit " + pad, "--kit " + pad + ": this is a pad file, not a kit file (load it with "
                                                                "--pad N=" + pad + ")"},
                          Case{"--kit " + state, ": this is a saved state, not a kit file (restore it with --state-in"},
                          Case{"--pad 2=" + kit, "--pad 2=" + kit + ": this is a kit file, not a pad file (load it "
                                                                     "with --kit " + kit + ")"},
                          Case{"--pad 1=" + state, ": this is a saved state, not a pad file"},
                          Case{"--state-in " + kit, "--state-in " + kit + ": this is a kit file, not a saved state"},
                          Case{"--state-in " + pad, ": this is a pad file, not a saved state"}}) {
        run = Tkhost("params " + c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_NE(run.output.find(c.words), std::string::npos) << run.output;
    }
    // Each of the right kind loads.
    run = Tkhost("params --kit " + kit + " --pad 1=" + pad + " --state-in " + state);
    // Shows that the three files are sound, so the refusals above were due to the option and not
    // to a broken file.
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(TkhostFiles, RefusedStatesSayWhyAndLargeFilesSayTheLimit)
{
    const std::string state = Path("state.plist");
    ASSERT_EQ(Tkhost("params --state-out " + state).status, 0);
    const std::string text = FileText(state);
    struct Case {
        std::string name;
        std::string text;
        std::string words;
    };
    // Starts from the untouched text each time, so each case differs from a valid state in one
    // entry and the reason given can come from that entry alone.
    const auto replaced = [&](const std::string& key, const std::string& value) {
        return ReplaceValue(text, key, value);
    };
    // The manufacturer code of another maker ('Othr').
    for (const Case& c :
         {Case{"version", replaced("version", "<integer>3</integer>"),
               "its \"version\" is 3, and the instrument reads states of version 0"},
          Case{"maker", replaced("manufacturer", "<integer>1333028978</integer>"),
               "it is the state of component 'aumu' 'tkvl' 'Othr', not of this one ('aumu' 'tkvl' 'Pldv')"},
          Case{"data", replaced("data", "<data>AAAA</data>"), "its parameter \"data\" is damaged"},
          Case{"no-version", replaced("version", "<string>x</string>"), "it has no \"version\" number"}}) {
        // The four refusals share one frame: the option with its path, the reason, and at the end
        // the error name with its number. A "version" that is text and not a number counts as
        // having no version number.
        const std::string edited = Path(c.name + ".plist");
        {
            std::ofstream out(edited, std::ios::binary);
            out << c.text;
        }
        const ProgramRun run = Tkhost("params --state-in " + edited);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.output.find("--state-in " + edited + ": the instrument refuses it: " + c.words),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("(kAudioUnitErr_InvalidPropertyValue (-10851))\n"), std::string::npos);
    }

    // A kit past the 4 MiB the instrument reads is refused, saying so.
    const std::string big = Path("big.tkpl");
    ASSERT_EQ(Tkhost("params --save-kit " + big).status, 0);
    // Lengthens a valid kit to 5 MiB; the added part reads as zero bytes. The beginning is still a
    // proper kit, and the message must give the size as the reason and not a fault in the content.
    ASSERT_EQ(::truncate(big.c_str(), 5 * 1024 * 1024), 0);
    const ProgramRun run = Tkhost("params --kit " + big);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("--kit " + big + ": is 5 MiB, over the 4 MiB limit"), std::string::npos) << run.output;
}

TEST(TkhostCommandLine, HelpOfACommandAndTheVersion)
{
    ProgramRun run = Tkhost("render --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("--tail SECONDS"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("usage:"), std::string::npos) << "help, not a usage error";
    run = Tkhost("--version");
    EXPECT_EQ(run.status, 0);
    // A search backwards from position 0 can match at the very start alone, so this asks for a
    // prefix: the output must begin with the program's name and major version, and the rest may
    // change.
    EXPECT_EQ(run.output.rfind("tkhost 1.", 0), 0u) << run.output;
}
