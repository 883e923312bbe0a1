/*
 * Defines a fixed list of named render cases, plays them through the instrument's component
 * bundle, and stores, reads, checksums and compares the resulting samples. BuildCases describes
 * each case as timed settings and notes; Render then opens a new instance and walks the case block
 * by block, sending what falls due before each render call. RenderInFreshProcess does the same in
 * a forked child and takes the samples back through a pipe, so the caller's memory is unaffected
 * by the render. Rendering errors are thrown, while the file functions report failure by returning
 * false.
 */
#include "ReferenceSet.h"

#include <AudioToolbox/AudioUnitUtilities.h>
#include <Host/AudioUnitInstance.h>
#include <Host/ComponentBundle.h>
#include <Host/RenderBufferList.h>
#include <Host/StreamFormat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace reference {

namespace {

constexpr std::uint32_t kPadParameters = 99;
// Rows take indices 75 to 98, and 75 + 24 = 99, so they fill a pad's block exactly to its end.
constexpr std::uint32_t kFirstModelRow = 75;
constexpr std::uint32_t kModelRows = 24;
// The first identifier after the three pad blocks, which end at 2 * 99 + 98 = 296.
constexpr std::uint32_t kVelocityCurve = 297;

// Pad 2, index 75 gives 2 * 99 + 75 = 273. An index of 99 or more would land in the next pad's
// block.
std::uint32_t Id(std::uint32_t pad, std::uint32_t index) { return pad * kPadParameters + index; }

// Builds one case; pads play their default models on keys 36, 37 and 38.
class CaseBuilder {
public:
    // Whatever is not set through the calls below keeps the defaults of Case.
    CaseBuilder(std::string name, std::int64_t frames)
    {
        mCase.name = std::move(name);
        mCase.frames = frames;
    }
    CaseBuilder& Rate(double rate)
    {
        mCase.sampleRate = rate;
        return *this;
    }
    CaseBuilder& Stereo()
    {
        mCase.channels = 2;
        return *this;
    }
    // Render repeats the list of block sizes until the case ends and caps each at maxFrames. The
    // list must not be empty, and its sizes must be above 0.
    CaseBuilder& Blocks(std::uint32_t maxFrames, std::vector<std::uint32_t> blocks)
    {
        mCase.maxFrames = maxFrames;
        mCase.blocks = std::move(blocks);
        return *this;
    }
    // Appends without replacing. If a parameter is set twice for the same frame, the later call
    // wins, because Render keeps their order; cases use this to adjust one value after a general
    // setup.
    CaseBuilder& Set(std::uint32_t pad, std::uint32_t index, float value, std::int64_t frame = 0)
    {
        mCase.settings.push_back({frame, Id(pad, index), value});
        return *this;
    }
    // A model row as its control position, 0 to 1.
    CaseBuilder& Row(std::uint32_t pad, std::uint32_t row, float position, std::int64_t frame = 0)
    {
        return Set(pad, kFirstModelRow + row, position, frame);
    }
    CaseBuilder& EveryRow(std::uint32_t pad, float position)
    {
        for (std::uint32_t row = 0; row < kModelRows; ++row)
            Row(pad, row, position);
        return *this;
    }
    // The identifier is used as given, without a pad offset, and the value applies from frame 0.
    CaseBuilder& Global(std::uint32_t id, float value)
    {
        mCase.settings.push_back({0, id, value});
        return *this;
    }
    // velocity must not be 0, since Render takes a note with velocity 0 as a note-off.
    CaseBuilder& On(std::int64_t frame, std::uint32_t pad, std::uint8_t velocity = 100)
    {
        mCase.notes.push_back({frame, static_cast<std::uint8_t>(36 + pad), velocity});
        return *this;
    }
    CaseBuilder& Off(std::int64_t frame, std::uint32_t pad)
    {
        mCase.notes.push_back({frame, static_cast<std::uint8_t>(36 + pad), 0});
        return *this;
    }
    // Returns a copy, so a builder can be passed on and extended before its case is taken.
    Case Build() const { return mCase; }

private:
    Case mCase;
};

// LFO1 with the given shape modulating the pitch and, through its envelope
// modulation source, shaped by Env1, Env2 or its fade; the accent; LFO2 on;
// every model row at three quarters.
void EveryModulationOn(CaseBuilder& b, std::uint32_t pad, float lfoShape, float envModSource)
{
    b.Set(pad, 38, 1.0f).Set(pad, 39, lfoShape).Set(pad, 40, 2.0f).Set(pad, 41, 7.5f);
    b.Set(pad, 43, 0.4f);                                   // blend toward the global source
    b.Set(pad, 44, envModSource).Set(pad, 45, 0.6f);
    b.Set(pad, 11, 1.0f).Set(pad, 12, 40.0f).Set(pad, 13, 1.0f); // accent
    b.Set(pad, 47, 1.0f).Set(pad, 48, 3.0f).Set(pad, 50, 6.0f);  // LFO2
    b.Set(pad, 28, 1.0f).Set(pad, 22, 0.02f);                    // Env2 held
    // This writes all 24 rows, so a caller's own row values have to come after this function or
    // they are overwritten.
    b.EveryRow(pad, 0.75f);
}

std::vector<Case> BuildCases()
{
    std::vector<Case> cases;
    const char* names[3] = {"bassdrum", "wooddrum", "hihat"};
    const float lfoShapes[3] = {0.0f, 5.0f, 2.0f};
    // Together with the shapes above, this gives each pad a different combination, so the three
    // modulated cases cover all three envelope modulation sources.
    const float envModSources[3] = {1.0f, 2.0f, 0.0f};

    for (std::uint32_t pad = 0; pad < 3; ++pad) {
        // The case name is also the file name of its stored render, so it must be unique, and
        // changing it separates the case from that file.
        const std::string model = names[pad];
        {   // Defaults: a note, and a second one that cuts it (mono pad).
            CaseBuilder b(model + "-default", 10000);
            b.On(0, pad).On(5000, pad, 64);
            cases.push_back(b.Build());
        }
        {   // Every modulation on; a retrigger in the middle of a block.
            CaseBuilder b(model + "-modulated", 10000);
            EveryModulationOn(b, pad, lfoShapes[pad], envModSources[pad]);
            b.Set(pad, 8, pad == 0 ? 0.5f : 0.1f);
            // Replaces the 0.75 that EveryModulationOn gave this row; both settings are for frame
            // 0 and the later one holds.
            if (pad == 0)
                b.Row(pad, 4, 1.0f); // warp mode 3: both shifters
            b.On(0, pad, 127).On(5300, pad, 90);
            cases.push_back(b.Build());
        }
        {   // Held envelopes without their exponential output, curved
            // segments, released by a note-off; LFO1 as falling ramp through
            // the fade out.
            CaseBuilder b(model + "-held", 12000);
            b.Set(pad, 20, 1.0f).Set(pad, 21, 0.0f).Set(pad, 36, 1.0f).Set(pad, 37, 0.0f);
            b.Set(pad, 14, 0.01f).Set(pad, 18, 2.5f).Set(pad, 19, -6.0f).Set(pad, 17, 0.08f);
            b.Set(pad, 30, 0.004f).Set(pad, 31, 0.2f).Set(pad, 33, 0.9f).Set(pad, 34, -3.0f);
            b.Set(pad, 39, 4.0f).Set(pad, 45, -0.5f).Row(pad, 2, 0.5f);
            // The note-off at 7000 leaves 5000 of the 12000 frames for the release.
            b.On(0, pad).Off(7000, pad);
            cases.push_back(b.Build());
        }
        {   // Every row at its lowest, tuned down, instant envelope, loud.
            CaseBuilder b(model + "-extreme-low", 6000);
            // Set counts from the start of the pad's block, so index 4 here is the tuning. Model
            // row 4 is index 79 and is written by EveryRow.
            b.Set(pad, 8, 3.0f).EveryRow(pad, 0.0f).Set(pad, 4, -12.0f).Set(pad, 14, 0.0f).Set(pad, 15, 0.0f);
            b.On(0, pad, 127);
            cases.push_back(b.Build());
        }
        {   // Every row at its highest, tuned up, steepest curves; the volume
            // keeps the output within full scale.
            CaseBuilder b(model + "-extreme-high", 6000);
            // The volume is lower for the second and third pads, at 0.04 against 0.1 for the bass
            // drum.
            b.Set(pad, 8, pad == 0 ? 0.1f : 0.04f).EveryRow(pad, 1.0f).Set(pad, 4, 12.0f).Set(pad, 18, 4.0f).Set(pad, 19, 8.0f);
            b.Set(pad, 34, -4.0f).Set(pad, 35, -8.0f);
            b.On(0, pad, 127);
            cases.push_back(b.Build());
        }
        {   // Every model row moves during a held note: each ramp runs.
            CaseBuilder b(model + "-moving", 10000);
            b.Set(pad, 20, 1.0f).EveryRow(pad, 0.3f);
            // Row 0 moves at frame 3000 and row 23 at 3000 + 97 * 23 = 5231. No two share a frame,
            // though Render sends those that fall into one block together.
            for (std::uint32_t row = 0; row < kModelRows; ++row)
                b.Row(pad, row, 0.8f, 3000 + 97 * row);
            b.On(0, pad);
            cases.push_back(b.Build());
        }
    }
    {   // The bass drum's single shifters, up and down.
        CaseBuilder b("bassdrum-warp-up", 8000);
        // Row 4 selects the shifters: a third here and two thirds below, short of the 1.0 that
        // turns on both in the modulated case.
        b.Row(0, 4, 1.0f / 3.0f).Row(0, 5, 0.4f).Row(0, 6, 0.6f).On(0, 0);
        cases.push_back(b.Build());
        CaseBuilder c("bassdrum-warp-down", 8000);
        c.Row(0, 4, 2.0f / 3.0f).Row(0, 5, 0.3f).Row(0, 6, 1.0f).Row(0, 7, 0.5f).On(0, 0);
        cases.push_back(c.Build());
    }
    {   // LFO1 (the default triangle) read only from the middle of a held
        // note on, by each model's pitch modulation.
        CaseBuilder b("lfo1-read-late", 12000);
        // All three notes start at frame 0 and must still sound when their rows open at 4500, 5000
        // and 6100, hence the held setting.
        for (std::uint32_t pad = 0; pad < 3; ++pad)
            b.Set(pad, 7, 1).Set(pad, 20, 1.0f);
        // The row is 0 from the start and opens later in the note. The explicit 0 matters, as the
        // model's default could otherwise read LFO1 from the first frame.
        b.Row(0, 2, 0.0f).Row(0, 2, 0.6f, 5000);
        b.Row(2, 3, 0.0f).Row(2, 3, 0.5f, 6100);
        b.Row(1, 2, 0.0f).Row(1, 2, 0.4f, 4500);
        b.On(0, 0).On(0, 1).On(0, 2);
        cases.push_back(b.Build());
    }
    {   // The hi-hat with white and with pink noise.
        CaseBuilder b("hihat-white-noise", 8000);
        b.Row(2, 11, 0.0f).Row(2, 12, 0.7f).On(0, 2);
        cases.push_back(b.Build());
        CaseBuilder c("hihat-pink-noise", 8000);
        c.Row(2, 11, 1.0f).Row(2, 12, 1.0f).On(0, 2).On(4000, 2, 50);
        cases.push_back(c.Build());
    }

    // The pad sections, on the bass drum and the hi-hat.
    {   // Low-pass, Env2 in slot 1 and LFO2 (sine) in slot 2; the cutoff moves.
        CaseBuilder b("filter-lowpass", 10000);
        b.Set(0, 65, 1).Set(0, 66, 0).Set(0, 68, 700.0f).Set(0, 69, 0.3f);
        b.Set(0, 71, 1).Set(0, 72, 0.7f).Set(0, 73, 0).Set(0, 74, 0.5f);
        b.Set(0, 47, 1).Set(0, 48, 0).Set(0, 50, 5.0f).Set(0, 22, 0.01f).Set(0, 23, 0.1f);
        // Falls between the two notes, so the first hears the cutoff change and the second starts
        // with the new value.
        b.Set(0, 68, 2500.0f, 4000);
        b.On(0, 0).On(6000, 0);
        cases.push_back(b.Build());
    }
    {   // High-pass with both slots on LFO2 (falling ramp), resonant.
        CaseBuilder b("filter-highpass", 10000);
        b.Set(2, 65, 1).Set(2, 66, 1).Set(2, 68, 3000.0f).Set(2, 69, 0.05f);
        // For both slots a source of 1 is Env2 and 0 is LFO2.
        b.Set(2, 71, 0).Set(2, 72, 0.6f).Set(2, 73, 0).Set(2, 74, 0.9f);
        b.Set(2, 47, 1).Set(2, 48, 4).Set(2, 50, 11.0f);
        b.On(0, 2).On(4500, 2);
        cases.push_back(b.Build());
    }
    {   // The filter switched on and off during a note; its tail rings out.
        CaseBuilder b("filter-switch", 10000);
        b.Set(0, 68, 300.0f).Set(0, 69, 0.02f).Set(0, 17, 0.05f).Set(0, 15, 0.05f);
        // Nothing sets the switch at frame 0, so the note begins with the default. The filter goes
        // on at 1500, off at 4000 and on again 800 frames later.
        b.Set(0, 65, 1, 1500).Set(0, 65, 0, 4000).Set(0, 65, 1, 4800);
        b.On(0, 0);
        cases.push_back(b.Build());
    }
    // Distortion: both algorithms with each pre-filter mode.
    for (std::uint32_t mode = 0; mode <= 5; ++mode) {
        // Each mode is paired with one algorithm, giving six cases and not twelve: even modes
        // decimate, odd modes soft-clip, as in "distortion-decimate-filter0" and
        // "distortion-softclip-filter1".
        const bool softClip = mode % 2 == 1;
        CaseBuilder b(std::string("distortion-") + (softClip ? "softclip" : "decimate") + "-filter" +
                          std::to_string(mode),
                      8000);
        // Modes 0 to 2 run on the bass drum, 3 to 5 on the hi-hat.
        const std::uint32_t pad = mode < 3 ? 0 : 2;
        b.Set(pad, 56, 1).Set(pad, 58, static_cast<float>(mode)).Set(pad, 59, 1500.0f);
        b.Set(pad, 60, softClip ? 0.0f : 1.0f);
        b.Set(pad, 61, 0.7f).Set(pad, 62, 0.5f).Set(pad, 63, 0.6f).Set(pad, 64, 0.8f);
        // Two of the changes come before the second note at 4200 and one after it, so both notes
        // meet a moving setting.
        b.Set(pad, 62, 0.9f, 3000).Set(pad, 59, 400.0f, 3500).Set(pad, 64, 0.3f, 5000);
        b.On(0, pad).On(4200, pad, 70);
        cases.push_back(b.Build());
    }
    {   // LFO2 shapes 0 to 5 on the three pads' filters, held Env2 with the
        // 96 dB curve, note-offs.
        for (std::uint32_t half = 0; half < 2; ++half) {
            CaseBuilder b("lfo2-shapes-" + std::to_string(3 * half) + "-" + std::to_string(3 * half + 2),
                          10000);
            for (std::uint32_t pad = 0; pad < 3; ++pad) {
                // Each pad gets its own shape: the first case covers 0, 1 and 2, the second 3, 4
                // and 5.
                b.Set(pad, 47, 1).Set(pad, 48, static_cast<float>(3 * half + pad)).Set(pad, 50, 4.0f + pad);
                b.Set(pad, 65, 1).Set(pad, 66, pad == 2 ? 1.0f : 0.0f).Set(pad, 68, 900.0f);
                b.Set(pad, 71, 0).Set(pad, 72, 0.8f).Set(pad, 73, 1).Set(pad, 74, 0.3f);
                b.Set(pad, 28, 1).Set(pad, 29, 1).Set(pad, 24, 0.4f).Set(pad, 55, 1);
                b.Set(pad, 50, 9.0f, 5000);
                // Starts are 100 frames apart and so are the note-offs, so every note is held for
                // 6000 frames and the rate change at 5000 reaches all of them.
                b.On(100 * pad, pad).Off(6000 + 100 * pad, pad);
            }
            cases.push_back(b.Build());
        }
    }

    // The whole instrument: eight voices across the three pads with every
    // section on, in stereo.
    const auto eightVoices = [](std::string name, std::int64_t frames, std::uint32_t maxFrames,
                                std::vector<std::uint32_t> blocks) {
        CaseBuilder b(std::move(name), frames);
        b.Stereo().Blocks(maxFrames, std::move(blocks));
        for (std::uint32_t pad = 0; pad < 3; ++pad) {
            b.Set(pad, 7, 1).Set(pad, 28, 1).Set(pad, 22, 0.005f);
            b.Set(pad, 47, 1).Set(pad, 48, pad + 1.0f).Set(pad, 50, 6.5f).Set(pad, 55, 1);
            b.Set(pad, 56, 1).Set(pad, 58, 1.0f + pad).Set(pad, 60, pad == 1 ? 1.0f : 0.0f);
            b.Set(pad, 61, 0.7f).Set(pad, 62, 0.4f).Set(pad, 63, 0.6f).Set(pad, 64, 0.6f);
            b.Set(pad, 65, 1).Set(pad, 66, pad % 2 == 0 ? 0.0f : 1.0f).Set(pad, 68, 1800.0f);
            b.Set(pad, 69, 0.4f).Set(pad, 71, 1).Set(pad, 72, 0.5f).Set(pad, 73, 0).Set(pad, 74, 0.4f);
            // The pan positions come out as -0.6, 0 and 0.6, which keeps the pads apart in the
            // stereo image.
            b.Set(pad, 5, pad * 0.6f - 0.6f).Set(pad, 20, 1);
        }
        // Pads 0 and 1 get three notes each and pad 2 gets two, all on frame 0; the poly setting
        // above lets notes of one pad sound together.
        for (std::uint32_t i = 0; i < 8; ++i)
            b.On(0, i % 3);
        std::uint32_t count = 0;
        // Adds a note every 2205 frames, so more notes arrive than the first eight. With 17640
        // frames that makes seven, at 2205 to 15435. The remainder keeps velocities between 80 and
        // 119, within the MIDI range.
        for (std::int64_t frame = 2205; frame < frames; frame += 2205, ++count)
            b.On(frame, count % 3, static_cast<std::uint8_t>(80 + count % 40));
        b.Off(frames / 2, 1);
        return b.Build();
    };
    cases.push_back(eightVoices("eight-voices-512", 17640, 512, {512}));
    cases.push_back(eightVoices("eight-voices-64", 11025, 64, {64}));
    // The list adds up to 1489 frames and includes a single-frame block and a full one, so notes
    // and ramps meet block borders at changing places.
    cases.push_back(eightVoices("eight-voices-uneven-blocks", 11025, 512, {1, 37, 512, 128, 300, 511}));

    // The default kit at other sample rates, and in stereo with moving pan,
    // volume and velocity curve.
    const auto pattern = [](std::string name, double rate, std::int64_t frames) {
        CaseBuilder b(std::move(name), frames);
        b.Rate(rate);
        // A twentieth of a second in frames, rounded down: 1102 at 22050 Hz, 2400 at 48000 Hz. The
        // four notes use pads 0, 1, 2, 0 with velocities 127, 97, 67 and 37.
        const std::int64_t step = static_cast<std::int64_t>(rate * 0.05);
        for (std::uint32_t i = 0; i < 4; ++i)
            b.On(step * i, i % 3, static_cast<std::uint8_t>(127 - 30 * i));
        return b;
    };
    // The lengths follow the rate: 4410, 9600 and 19200 frames are each 0.2 seconds, so the three
    // cases cover the same stretch of the pattern.
    cases.push_back(pattern("pattern-22050", 22050.0, 4410).Build());
    cases.push_back(pattern("pattern-48000", 48000.0, 9600).Build());
    cases.push_back(pattern("pattern-96000", 96000.0, 19200).Blocks(1024, {1024, 333}).Build());
    {
        CaseBuilder b = pattern("pattern-stereo-pan-volume", 44100.0, 11025);
        b.Stereo().Global(kVelocityCurve, 2.0f);
        b.Set(0, 5, -1.0f).Set(1, 5, 0.5f).Set(2, 5, 1.0f).Set(1, 8, 0.4f);
        // Each change comes after the pad's first note, so pan and volume move in the course of
        // the render.
        b.Set(0, 5, 1.0f, 3000).Set(2, 8, 2.0f, 4000).Set(1, 5, -0.3f, 6000);
        cases.push_back(b.Build());
    }
    return cases;
}

// Does not return, so code after a failed check can rely on what was checked.
void Fail(const std::string& message) { throw std::runtime_error(message); }

} // namespace

const std::vector<Case>& Cases()
{
    // Built on the first call and kept until the program ends, so references to single cases stay
    // valid.
    static const std::vector<Case> cases = BuildCases();
    return cases;
}

std::vector<float> Render(const std::string& bundlePath, const Case& c)
{
    std::string error;
    // Declared before the instance, so the instance is destroyed first and its code is still
    // loaded at that moment.
    const std::shared_ptr<Host::ComponentBundle> bundle = Host::ComponentBundle::Open(bundlePath, &error);
    if (!bundle)
        Fail(error);
    const ComponentDescription match{kAudioUnitType_MusicDevice, FourCC("tkvl"), FourCC("Pldv"), 0, 0};
    const Host::ComponentInfo* info = bundle->Find(match);
    std::unique_ptr<Host::AudioUnitInstance> instance;
    if (!info || Host::AudioUnitInstance::Open(bundle, *info, &instance) != noErr)
        Fail("cannot open the instrument");
    const AudioStreamBasicDescription format = Host::MakeFloatStreamFormat(c.sampleRate, c.channels, false);
    // Format and block size have to be in place before Initialize; the chain stops at the first
    // call that fails.
    if (instance->SetStreamFormat(format) != noErr || instance->SetMaximumFramesPerSlice(c.maxFrames) != noErr ||
        instance->Initialize() != noErr)
        Fail("cannot initialise the instrument for " + c.name);

    Host::RenderBufferList buffers(format, c.maxFrames);
    std::vector<float> out(static_cast<std::size_t>(c.frames) * c.channels);
    std::size_t nextSetting = 0;
    std::size_t nextNote = 0;
    std::vector<Setting> settings = c.settings;
    std::vector<Note> notes = c.notes;
    // Cases list their events in any order, while the loops below only move forward. The sort must
    // be stable: events on one frame keep the order in which the case wrote them, which decides
    // the value that holds.
    std::stable_sort(settings.begin(), settings.end(),
                     [](const Setting& a, const Setting& b) { return a.frame < b.frame; });
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.frame < b.frame; });

    std::int64_t position = 0;
    for (std::size_t block = 0; position < c.frames; ++block) {
        const std::int64_t wanted = std::min<std::int64_t>(c.blocks[block % c.blocks.size()], c.maxFrames);
        // The last block is cut to what remains. In the uneven case, seven rounds of 1489 frames
        // and blocks of 1, 37 and 512 reach frame 10973, so the next block has 52 frames instead
        // of 128.
        const UInt32 frames = static_cast<UInt32>(std::min<std::int64_t>(wanted, c.frames - position));
        const std::int64_t end = position + frames;
        // A setting is sent before the block that contains its frame and without an offset. In
        // blocks of 512, one for frame 5000 goes out ahead of the block starting at 4608, so the
        // block sizes influence the result.
        for (; nextSetting < settings.size() && settings[nextSetting].frame < end; ++nextSetting) {
            const AudioUnitParameter parameter{instance->Unit(), settings[nextSetting].id, kAudioUnitScope_Global, 0};
            // Sets the value and also notifies parameter listeners, as an editor would.
            if (AUParameterSet(nullptr, nullptr, &parameter, settings[nextSetting].value, 0) != noErr)
                Fail("cannot set parameter " + std::to_string(settings[nextSetting].id));
        }
        for (; nextNote < notes.size() && notes[nextNote].frame < end; ++nextNote) {
            const Note& note = notes[nextNote];
            // Notes, unlike settings, keep their exact place: frame 5300 in a block starting at
            // 5120 gets offset 180.
            const UInt32 offset = static_cast<UInt32>(note.frame - position);
            MusicDeviceMIDIEvent(instance->Unit(), note.velocity != 0 ? 0x90 : 0x80, note.key, note.velocity,
                                 offset);
        }
        AudioTimeStamp timeStamp{};
        // The time continues from block to block, starting at 0.
        timeStamp.mSampleTime = static_cast<Float64>(position);
        timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        if (AudioUnitRender(instance->Unit(), &flags, &timeStamp, 0, frames, buffers.Prepare(frames)) != noErr)
            Fail("render failed in " + c.name);
        // The unit is asked for separate channels, and the result is interleaved here: in stereo,
        // frame 10 of channel 1 goes to index 21.
        for (UInt32 frame = 0; frame < frames; ++frame)
            for (UInt32 channel = 0; channel < c.channels; ++channel)
                out[static_cast<std::size_t>(position + frame) * c.channels + channel] =
                    buffers.Sample(channel, frame);
        position = end;
    }
    return out;
}

std::vector<float> RenderInFreshProcess(const std::string& bundlePath, const Case& c)
{
    int fds[2];
    if (pipe(fds) != 0)
        Fail(std::strerror(errno));
    // The child inherits a copy of any buffered output, which could then be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        Fail(std::strerror(errno));
    if (child == 0) {
        close(fds[0]);
        int code = 0;
        try {
            const std::vector<float> samples = Render(bundlePath, c);
            const char* bytes = reinterpret_cast<const char*>(samples.data());
            std::size_t left = samples.size() * sizeof(float);
            // write may accept only part of the data, so the loop continues from where it stopped.
            while (left > 0) {
                const ssize_t written = write(fds[1], bytes, left);
                if (written <= 0) {
                    code = 2;
                    break;
                }
                bytes += written;
                left -= static_cast<std::size_t>(written);
            }
        } catch (const std::exception& e) {
            // An exception cannot cross to the parent, so the text goes to the error output and
            // the parent sees only a non-zero exit code.
            std::fprintf(stderr, "%s\n", e.what());
            code = 1;
        }
        close(fds[1]);
        // Leaves without running exit handlers and static destructors, which belong to the
        // parent's copy of the program.
        _exit(code);
    }
    // While the parent holds a write end, its read would never report the end of the data.
    close(fds[1]);
    std::vector<char> bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        // An interrupted read has delivered nothing and is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fds[0]);
    int status = 0;
    // Waiting comes after reading. The stereo case of 17640 frames sends 141120 bytes, more than a
    // pipe usually holds, so the child would block in write while the parent waited for it.
    waitpid(child, &status, 0);
    // Also catches a child ended by a signal, so a crash in the instrument becomes an exception
    // here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("the render of " + c.name + " in a child process failed");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::string FileName(const Case& c) { return c.name + ".f32"; }

bool WriteSamples(const std::string& path, const std::vector<float>& samples)
{
    // The floats are written as they lie in memory, so the build stops where the byte order would
    // differ.
    static_assert(std::endian::native == std::endian::little, "stored renders are little-endian");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return static_cast<bool>(file);
}

bool ReadSamples(const std::string& path, std::vector<float>* samples)
{
    // Opened at the end so that the position gives the file's size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamsize bytes = file.tellg();
    // A size that is no multiple of four, such as 10 bytes, cannot be whole samples. It is refused
    // before *samples is changed.
    if (bytes < 0 || bytes % static_cast<std::streamsize>(sizeof(float)) != 0)
        return false;
    samples->resize(static_cast<std::size_t>(bytes) / sizeof(float));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(samples->data()), bytes);
    return static_cast<bool>(file);
}

std::uint64_t Checksum(const std::vector<float>& samples)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    for (std::size_t i = 0; i < samples.size() * sizeof(float); ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

Difference Compare(const std::vector<float>& expected, const std::vector<float>& actual)
{
    Difference d;
    // Only the common part is compared below, so callers must check this too: {0.5, 0.25} against
    // {0.5, 0.25, 1.0} has a largest difference of 0.
    d.sameLength = expected.size() == actual.size();
    const std::size_t n = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double e = expected[i];
        const double a = actual[i];
        // A NaN anywhere counts as the largest possible difference.
        const double diff = (e == e && a == a) ? std::abs(e - a) : 1.0e300;
        // The strict comparison keeps the first position among equal differences. If nothing
        // differs, the index keeps its initial value and means nothing.
        if (diff > d.largest) {
            d.largest = diff;
            d.index = i;
        }
    }
    return d;
}

} // namespace reference
