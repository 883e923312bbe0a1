// The lines of tkhost validate: one "PASS name" or "FAIL name: what was expected and
// what happened" per check, then "N passed, N failed".
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace tkhost {

// What a check found: empty failure for a pass; detail is printed after a passing
// name (figures such as open times).
struct CheckOutcome {
    std::string failure;
    std::string detail;

    static CheckOutcome Pass(std::string detail = {}) { return {{}, std::move(detail)}; }
    static CheckOutcome Fail(std::string failure) { return {std::move(failure), {}}; }
    bool Passed() const { return failure.empty(); }
};

class ValidateReport {
public:
    explicit ValidateReport(std::ostream& out) : mOut(out) {}

    // Runs one check and prints its line at once; an exception fails it with its text.
    void Run(const std::string& name, const std::function<CheckOutcome()>& check);
    // Prints "N passed, N failed".
    void PrintSummary();

    int Passed() const { return mPassed; }
    int Failed() const { return mFailed; }

private:
    std::ostream& mOut;
    int mPassed = 0;
    int mFailed = 0;
};

} // namespace tkhost
