// Checks on files the player is about to use, and the leave-for-a-link exit.
#pragma once

#include <string>

// 1 for "stream::" addresses; otherwise 1 only for an existing file whose name
// the picture decoder knows and whose size is above 2048 and below 10485760 bytes.
int IsUsableImageFile(const std::string& path);

// 1 when the last component of the name starts with "." or the path cannot be
// stat'ed (a missing file counts as hidden).
int IsHiddenFile(const std::string& path);

// Closes the display, opens the link and ends the program with code 0. A link
// the opener refuses (url_opener.h) is logged and the call returns: the show
// goes on as if the link were not there.
void OpenURLAndExit(const std::string& url);
