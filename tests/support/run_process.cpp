// fork/exec with captured output, for start-up tests.
#include "support/run_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/temp_folder.h"

namespace {
// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
}  // namespace

std::string PlayerExecutable() { return std::string(VISTALOOM_BINARY_DIR) + "/player/vistaloom-player"; }

pid_t StartPlayer(const TempFolder& folder, const std::string& show) {
  // The player runs from inside the folder, with home, config, data and cache folders beneath it
  // so the test's files stay there, a dummy audio driver, and its output captured in out.txt and
  // err.txt.
  return StartProcess({PlayerExecutable(), show}, folder.path(),
                      {{"HOME", folder / "home"},
                       {"XDG_CONFIG_HOME", folder / "config"},
                       {"XDG_DATA_HOME", folder / "data"},
                       {"XDG_CACHE_HOME", folder / "cache"},
                       {"SDL_AUDIODRIVER", "dummy"}},
                      folder / "out.txt", folder / "err.txt");
}

pid_t StartProcess(const std::vector<std::string>& argv, const std::string& working_folder,
                   const std::map<std::string, std::string>& set, const std::string& out_path,
                   const std::string& err_path) {
  const pid_t pid = fork();
  // The parent gets the child's pid, or -1 when fork fails, and returns at once; everything below
  // runs only in the child.
  if (pid != 0) return pid;
  // Exit codes 126 and 127 let the waiting parent tell a failed folder change from a failed exec.
  if (chdir(working_folder.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : set) {
    // An empty value removes the variable instead of setting it empty.
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard input comes from /dev/null, so a child that reads it sees end of file at once instead
  // of blocking.
  const int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // execv takes argv[0] as the path to run and returns only on failure.
  execv(args[0], args.data());
  _exit(127);
}

// Polls every 10 ms until the child exits or the deadline passes; -1 stands for a bad pid, a
// timeout or a child ended by a signal.
int WaitForExit(pid_t pid, int timeout_seconds, bool kill_late) {
  if (pid <= 0) return -1;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // Without kill_late the late child is left running and unreaped.
      if (!kill_late) return -1;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& working_folder,
                         const std::map<std::string, std::string>& set, int timeout_seconds) {
  TempFolder capture;
  const std::string out_path = capture / "out", err_path = capture / "err";
  ProcessResult result;
  // The output files are read only once the wait has ended, so they hold all the child wrote until
  // then.
  result.exit_code = WaitForExit(StartProcess(argv, working_folder, set, out_path, err_path), timeout_seconds);
  result.out = Slurp(out_path);
  result.err = Slurp(err_path);
  return result;
}
