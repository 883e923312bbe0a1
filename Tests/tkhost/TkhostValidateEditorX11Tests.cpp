// tkhost validate --editor end to end in X11 windows on a private Xvfb, with the
// stand-in editor: the run says it shows X11 windows, and every editor check passes.
#include "ValidateEditorRun.h"

#include <TestSupport/PrivateXServer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

::testing::Environment* const gServer = ::testing::AddGlobalTestEnvironment(new PrivateXServer(1280, 800));

TEST(TkhostValidateEditorX11, EveryEditorCheckPassesWithTheStandInEditorInX11Windows)
{
    TK_NEEDS_X_SERVER();
    const std::string display = std::getenv("DISPLAY");
    ValidateFolder folder("stand-in-x11", StandIn(""));
    const ProgramRun run = ValidateEditor(folder.Component(), display);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("validate: editor: X11 windows on " + display + ";"), std::string::npos) << run.output;
    for (const std::string& check : kEditorChecks)
        EXPECT_EQ(LineOf(run.output, check).rfind("PASS ", 0), 0u) << check << "\n" << run.output;
    EXPECT_EQ(PrivateXServer::TakeErrors(), "");
}

} // namespace
