/*
 * Checks the Tausworthe generator and the white, pink and stepped random sources that draw from it
 * against models written separately in this code. A test copies the generator's state into
 * ReferenceTaus88 or sets both to the same words, then compares output draw by draw, so the number
 * and order of draws matter as much as their values. ReferenceUniform and ReferencePink turn the
 * reference draws into expected samples. Level, mean and range are measured over long runs from
 * ordinary seeding.
 */
#include "PinkNoise.h"
#include "RandomSteps.h"
#include "TauswortheGenerator.h"
#include "WhiteNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// taus88 as L'Ecuyer published it, on wide unsigned words masked to 32 bits:
// written independently of the generator under test.
struct ReferenceTaus88 {
    unsigned long long s1, s2, s3;

    static unsigned long long Component(unsigned long long s, int a, int b,
                                        unsigned long long c, int d)
    {
        constexpr unsigned long long kMask = 0xFFFFFFFFull;
        // The mask c drops the lowest bits of the word, and b shifts out what a small word has
        // left. A first word of 1 thus turns into 0 and stays there, as does a second word of 7 or
        // a third of 15, hence the minimum seeds of 2, 8 and 16.
        return ((((s & c) << d) & kMask) ^ ((((s << a) & kMask) ^ s) >> b)) & kMask;
    }

    uint32_t Next()
    {
        s1 = Component(s1, 13, 19, 4294967294ull, 12);
        s2 = Component(s2, 2, 25, 4294967288ull, 4);
        s3 = Component(s3, 3, 11, 4294967280ull, 17);
        return static_cast<uint32_t>(s1 ^ s2 ^ s3);
    }
};

// Thomas Wang's hash on wide words, masked after every step.
uint32_t ReferenceWangHash(uint32_t key)
{
    constexpr unsigned long long kMask = 0xFFFFFFFFull;
    unsigned long long h = key;
    // The complement sets all bits above the 32nd as well, so it is masked before the addition.
    // Without the masks the right shifts would bring those bits back down. Key 0 becomes
    // 0xFFFFFFFF in this step.
    h = (h + (~(h << 15) & kMask)) & kMask;
    h ^= h >> 10;
    h = (h + (h << 3)) & kMask;
    h ^= h >> 6;
    h = (h + (~(h << 11) & kMask)) & kMask;
    h ^= h >> 16;
    return static_cast<uint32_t>(h);
}

// The float-bit mapping of a 23-bit mantissa onto [-1, 1), by arithmetic.
double ReferenceUniform(uint32_t r)
{
    // r >> 9 runs from 0 to 2^23 - 1, so the product stays below 2. For 0x80000000 it is 2^22 *
    // 2^-22 = 1, and the result is 0.
    return -1.0 + static_cast<double>(r >> 9) * std::ldexp(1.0, -22);
}

TEST(TauswortheGenerator, MatchesTheReferenceSequenceBitForBit)
{
    // An ordinary state, the smallest words allowed, and all bits set.
    const unsigned long long states[][3] = {
        {69069u, 475559465u, 2801775573u},
        {2u, 8u, 16u},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& state : states) {
        TauswortheGenerator g;
        // The state is written directly, so neither the hash nor the seed fallback takes part.
        g.s1 = static_cast<uint32_t>(state[0]);
        g.s2 = static_cast<uint32_t>(state[1]);
        g.s3 = static_cast<uint32_t>(state[2]);
        ReferenceTaus88 ref{state[0], state[1], state[2]};
        for (int i = 0; i < 100000; ++i)
            ASSERT_EQ(g.Next(), ref.Next()) << "step " << i << " from s1 " << state[0];
    }
}

TEST(TauswortheGenerator, SeedHashIsWangsHash)
{
    for (uint32_t key : {0u, 1u, 2u, 12345u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu})
        EXPECT_EQ(TauswortheGenerator::Hash(key), ReferenceWangHash(key)) << key;
    // Steps of 7 check some 14,000 small keys after the hand-picked extremes above.
    for (uint32_t key = 0; key < 100000; key += 7)
        ASSERT_EQ(TauswortheGenerator::Hash(key), ReferenceWangHash(key)) << key;
}

TEST(TauswortheGenerator, SeedWordsFallBackWhenTooSmall)
{
    TauswortheGenerator g;
    // Each word is the hash XORed with a constant of its own. Here the first comes out as 0, which
    // is too small, so the constant itself is taken instead.
    g.SeedFromHash(0x4A1FCF79u);
    EXPECT_EQ(g.s1, 0x4A1FCF79u);
    EXPECT_EQ(g.s2, 0x4A1FCF79u ^ 0xB86271CCu);
    g.SeedFromHash(0x4A1FCF78u);  // s1 would be 1
    EXPECT_EQ(g.s1, 0x4A1FCF79u);
    g.SeedFromHash(0x4A1FCF7Bu);  // s1 = 2 is allowed
    EXPECT_EQ(g.s1, 2u);
    // The same limits for the other words: 7 is refused for s2 and 15 for s3, while 16 is
    // accepted.
    g.SeedFromHash(0xB86271CCu ^ 7u);
    EXPECT_EQ(g.s2, 0xB86271CCu);
    g.SeedFromHash(0x6C986D11u ^ 15u);
    EXPECT_EQ(g.s3, 0x6C986D11u);
    g.SeedFromHash(0x6C986D11u ^ 16u);
    EXPECT_EQ(g.s3, 16u);
}

TEST(TauswortheGenerator, EverySeedDiffersAndIsValid)
{
    std::vector<TauswortheGenerator> generators(64);
    for (auto& g : generators) {
        g.Seed();
        EXPECT_GT(g.s1, 1u);
        EXPECT_GT(g.s2, 7u);
        EXPECT_GT(g.s3, 15u);
    }
    // All 2016 pairs are compared. Sharing one or two words is allowed; only a match in all three
    // counts as the same seed.
    for (size_t i = 0; i < generators.size(); ++i)
        for (size_t j = i + 1; j < generators.size(); ++j)
            EXPECT_FALSE(generators[i].s1 == generators[j].s1 && generators[i].s2 == generators[j].s2 &&
                         generators[i].s3 == generators[j].s3);
}

TEST(TauswortheGenerator, UniformMapping)
{
    EXPECT_EQ(TauswortheGenerator::Uniform(0u), -1.0);
    // The largest input stays one step of 2^-22 below 1, so the upper end is never reached.
    EXPECT_EQ(TauswortheGenerator::Uniform(0xFFFFFFFFu), 1.0 - std::ldexp(1.0, -22));
    EXPECT_EQ(TauswortheGenerator::Uniform(0x80000000u), 0.0);
    // The lowest nine bits do not count: 1 and 511 map to -1 just like 0, and 512 is the first
    // input to give the next value.
    for (uint32_t r : {1u, 511u, 512u, 0x12345678u, 0x7FFFFFFFu, 0xC0000000u})
        EXPECT_EQ(TauswortheGenerator::Uniform(r), ReferenceUniform(r)) << r;
}

TEST(WhiteNoise, SamplesAreTheGeneratorsUniformValues)
{
    WhiteNoise noise;
    noise.Init(44100.0);
    EXPECT_EQ(noise.head.isNew, 1);
    // Copied after Init and before the first Render, so the test holds for whatever seed Init has
    // chosen. Each sample must then take exactly one draw.
    ReferenceTaus88 ref{noise.generator.s1, noise.generator.s2, noise.generator.s3};
    std::vector<double> block(256);
    const uint32_t n = 256;
    noise.Render(block.data(), &n);
    for (double s : block)
        ASSERT_EQ(s, ReferenceUniform(ref.Next()));
}

TEST(WhiteNoise, MeanZeroAndStandardDeviationOneOverRootThree)
{
    WhiteNoise noise;
    noise.Init(44100.0);
    constexpr uint32_t kBlock = 4096;
    constexpr int kBlocks = 1024;  // 4 Mi samples: the mean's deviation is about 3e-4
    std::vector<double> block(kBlock);
    double sum = 0.0, sumSquares = 0.0, low = 1.0, high = -1.0;
    for (int b = 0; b < kBlocks; ++b) {
        noise.Render(block.data(), &kBlock);
        for (double s : block) {
            sum += s;
            sumSquares += s * s;
            low = std::min(low, s);
            high = std::max(high, s);
        }
    }
    const double count = double(kBlock) * kBlocks;
    const double mean = sum / count;
    // The tolerance is about seven standard deviations of the mean, so a failure by chance is very
    // unlikely.
    EXPECT_NEAR(mean, 0.0, 2e-3);
    // A uniform distribution of width 2 has variance 4 / 12, hence a deviation of 1 / sqrt(3),
    // about 0.577.
    EXPECT_NEAR(std::sqrt(sumSquares / count - mean * mean), 1.0 / std::sqrt(3.0), 1e-3);
    EXPECT_GE(low, -1.0);
    EXPECT_LT(high, 1.0);
}

// Voss-McCartney with 16 rows, written from the description of the method.
struct ReferencePink {
    ReferenceTaus88 taus;
    uint32_t rows[16];
    uint32_t sum = 0;

    explicit ReferencePink(const TauswortheGenerator& seeded)
        : taus{seeded.s1, seeded.s2, seeded.s3}
    {
        for (uint32_t& row : rows) {
            // The shift leaves 19 bits, so 16 rows add up to less than 2^23. The rows take the
            // first 16 draws in index order, and any other order would break the match with the
            // code under test.
            row = taus.Next() >> 13;
            sum += row;
        }
    }

    double Next()
    {
        const uint32_t r = taus.Next();
        int zeros = 0;
        // Counting trailing zeros picks row 0 for half of the draws, row 1 for a quarter, and so
        // on; r = 8 picks row 3. The limit of 32 ends the loop for r = 0, which then falls on row
        // 0.
        while (zeros < 32 && ((r >> zeros) & 1u) == 0)
            ++zeros;
        const uint32_t w = r >> 13;
        const int j = zeros % 16;
        // The old row leaves the running sum before it is overwritten. That keeps sum equal to the
        // total of the rows without adding them all up for each sample.
        sum = sum - rows[j] + w;
        rows[j] = w;
        // 2 + mantissa * 2^-22 for a sum below 2^23.
        const uint32_t total = w + sum;
        float value;
        // The new word counts twice, as a row and as the white term, so the total can pass 2^23.
        // The carry then sets the lowest exponent bit: 0x40800000 is 4.0, so the output runs on
        // from 1 without a gap, in steps twice as wide.
        const uint32_t bits = total | 0x40000000u;
        std::memcpy(&value, &bits, sizeof value);
        return static_cast<double>(value - 3.0f);
    }
};

TEST(PinkNoise, FollowsTheRowAlgorithm)
{
    TauswortheGenerator seed;
    seed.s1 = 69069u;
    seed.s2 = 475559465u;
    seed.s3 = 2801775573u;
    ReferencePink ref(seed);

    PinkNoise pink;
    // Only the head goes through its Init. The generator gets the fixed seed, and the loop below
    // fills the rows from it just as ReferencePink does, so both sides stand at draw 17 when
    // rendering starts.
    pink.head.Init(44100.0);
    pink.generator = seed;
    pink.sum = 0;
    for (uint32_t& row : pink.rows) {
        row = pink.generator.Next() >> 13;
        pink.sum += row;
    }
    std::vector<double> block(1000);
    const uint32_t n = 1000;
    for (int b = 0; b < 50; ++b) {
        pink.Render(block.data(), &n);
        for (double s : block)
            ASSERT_EQ(s, ref.Next());
    }
}

TEST(PinkNoise, InitFillsRowsWithNineteenBitValues)
{
    PinkNoise pink;
    pink.Init(48000.0);
    uint32_t sum = 0;
    for (uint32_t row : pink.rows) {
        EXPECT_LT(row, 1u << 19);
        sum += row;
    }
    // Render only corrects the sum by differences, so an error present at the start would stay in
    // every later sample.
    EXPECT_EQ(pink.sum, sum);
}

TEST(PinkNoise, LongTermMeanIsTheDocumentedOffsetOverManySeeds)
{
    constexpr uint32_t kBlock = 4096;
    // Row 15 is replaced about once in 65536 draws, and one seed is rendered for just 32768
    // samples. A single run would therefore lean towards its starting rows, and the average needs
    // many seeds.
    constexpr int kSeeds = 256;
    constexpr int kBlocksPerSeed = 8;
    std::vector<double> block(kBlock);
    double sum = 0.0, low = 0.0, high = 0.0;
    for (int seed = 0; seed < kSeeds; ++seed) {
        PinkNoise pink;
        pink.Init(44100.0);
        for (int b = 0; b < kBlocksPerSeed; ++b) {
            pink.Render(block.data(), &kBlock);
            for (double s : block) {
                sum += s;
                low = std::min(low, s);
                high = std::max(high, s);
            }
        }
    }
    // 17 terms averaging 2^18 against the mapping's centre at 2^22: +1/16.
    EXPECT_NEAR(sum / (double(kBlock) * kBlocksPerSeed * kSeeds), 0.0625, 0.02);
    EXPECT_GE(low, -1.0);
    // The largest total, 17 * (2^19 - 1), lies 524271 above 2^23 and gives 1 + 524271 * 2^-21,
    // just under 1.25.
    EXPECT_LE(high, 1.25);
}

class RandomStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The words are set after Init, so what Init leaves in the generator does not matter. At
        // 1000 Hz a step lasts 1000 / rate samples.
        steps.Init(1000.0);
        steps.generator.s1 = 69069u;
        steps.generator.s2 = 475559465u;
        steps.generator.s3 = 2801775573u;
        ref = ReferenceTaus88{69069u, 475559465u, 2801775573u};
    }
    RandomSteps steps;
    ReferenceTaus88 ref{0, 0, 0};
};

TEST_F(RandomStepsTest, HoldsEachValueForRateSamplesAndResetsAtTheFrame)
{
    // With no samples left in a step, the first rendered frame has to draw.
    EXPECT_EQ(steps.stepsLeft, 0u);
    EXPECT_EQ(steps.held, 0.0);
    std::vector<double> out(16, 9.0);
    const uint32_t n = 16;
    // Here the frame count comes before the reset frame, the reverse of the order in
    // LfoOscillator.
    steps.Render(out.data(), 250.0, &n, -1);  // 1000 / 250 = 4 samples a step
    for (int k = 0; k < 4; ++k) {
        const double v = ReferenceUniform(ref.Next());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[4 * k + i], v) << "frame " << 4 * k + i;
    }
    // A reset at frame 2, in the middle of a step, draws there.
    steps.Render(out.data(), 250.0, &n, 2);
    // The first block ended exactly on a step, so frame 0 draws as well. The reset cuts that step
    // to two samples and starts a full one of four.
    const double first = ReferenceUniform(ref.Next());
    const double second = ReferenceUniform(ref.Next());
    const double third = ReferenceUniform(ref.Next());
    EXPECT_EQ(out[0], first);
    EXPECT_EQ(out[1], first);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(out[i], second);
    EXPECT_EQ(out[6], third);
}

TEST_F(RandomStepsTest, ResetAtFrameZeroDrawsInMidStep)
{
    std::vector<double> out(3);
    const uint32_t n = 3;
    steps.Render(out.data(), 100.0, &n, -1);  // 10-sample steps
    EXPECT_EQ(out[2], ReferenceUniform(ref.Next()));
    // Seven samples of the old step are still due; the reset drops them and draws at once.
    steps.Render(out.data(), 100.0, &n, 0);
    EXPECT_EQ(out[0], ReferenceUniform(ref.Next()));
    EXPECT_EQ(out[2], out[0]);
}

TEST_F(RandomStepsTest, RateZeroHoldsAndFastOrInvalidRatesDrawEverySample)
{
    std::vector<double> out(4);
    const uint32_t n = 4;
    // Rate 0 outranks the reset: nothing is drawn, and the initial 0.0 stays.
    steps.Render(out.data(), 0.0, &n, 0);
    EXPECT_EQ(out, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));

    // 5000 Hz would make a step 0.2 samples long. It counts as one sample, and so do the negative
    // and the NaN rate.
    for (double rate : {5000.0, -3.0, std::nan("")}) {
        steps.Render(out.data(), rate, &n, -1);
        for (double s : out)
            EXPECT_EQ(s, ReferenceUniform(ref.Next())) << "rate " << rate;
    }
    const double last = out[3];
    steps.Render(out.data(), 0.0, &n, 2);
    EXPECT_EQ(out, (std::vector<double>{last, last, last, last}));
}

TEST_F(RandomStepsTest, RateBlockSetsEachStepLengthWhenItBegins)
{
    // A rate is read only when a step is due. The 0 at frame 1 falls inside the first step and the
    // 1.0 at frames 6 and 7 inside the last, so none of them has an effect.
    const std::vector<double> rate{500.0, 0.0, 0.0, 1000.0, 1000.0, 250.0, 1.0, 1.0};
    std::vector<double> out(8);
    const uint32_t n = 8;
    steps.Render(out.data(), rate.data(), &n, -1);
    const double a = ReferenceUniform(ref.Next());  // 2 samples
    const double b = ReferenceUniform(ref.Next());  // frame 2: rate 0 holds, frame 3 draws for 1 sample
    const double c = ReferenceUniform(ref.Next());  // frame 4, 1 sample
    const double d = ReferenceUniform(ref.Next());  // frame 5, 4 samples
    EXPECT_EQ(out, (std::vector<double>{a, a, a, b, c, d, d, d}));
}

}  // namespace
