// A temporary folder for a test, removed afterwards, and helpers to point HOME,
// the XDG variables and the working folder at it.
#pragma once

#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;

 private:
  std::string path_;
};

// Makes the folder the working folder for the scope and restores the old one.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& path);
  ~ScopedWorkingFolder();

 private:
  std::string previous_;
};

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME below the folder.
class ScopedUserFolders {
 public:
  explicit ScopedUserFolders(const std::string& path);
  ~ScopedUserFolders();

 private:
  std::string saved_[4];
  bool had_[4] = {};
};
