// The one way the program stops on its own mistakes: a Null object, an index
// out of range, a read past the end of the program's own data. Outside input
// never reaches here; bad files get their own clear error instead.
#pragma once

#include <string>

// Writes the message to standard error and ends the process with exit code -1.
[[noreturn]] void ProgramError(const std::string& message);
// From now on a program error aborts after its message instead, so that a
// harness which records crashes (the fuzz targets) keeps it as a finding.
void AbortOnProgramError();

// Ends the process with code 0 at once, saving nothing: the program's own
// immediate exits (Ctrl+Q, opening a link, an unreadable content file). Standard
// streams are flushed and exit hooks run first; static destructors do not, so a
// worker thread still running cannot trip over a torn-down global.
[[noreturn]] void ExitNow(int code = 0);

// Hooks run by ExitNow before the process ends (close the display, flush the log).
// Registered once by the module that owns the resource; run in reverse order.
void AddExitHook(void (*hook)());
// Runs the registered hooks now (each at most once) without ending the process.
void RunExitHooks();
