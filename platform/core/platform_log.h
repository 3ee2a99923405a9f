// The platform layer reports through the program's log without depending on it:
// the program installs a sink at start-up; until then messages are dropped.
#pragma once

#include <functional>
#include <string>

void SetPlatformLogSink(std::function<void(const std::string& message, int level)> sink);
void PlatformLog(const std::string& message, int level);
