// Counts heap allocations made by any thread while counting is on. A test program
// linking this replaces the global operator new, so the modules it loads are counted
// too. The replacement lives in a source file of its own: where the optimiser sees
// it beside new-expressions it pairs the malloc inside with operator delete and
// warns of mismatched allocation functions.
#pragma once

#include <cstddef>

namespace AllocationCounter {

void Start();
// Allocations since Start; counting goes on.
std::size_t Count();
// Allocations since Start; counting ends.
std::size_t Stop();

// Counts from its making to its end.
class Scope {
public:
    Scope() { Start(); }
    ~Scope() { Stop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    std::size_t Count() const { return AllocationCounter::Count(); }
};

} // namespace AllocationCounter
