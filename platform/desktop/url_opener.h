// Opening links. Content files and settings carry addresses from outside, so
// only web links, mail links that fill in no more than a message's subject,
// body and copies, the program's own help page and local video files are
// opened; each goes to xdg-open as a single argument, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The help page that ships with the program (a build setting).
const std::string& HelpPageAddress();

// True when the address may be opened (see above).
bool IsOpenableAddress(const std::string& address);
// The same, with a log line for an address that is refused.
bool CheckLink(const std::string& address);

// Opens the address with the desktop's default handler. False when it is
// refused (logged) or the handler cannot be started.
bool OpenURL(const std::string& address);

// Starts a program with its arguments (argv[0] is the program name, looked up
// on PATH); returns true when it started. Tests replace it.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;
void SetSpawner(Spawner spawner);  // nullptr restores posix_spawnp
