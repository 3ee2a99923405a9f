// The XDG file association: MIME package, desktop entry, mimeapps.list default.
#include "platform/desktop/xdg_file_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/desktop/file_system.h"
#include "platform/desktop/user_folders.h"

extern char** environ;

namespace {

constexpr const char* kDefaultSection = "[Default Applications]";
// Caps the extension, which also becomes part of file names and of the MIME type.
constexpr size_t kLongestExtension = 16;

// Guards the runner that replaces process spawning; RunTool copies it under this lock and calls it
// outside, so a slow runner never holds the lock.
std::mutex& RunnerMutex() {
  static std::mutex mutex;
  return mutex;
}
AssociationToolRunner& CurrentRunner() {
  static AssociationToolRunner runner;
  return runner;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Only letters, digits, '-', '_' and '+', at most 16 of them, pass, so an extension holds no
// slash, dot, quote or markup character when it goes into paths, XML and the desktop entry.
bool ValidExtension(const std::string& extension) {
  if (extension.empty() || extension.size() > kLongestExtension) return false;
  return std::all_of(extension.begin(), extension.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '+'; });
}

bool HasControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A desktop-entry string value: backslashes doubled (callers refuse control characters).
std::string DesktopString(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string ReadText(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  // exists tells a missing file apart from an empty one, which WriteIfChanged and WithdrawFileType
  // both rely on.
  exists = static_cast<bool>(in);
  std::ostringstream text;
  if (exists) text << in.rdbuf();
  return text.str();
}

// Writes the file through a temporary file and a rename when its content
// differs; true when it changed.
bool WriteIfChanged(const std::string& path, const std::string& content) {
  bool exists = false;
  // A missing file whose new content is empty is still written, so afterwards the file exists.
  if (ReadText(path, exists) == content && exists) return false;
  if (!CreateDirectories(ExtractDir(path), 0700)) return false;
  // The temporary file sits beside the target so the rename stays on one file system and replaces
  // the file in one step: readers see the old or the new content, never a part.
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return false;
  // mkstemp creates the file with mode 0600; it is widened to 0644 before the rename.
  fchmod(descriptor, 0644);
  bool written = write(descriptor, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  // close is checked too, since a write error can surface only there; on any failure the temporary
  // file is removed and the target left as it was.
  written = close(descriptor) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

// Empty PATH segments are skipped rather than taken as the current folder; a tool that is not
// found is not run at all.
bool FoundOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::istringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

void SpawnAndWait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tool's input and output go to /dev/null so its messages never reach the program's own
  // streams.
  for (const int stream : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    // Waits for the tool to end, retrying when a signal interrupts the wait; a failed start is
    // ignored.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

void RunTool(const std::vector<std::string>& argv) {
  // The PATH check comes before the runner, so a test runner is only called for tools installed on
  // the machine.
  if (!FoundOnPath(argv[0])) return;
  AssociationToolRunner runner;
  {
    const std::lock_guard<std::mutex> lock(RunnerMutex());
    runner = CurrentRunner();
  }
  if (runner) {
    runner(argv);
  } else {
    SpawnAndWait(argv);
  }
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool IsSectionHeader(const std::string& line) {
  const std::string trimmed = Trim(line);
  return !trimmed.empty() && trimmed.front() == '[';
}

// The key of a "key=value" line, "" for comments and other lines.
std::string LineKey(const std::string& line, std::string* value = nullptr) {
  // For "  text/x-a = b.desktop; " the key is "text/x-a" and value receives "b.desktop;".
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == '#') return "";
  const size_t equals = trimmed.find('=');
  if (equals == std::string::npos) return "";
  if (value) *value = Trim(trimmed.substr(equals + 1));
  return Trim(trimmed.substr(0, equals));
}

struct Paths {
  std::string mime_package;
  std::string mime_folder;
  std::string desktop_file;
  std::string applications_folder;
  std::string mimeapps;
};

// Fails without data and config folders or with an invalid extension; for "VLP" and data folder
// "/home/u/.local/share" the package is "/home/u/.local/share/mime/packages/vistaloom-vlp.xml".
bool UserPaths(const std::string& extension, Paths& paths) {
  const std::string data = XdgDataHome();
  const std::string config = XdgConfigHome();
  if (data.empty() || config.empty() || !ValidExtension(extension)) return false;
  const std::string id = DesktopIdForExtension(extension);
  paths.mime_folder = data + "/mime";
  paths.mime_package = paths.mime_folder + "/packages/vistaloom-" + Lower(extension) + ".xml";
  paths.applications_folder = data + "/applications";
  paths.desktop_file = paths.applications_folder + "/" + id;
  paths.mimeapps = config + "/mimeapps.list";
  return true;
}

std::string MimePackage(const std::string& mime_type, const std::string& extension, const std::string& description) {
  // mime_type and the lowered extension are built from a string ValidExtension accepted, so only
  // the description goes through XmlEscape.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         mime_type +
         "\">\n"
         "    <comment>" +
         XmlEscape(description) +
         "</comment>\n"
         "    <glob pattern=\"*." +
         Lower(extension) +
         "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string DesktopEntry(const std::string& exec, const std::string& mime_type, const std::string& description,
                         const std::string& application_name) {
  // NoDisplay keeps the entry out of menus, as it serves only the association.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         DesktopString(application_name) +
         "\n"
         "Comment=" +
         DesktopString(description) +
         "\n"
         "Exec=" +
         exec +
         "\n"
         "MimeType=" +
         mime_type +
         ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

}  // namespace

std::string MimeTypeForExtension(const std::string& extension) {
  return ValidExtension(extension) ? "application/x-" + Lower(extension) : "";
}

std::string DesktopIdForExtension(const std::string& extension) {
  return ValidExtension(extension) ? "vistaloom-" + Lower(extension) + ".desktop" : "";
}

// Quoting has two layers: the path goes in double quotes with '"', '`', '$' and '\' escaped, then
// the whole is escaped as a desktop string and each '%' doubled so it is no field code; /opt/a$b
// becomes "/opt/a\$b", then "/opt/a\\$b" once backslashes are doubled, then that plus " %f".
std::string DesktopExecValue(const std::string& program_path) {
  if (program_path.empty() || HasControlCharacters(program_path)) return "";
  std::string quoted = "\"";
  for (const char c : program_path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (const char c : DesktopString(quoted)) {
    value += c;
    if (c == '%') value += '%';
  }
  return value + " %f";
}

// Rewrites the first line keyed mime_type in any [Default Applications] section; otherwise inserts
// after the last non-blank line of the first such section, or right after its header when it is
// empty, so with "[Default Applications]" and "image/png=x.desktop;" the entry becomes the third
// line; with no such section one is appended, after a blank line when the text ends in a non-blank
// line.
std::string SetDefaultApplication(const std::string& text, const std::string& mime_type,
                                  const std::string& desktop_id) {
  std::vector<std::string> lines = SplitLines(text);
  const std::string entry = mime_type + "=" + desktop_id + ";";
  bool in_section = false;
  int sections_seen = 0;
  size_t insert_at = std::string::npos;  // after the last entry of the first such section
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsSectionHeader(lines[i])) {
      in_section = Trim(lines[i]) == kDefaultSection;
      // Only the first [Default Applications] section sets or moves insert_at; later ones are
      // still searched for an existing entry.
      if (in_section && ++sections_seen == 1) insert_at = i + 1;
      continue;
    }
    if (!in_section) continue;
    if (LineKey(lines[i]) == mime_type) {
      lines[i] = entry;
      return JoinLines(lines);
    }
    if (sections_seen == 1 && !Trim(lines[i]).empty()) insert_at = i + 1;
  }
  if (insert_at != std::string::npos) {
    lines.insert(lines.begin() + static_cast<long>(insert_at), entry);
    return JoinLines(lines);
  }
  if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
  lines.emplace_back(kDefaultSection);
  lines.push_back(entry);
  return JoinLines(lines);
}

std::string RemoveDefaultApplication(const std::string& text, const std::string& mime_type,
                                     const std::string& desktop_id) {
  // Removes only lines whose whole value is desktop_id, with or without the closing ';', so an
  // entry naming another program or several programs stays.
  std::vector<std::string> lines = SplitLines(text);
  bool in_section = false;
  for (size_t i = 0; i < lines.size();) {
    if (IsSectionHeader(lines[i])) in_section = Trim(lines[i]) == kDefaultSection;
    std::string value;
    if (in_section && LineKey(lines[i], &value) == mime_type && (value == desktop_id || value == desktop_id + ";")) {
      lines.erase(lines.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  return JoinLines(lines);
}

bool PublishFileType(const std::string& extension, const std::string& program_path, const std::string& description,
                     const std::string& application_name) {
  Paths paths;
  if (!UserPaths(extension, paths)) return false;
  // The program path is resolved so the entry names the real file even when the program was given
  // by a relative or linked path.
  const std::string exec = DesktopExecValue(RealPath(program_path));
  if (exec.empty() || HasControlCharacters(description) || HasControlCharacters(application_name)) return false;
  const std::string mime_type = MimeTypeForExtension(extension);
  const std::string id = DesktopIdForExtension(extension);

  // The three files are written independently, so one failing does not stop the others; the result
  // is true when any changed, and false both when nothing needed changing and when writing failed.
  const bool mime_changed = WriteIfChanged(paths.mime_package, MimePackage(mime_type, extension, description));
  const bool desktop_changed =
      WriteIfChanged(paths.desktop_file, DesktopEntry(exec, mime_type, description, application_name));
  bool exists = false;
  const std::string mimeapps = ReadText(paths.mimeapps, exists);
  const bool default_changed = WriteIfChanged(paths.mimeapps, SetDefaultApplication(mimeapps, mime_type, id));

  // The caches are rebuilt only for files that actually changed, after all writes.
  if (mime_changed) RunTool({"update-mime-database", paths.mime_folder});
  if (desktop_changed) RunTool({"update-desktop-database", paths.applications_folder});
  return mime_changed || desktop_changed || default_changed;
}

bool WithdrawFileType(const std::string& extension) {
  Paths paths;
  if (!UserPaths(extension, paths)) return false;
  // RemoveFile is true only when a file was there and is now gone.
  const bool mime_changed = RemoveFile(paths.mime_package);
  const bool desktop_changed = RemoveFile(paths.desktop_file);
  bool exists = false;
  const std::string mimeapps = ReadText(paths.mimeapps, exists);
  // mimeapps.list is rewritten only when it exists, so withdrawing never creates it.
  const bool default_changed =
      exists && WriteIfChanged(paths.mimeapps, RemoveDefaultApplication(mimeapps, MimeTypeForExtension(extension),
                                                                        DesktopIdForExtension(extension)));
  if (mime_changed) RunTool({"update-mime-database", paths.mime_folder});
  if (desktop_changed) RunTool({"update-desktop-database", paths.applications_folder});
  return mime_changed || desktop_changed || default_changed;
}

void SetAssociationToolRunner(AssociationToolRunner runner) {
  // Takes effect for the next RunTool call; an empty runner brings back SpawnAndWait.
  const std::lock_guard<std::mutex> lock(RunnerMutex());
  CurrentRunner() = std::move(runner);
}
