// Runs a program as a child process for tests and collects what it printed.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/temp_folder.h"

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] with its arguments in the working folder, with the environment
// changed by `set` (an empty value unsets the variable). Waits at most
// timeout_seconds, then kills it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& working_folder,
                         const std::map<std::string, std::string>& set = {}, int timeout_seconds = 60);

// Starts a process as RunProcess does, without waiting, its standard output and
// error going to the files named; returns its pid (-1 when it could not start).
pid_t StartProcess(const std::vector<std::string>& argv, const std::string& working_folder,
                   const std::map<std::string, std::string>& set, const std::string& out_path,
                   const std::string& err_path);
// The exit code of a started process, or -1 when it did not exit normally
// within the time (it is killed then, unless kill_late is false).
int WaitForExit(pid_t pid, int timeout_seconds, bool kill_late = true);

// The path of the player built beside the tests.
std::string PlayerExecutable();

// Starts the player on the show with the folder as its working folder and its
// user's home and XDG folders below it, on the silent audio driver; its
// output goes to out.txt and err.txt there. Returns its pid.
pid_t StartPlayer(const TempFolder& folder, const std::string& show);
