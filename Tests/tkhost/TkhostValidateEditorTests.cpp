// tkhost validate --editor end to end, headless: with the stand-in editor in the
// instrument's resources every editor check passes; with a stand-in that has one
// fault, the check that looks for it fails and says what it found, and the run fails.
// Each case lays out a component folder of its own, as CTest runs cases in parallel.
#include "ValidateEditorRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TEST(TkhostValidateEditor, EveryEditorCheckPassesWithTheStandInEditor)
{
    ValidateFolder folder("stand-in", StandIn(""));
    const ProgramRun run = ValidateEditor(folder.Component());
    EXPECT_EQ(run.status, 0) << run.output;
    for (const std::string& check : kEditorChecks)
        EXPECT_EQ(LineOf(run.output, check).rfind("PASS ", 0), 0u) << check << "\n" << run.output;
    EXPECT_NE(run.output.find(" passed, 0 failed\n"), std::string::npos) << run.output;
}

// The instrument's own editor, as the build makes it.
TEST(TkhostValidateEditor, EveryEditorCheckPassesWithTheInstrumentsEditor)
{
    const ProgramRun run = ValidateEditor(TK_INSTRUMENT_BUNDLE);
    EXPECT_EQ(run.status, 0) << run.output;
    for (const std::string& check : kEditorChecks)
        EXPECT_EQ(LineOf(run.output, check).rfind("PASS ", 0), 0u) << check << "\n" << run.output;
}

struct Fault {
    const char* variant;     // the stand-in bundle with the fault
    const char* check;       // the check that must fail
    const char* says;        // what its line must say
    const char* stillPasses; // a check the fault does not touch
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.variant; }

class TkhostValidateEditorFault : public ::testing::TestWithParam<Fault> {};

TEST_P(TkhostValidateEditorFault, TheMatchingCheckFailsAndSaysWhy)
{
    const Fault& fault = GetParam();
    ValidateFolder folder(fault.variant, StandIn(fault.variant));
    const ProgramRun run = ValidateEditor(folder.Component());
    // Under the leak checker a stand-in that leaks its view ends the run with the
    // checker's status instead of the report's.
    EXPECT_NE(run.status, 0) << run.output;
    const std::string line = LineOf(run.output, fault.check);
    EXPECT_EQ(line.rfind(std::string("FAIL ") + fault.check + ": ", 0), 0u) << run.output;
    EXPECT_NE(line.find(fault.says), std::string::npos) << line;
    EXPECT_EQ(LineOf(run.output, fault.stillPasses).rfind("PASS ", 0), 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, TkhostValidateEditorFault,
    ::testing::Values(Fault{"LeakyTimer", "editor-open-close-cycles", "timer", "editor-every-control"},
                      Fault{"OpenGesture", "editor-every-control",
                            "StandInTuningControl at 30,90 200x40, press-drag-release: began a gesture on parameter 4 "
                            "(01:Tuning) and did not end it",
                            "editor-open-close-cycles"},
                      Fault{"Raising", "editor-every-control",
                            "StandInTuningControl at 30,90 200x40, press-drag-release: logged *** Exception",
                            "editor-hostile-values"},
                      Fault{"Deaf", "editor-host-automation",
                            "bound view did not redraw: StandInTuningControl at 30,90 200x40 (parameter 4 (01:Tuning)",
                            "editor-every-control"},
                      Fault{"Unclamped", "editor-hostile-values", "NaN: the editor set parameter 4 to nan",
                            "editor-open-close-cycles"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.variant); });

} // namespace
