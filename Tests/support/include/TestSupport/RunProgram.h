// Runs a helper program of a test (xdotool, a command-line tool under test) the way a
// shell would, but without one: the arguments reach the program exactly as given.
#pragma once

#include <string>
#include <vector>

// The program is looked up on PATH when its name has no slash. Waits for it to end and
// answers its exit status; -1 when it could not be started (no such program, or fork
// failed) or was ended by a signal.
int RunProgram(std::vector<std::string> arguments);
