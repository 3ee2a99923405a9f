// The stand-in for the unhandled-exception box: a fatal signal writes its
// name to standard error (async-signal-safe calls only) and ends the program
// with exit code 128 + the signal number, as a shell reports such a death.
#pragma once

void InstallFatalSignalHandlers();
