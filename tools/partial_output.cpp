// The partial file and the signals that must not leave it behind. The signal
// handler may only call async-signal-safe functions: it removes the path held
// in a fixed buffer, then ends the program by the signal as it would have.
#include "partial_output.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/core/stream.h"

namespace {

char removed_on_signal[4096];
std::atomic<bool> remove_on_signal{false};

void RemoveAndDie(int signal) {
  if (remove_on_signal) unlink(removed_on_signal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// What each signal does while the file is open. SIGPIPE ends the program
// when "vistaloom-pack -v ... | head" lists a picture after head has gone.
// SIGXFSZ, past the file size limit (ulimit -f), would end it too: ignored,
// the write fails instead (EFBIG) and is reported like a full disk.
const struct {
  int signal;
  void (*handler)(int);
} kWatched[] = {{SIGINT, RemoveAndDie},
                {SIGTERM, RemoveAndDie},
                {SIGHUP, RemoveAndDie},
                {SIGPIPE, RemoveAndDie},
                {SIGXFSZ, SIG_IGN}};
struct sigaction previous_actions[std::size(kWatched)];

void Watch(const std::string& path) {
  if (path.size() >= sizeof removed_on_signal) return;  // no such path can be created
  std::memcpy(removed_on_signal, path.c_str(), path.size() + 1);
  remove_on_signal = true;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kWatched); ++i) {
    sigaction(kWatched[i].signal, nullptr, &previous_actions[i]);
    // A signal ignored from the start (a pack run in the background) stays ignored.
    if (previous_actions[i].sa_handler == SIG_IGN) continue;
    action.sa_handler = kWatched[i].handler;
    sigaction(kWatched[i].signal, &action, nullptr);
  }
}

void StopWatching() {
  for (size_t i = 0; i < std::size(kWatched); ++i) sigaction(kWatched[i].signal, &previous_actions[i], nullptr);
  remove_on_signal = false;
}

}  // namespace

PartialOutput::PartialOutput(const std::string& output)
    : output_(output), path_(output + "." + std::to_string(getpid()) + ".part") {
  Watch(path_);
  errno = 0;
  stream_ = TStream::CreateNew("littleendian::" + path_);
  if (!stream_) error_ = errno != 0 ? errno : EIO;
}

PartialOutput::~PartialOutput() {
  if (!committed_) {
    if (stream_) stream_->Close();
    std::remove(path_.c_str());
  }
  StopWatching();
}

std::string PartialOutput::Failure() const {
  const int error = error_ != 0 ? error_ : (stream_ ? stream_->WriteError() : 0);
  return error != 0 ? std::strerror(error) : "";
}

std::string PartialOutput::Commit() {
  if (!stream_) return Failure();
  stream_->Close();
  if (!Failure().empty()) return Failure();
  if (std::rename(path_.c_str(), output_.c_str()) != 0) {
    error_ = errno;
    return Failure();
  }
  committed_ = true;
  return "";
}
