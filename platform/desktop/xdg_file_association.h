// Per-user file association the XDG way: a MIME type for "*.<extension>" in
// $XDG_DATA_HOME/mime/packages, a desktop entry in $XDG_DATA_HOME/applications
// that opens the program with the file, and the default in
// $XDG_CONFIG_HOME/mimeapps.list. Nothing outside those folders is written;
// the desktop's caches are refreshed only when a file really changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

// "application/x-<extension>" in lower case; "" when the extension is not
// 1 to 16 letters, digits, "-", "_" or "+".
std::string MimeTypeForExtension(const std::string& extension);
// "vistaloom-<extension>.desktop", "" for an extension refused above.
std::string DesktopIdForExtension(const std::string& extension);

// The Exec value that starts the program with one file: the path in double
// quotes with '"', '`', '$' and '\' escaped, every backslash then doubled for
// the string value, '%' written as "%%", then " %f". "" when the path holds a
// control character, which no desktop entry can carry.
std::string DesktopExecValue(const std::string& program_path);

// mimeapps.list text with the default for the MIME type set to the desktop
// entry: only that line of [Default Applications] changes (the section is
// added when missing); every other line stays as it was.
std::string SetDefaultApplication(const std::string& text, const std::string& mime_type, const std::string& desktop_id);
// mimeapps.list text without the MIME type's default when it names the desktop entry.
std::string RemoveDefaultApplication(const std::string& text, const std::string& mime_type,
                                     const std::string& desktop_id);

// Writes (or refreshes) the three parts; silent and best effort. The program
// path is resolved to its real path. Returns true when a file changed.
bool PublishFileType(const std::string& extension, const std::string& program_path, const std::string& description,
                     const std::string& application_name);
// Removes the three parts again. Returns true when a file changed.
bool WithdrawFileType(const std::string& extension);

// Runs a helper program (update-mime-database, update-desktop-database) and
// waits for it; only called for programs found on PATH. Tests replace it.
using AssociationToolRunner = std::function<void(const std::vector<std::string>& argv)>;
void SetAssociationToolRunner(AssociationToolRunner runner);  // nullptr restores the real one
