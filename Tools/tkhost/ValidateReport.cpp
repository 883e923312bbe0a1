/*
 * Runs the checks one at a time, turns a thrown exception into an ordinary failure so that the
 * caller can go on to its next check, and keeps the two tallies that the summary prints.
 */
#include "ValidateReport.h"

#include <exception>

namespace tkhost {

void ValidateReport::Run(const std::string& name, const std::function<CheckOutcome()>& check) {
    CheckOutcome outcome;
    try {
        outcome = check();
    } catch (const std::exception& error) {
        outcome = CheckOutcome::Fail(std::string("the check stopped: ") + error.what());
    } catch (...) {
        outcome = CheckOutcome::Fail("the check stopped with an unknown exception");
    }
    if (outcome.Passed()) {
        ++mPassed;
        mOut << "PASS " << name;
        if (!outcome.detail.empty())
            mOut << ": " << outcome.detail;
        mOut << "\n";
    } else {
        ++mFailed;
        mOut << "FAIL " << name << ": " << outcome.failure << "\n";
    }
    // Flushed per check, so finished lines are already out if a later check crashes the process.
    mOut.flush();
}

void ValidateReport::PrintSummary() {
    mOut << mPassed << " passed, " << mFailed << " failed\n";
    mOut.flush();
}

} // namespace tkhost
