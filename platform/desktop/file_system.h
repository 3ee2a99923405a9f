// File-system queries the program needs: what a path is, its size, folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileKind { kNone = 0, kFile = 1, kFolder = 2 };

FileKind FileType(const std::string& path);
// Size in bytes, or -1 when the path is not a readable file.
int64_t FileSize(const std::string& path);
std::string CurrentDir();
// The entries of a folder (without "." and ".."), sorted by name; empty on failure.
std::vector<std::string> ReadDirectory(const std::string& path);
// Creates a folder and its missing parents with the given mode; true when it exists afterwards.
bool CreateDirectories(const std::string& path, unsigned mode = 0755);
// The last component of a path ("a/b.txt" -> "b.txt").
std::string StripDir(const std::string& path);
// The name without its extension ("a/b.txt" -> "a/b").
std::string StripExt(const std::string& path);
// The extension without the dot, or "" ("a/b.TXT" -> "TXT").
std::string ExtractExt(const std::string& path);
// The folder part of a path ("a/b.txt" -> "a"; "b.txt" -> "").
std::string ExtractDir(const std::string& path);
// True for a relative path that stays below the folder it is taken from: not
// absolute and without a ".." step ("a/b.jpg"; not "/a", "../a" or "a/../../b").
bool StaysInsideFolder(const std::string& path);
// Absolute path of the running program.
std::string ProgramPath();
