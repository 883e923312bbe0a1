// tkhost: runs the instrument from the command line.
#include "CommandLine.h"
#include "DevicesCommand.h"
#include "EditCommand.h"
#include "InstrumentSession.h"
#include "ParamsCommand.h"
#include "RenderCommand.h"
#include "ValidateCommand.h"

#include <iostream>
#include <unistd.h>

// Parses the arguments into a CommandLine, runs the one command it names and turns the outcome
// into the exit status. Render, Params, Validate, Edit and Devices supply their own status, while
// help and version print to standard output and return 0. Parsing happens inside the try block, so
// a UsageError gives its message, the usage text and status 2, and other failures derived from
// std::exception give a message and status 1.
int main(int argc, char** argv)
{
    using namespace tkhost;
    try {
        const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
        switch (line.command) {
        case CommandLine::Command::Render:
            // The last argument is true only when standard error is a terminal, so it turns false
            // once that stream is redirected.
            return RenderCommand::Run(line.render, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
        case CommandLine::Command::Params:
            return ParamsCommand::Run(line.params, std::cout, std::cerr);
        case CommandLine::Command::Validate:
            return ValidateCommand::Run(line.validate, std::cout);
        case CommandLine::Command::Edit:
            return EditCommand::Run(line.edit, line.editKit, line.editSettings, std::cout, std::cerr);
        case CommandLine::Command::Devices:
            return DevicesCommand::Run(std::cout);
        case CommandLine::Command::Help:
            std::cout << HelpText(line.helpTopic);
            return 0;
        case CommandLine::Command::Version:
            std::cout << VersionText() << "\n";
            return 0;
        }
    } catch (const UsageError& error) {
        std::cerr << "tkhost: " << error.what() << "\n" << UsageText();
        return 2;
    } catch (const Failure& error) {
        std::cerr << "tkhost: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "tkhost: " << error.what() << "\n";
        return 1;
    }
    // Reached only if the command matches no case, since each case and each handler returns.
    return 1;
}
