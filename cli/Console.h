#ifndef KQ_CLI_CONSOLE_H
#define KQ_CLI_CONSOLE_H

#include "core/Str.h"

#include <vector>

namespace kq {
namespace cli {

enum Stream { kOut, kErr };

// The program's arguments after its name, as UTF-16 texts.
std::vector<Str> GetArguments(int argc, char** argv);

// True when the stream is an interactive terminal (a console on Windows).
bool IsTerminal(Stream stream);
// Columns of the terminal behind the stream; 80 when unknown.
int TerminalWidth(Stream stream);
// Writes the text: to a console as the console's characters, anywhere else
// as UTF-8. Nothing is added.
void Write(Stream stream, const Str& text);
void Write(Stream stream, const char* text);

// From now on the first Ctrl+C (SIGINT, SIGTERM, or closing the console
// window on Windows) only asks the run to stop; a second one ends the program
// at once.
void InstallStopHandler();
bool StopRequested();
// Delivers Ctrl+C to this program as the user would (SIGINT elsewhere).
void Interrupt();
// The value of an environment variable; null when it is not set.
Str GetEnvironment(const char* name);

// Elsewhere than on Windows the environment variable KQ_ANSI_CODEPAGE names
// the ANSI code page: one the system cannot convert is reported on standard
// error (the default is used), never ignored unseen.
void CheckAnsiCodePage();

// Monotonic seconds.
double Now();

#ifdef _WIN32
// The arguments after the program's name of a command line with no double
// quote but around that name, split as the system splits such a line (at
// spaces and tabs, a backslash as it stands); false for any other line.
bool SplitPlainArguments(const wchar_t* line, std::vector<Str>& args);
#endif

// The processors this program may run on (its affinity, which a container
// or a "start /affinity" narrows), 1 at least.
int UsableProcessors();

} // namespace cli
} // namespace kq

#endif
