// Replays a fuzz target's kept inputs (its seeds and every crash input kept beside
// them) through the target's own checks, in every build: a target aborts on a
// fault, which fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

namespace {

TEST(TK_FUZZ_SUITE, EveryKeptInputPasses) {
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(TK_FUZZ_CORPUS))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << TK_FUZZ_CORPUS;
    for (const std::filesystem::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(input.string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size()),
                  0);
    }
}

} // namespace
