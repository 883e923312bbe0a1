/*
 * Gives each generator its own starting state by hashing a shared counter into three words.
 */
#include "TauswortheGenerator.h"

#include <atomic>

namespace {

// Successive seeds; the hash spreads neighbouring counts over the state space.
std::atomic<uint32_t> gSeedCounter{1};
static_assert(std::atomic<uint32_t>::is_always_lock_free);

}  // namespace

// Each step is reversible, so different counts give different hashes.
uint32_t TauswortheGenerator::Hash(uint32_t h) noexcept
{
    h += ~(h << 15);
    h ^= h >> 10;
    h += h << 3;
    h ^= h >> 6;
    h += ~(h << 11);
    h ^= h >> 16;
    return h;
}

void TauswortheGenerator::SeedFromHash(uint32_t h) noexcept
{
    s1 = h ^ 0x4A1FCF79u;
    // Next masks off the lowest bit, so an s1 of 0 or 1 would stay at zero forever.
    if (s1 < 2)
        s1 = 0x4A1FCF79u;
    s2 = h ^ 0xB86271CCu;
    if (s2 < 8)
        s2 = 0xB86271CCu;
    s3 = h ^ 0x6C986D11u;
    if (s3 < 16)
        s3 = 0x6C986D11u;
}

void TauswortheGenerator::Seed() noexcept
{
    SeedFromHash(Hash(gSeedCounter.fetch_add(1, std::memory_order_relaxed)));
}
