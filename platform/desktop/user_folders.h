// The current user's folders the XDG way: home (from $HOME or the password
// database), the base folders for configuration and data, and the user folders
// named in user-dirs.dirs (desktop, documents, pictures, music, videos).
#pragma once

#include <string>

// $HOME when it is an absolute path, else the password database's home; "" when neither.
std::string UserHomeDir();
// $XDG_CONFIG_HOME when absolute, else home + "/.config"; "" without a home.
std::string XdgConfigHome();
// $XDG_DATA_HOME when absolute, else home + "/.local/share"; "" without a home.
std::string XdgDataHome();

// A user folder from user-dirs.dirs in the config folder, by its key
// ("DESKTOP", "DOCUMENTS", "PICTURES", "MUSIC", "VIDEOS"); when the file does
// not name it: home + "/Desktop" for the desktop, home for the others.
std::string XdgUserDir(const std::string& key);

// The value of one key in the text of a user-dirs.dirs file: "" when absent
// or not of the form "$HOME/..." or "/..." in double quotes.
std::string ParseUserDirsEntry(const std::string& text, const std::string& key, const std::string& home);
