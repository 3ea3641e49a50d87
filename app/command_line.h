#pragma once
// The program's command line: every flag, its help text and the strict reading of its value.
// Numbers are decimal only: no sign where none is meaningful, no octal or hex, no silent
// clamping of a value that overflows; a wrong value stops the program with one short line
// naming the flag and what it takes.

#include <iosfwd>
#include <optional>
#include <string>

#include "app/app_options.h"

// Reads the flags into `options`. Returns the code to exit with when the program is not to run
// (0 after --help; a command-line error code after a wrong flag, its message written to `err`),
// or nothing when it is to run. `sceneNames` lists the debug scenes for the help text.
std::optional<int> parseCommandLine(int argc, const char* const* argv, const std::string& sceneNames, AppOptions& options,
                                    std::ostream& out, std::ostream& err);
