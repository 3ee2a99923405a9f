// The engine's debug-log hook: messages a developer may want (a texture file
// not found, a picture that would not decode) go here and are dropped unless
// something is attached.
#pragma once

#include <functional>
#include <string>

void SetEngineDebugLog(std::function<void(const std::string&)> sink);
void EngineDebugLog(const std::string& message);
