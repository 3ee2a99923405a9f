// The program's log: each line carries the memory in use, goes to standard
// output and, when "Logs/" exists in the working folder, to a time-stamped file.
#pragma once

#include <string>

// Messages with a level above this are dropped (0 until start-up sets 10).
void SetLogLevel(int level);
int LogLevel();

// Creates "Logs/<date> <time> <time>.txt" (or the first free copy of that
// name) when the level is above 0 and the folder exists, then logs
// "Rev Num: 1.00000000" at level 1.
void OpenLog();
// Writes the message's first 4096 code points, and how many bytes were left
// out when it is longer.
void Log(const std::string& message, int level);
void CloseLog();
// True while a log file is open.
bool LogFileOpen();

// The current local time formatted with a strftime pattern (at most 255 characters).
std::string TimeStamp(const std::string& pattern);

// The file name OpenLog uses for the given time stamps; a copy number above 1
// names the further logs opened in the same second ("... (2).txt").
std::string LogFileName(const std::string& date_time, const std::string& time, int copy = 1);

// Heap bytes in use by the program's objects.
long long MemoryInUse();
