// Registers the content-file extension for the current user at every start:
// three keys in the per-user key store, and the XDG association that makes a
// double-click open the player with the file. Best effort and silent.
#pragma once

#include <string>

void AssociateFileType(const std::string& extension, const std::string& program, const std::string& description);
void UnassociateFileType(const std::string& extension);

// The store keys the association writes, below HKEY_CURRENT_USER.
std::string FileTypeKey(const std::string& extension);     // "Software\Classes\.<ext>"
std::string ProgramIdKey(const std::string& extension);    // "Software\Classes\<ext>_auto_file"
std::string OpenCommandKey(const std::string& extension);  // ...\shell\open\command
// The open command stored for the program: "<program>" "%1".
std::string OpenCommand(const std::string& program);
