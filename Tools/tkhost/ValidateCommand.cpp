/*
 * Runs the whole validation: it settles the seed, opens the component as the first check, passes
 * one shared context through the groups of checks, and turns the number of failures into the exit
 * status. The groups run in a fixed order and draw from one generator.
 */
#include "ValidateCommand.h"

#include "ValidateBadCallChecks.h"
#include "ValidateContext.h"
#include "ValidateEditorChecks.h"
#include "ValidateFormatChecks.h"
#include "ValidateFuzzChecks.h"
#include "ValidateHost.h"
#include "ValidateLifecycleChecks.h"
#include "ValidateLocaleChecks.h"
#include "ValidateProcessingChecks.h"
#include "ValidateRealTimeChecks.h"
#include "ValidateReport.h"
#include "ValidateStateChecks.h"

#include <chrono>
#include <random>

namespace tkhost {

int ValidateCommand::Run(const ValidateOptions& options, std::ostream& out) {
    // Printed in either case, so that a run with a drawn seed can be repeated by giving that seed.
    const UInt32 seed = options.seedGiven ? options.seed : std::random_device{}();
    out << "validate: seed " << seed << (options.quick ? ", quick" : "") << (options.editorOnly ? ", editor" : "")
        << "\n";
    ValidateReport report(out);
    std::mt19937 random(seed);
    const auto start = std::chrono::steady_clock::now();

    // The component is opened once; a bundle that cannot be opened is one failed check.
    std::unique_ptr<ValidateHost> host;
    report.Run("open-bundle", [&] {
        // If the constructor throws, host stays null and the groups below are skipped.
        host = std::make_unique<ValidateHost>(options.componentPath);
        return CheckOutcome::Pass(host->BundlePath() + ", '" + host->Component().name + "'");
    });
    if (host) {
        out << "component: " << host->BundlePath() << "\n";
        ValidateContext context{*host, report, options.quick, random};
        if (!options.editorOnly) {
            ValidateLifecycleChecks::Run(context);
            ValidateFormatChecks::Run(context);
            ValidateProcessingChecks::Run(context);
            ValidateRealTimeChecks::Run(context);
            ValidateFuzzChecks::Run(context);
            ValidateStateChecks::Run(context);
            ValidateBadCallChecks::Run(context);
            ValidateLocaleChecks::Run(context);
        }
        // Runs in both modes and is told which one it is in.
        ValidateEditorChecks::Run(context, options.editorOnly, out);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << "validate: " << seconds << " s\n";
    report.PrintSummary();
    // A failed open counts here too, so it also ends in 1.
    return report.Failed() == 0 ? 0 : 1;
}

} // namespace tkhost
