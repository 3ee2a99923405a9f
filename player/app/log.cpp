// Log lines to the console and the log file, whole lines under one mutex.
#include "player/app/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <mutex>

#include "platform/core/stream.h"
#include "platform/core/utf16.h"
#include "platform/desktop/file_system.h"

// Under a sanitizer its own allocator serves malloc, not glibc's.
#if defined(VISTALOOM_ASAN) || defined(VISTALOOM_TSAN)
#define VISTALOOM_SANITIZER_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif

namespace {

constexpr int kMostLogsASecond = 100;
// A message's longest part that is written, in code points: room for any
// path, while a name of megabytes from a content file costs no more.
constexpr size_t kLongestMessage = 4096;

std::atomic<int> g_log_level{0};

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<TStream>& LogFile() {
  static std::shared_ptr<TStream> file;
  return file;
}

std::string WithoutColons(std::string text) {
  std::replace(text.begin(), text.end(), ':', '-');
  return text;
}

// The part of a message that is written.
std::string LoggedText(const std::string& message) {
  const std::string_view kept = LeadingCodePoints(message, kLongestMessage);
  if (kept.size() == message.size()) return message;
  return std::string(kept) + "... (" + std::to_string(message.size() - kept.size()) + " more bytes)";
}

}  // namespace

void SetLogLevel(int level) { g_log_level = level; }
int LogLevel() { return g_log_level; }

// glibc's mallinfo2 knows only glibc's heap: in a sanitized build it reads
// arenas nobody uses (0 kB, and a crash under ThreadSanitizer once worker
// threads had run), so the sanitizer's allocator is asked there instead.
long long MemoryInUse() {
#ifdef VISTALOOM_SANITIZER_HEAP
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<long long>(mallinfo2().uordblks);
#endif
}

std::string TimeStamp(const std::string& pattern) {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char buffer[256];
  const size_t n = std::strftime(buffer, sizeof buffer, pattern.c_str(), &local);
  return std::string(buffer, n);
}

std::string LogFileName(const std::string& date_time, const std::string& time, int copy) {
  const std::string suffix = copy > 1 ? " (" + std::to_string(copy) + ")" : "";
  return "Logs/" + WithoutColons(date_time) + " " + WithoutColons(time) + suffix + ".txt";
}

void OpenLog() {
  if (LogLevel() <= 0) return;
  if (FileType("Logs") == FileKind::kFolder) {
    const std::string date_time = TimeStamp("%Y-%m-%d %H:%M:%S");
    const std::string time = TimeStamp("%H:%M:%S");
    // Players started in the same second each get a file of their own: a name
    // that is taken is never written over or shared.
    std::shared_ptr<TStream> file;
    for (int copy = 1; !file && copy <= kMostLogsASecond; ++copy) {
      file = TStream::CreateNew(LogFileName(date_time, time, copy));
    }
    const std::lock_guard<std::mutex> lock(LogMutex());
    LogFile() = std::move(file);
  }
  Log("Rev Num: 1.00000000", 1);
}

void Log(const std::string& message, int level) {
  if (level > LogLevel()) return;
  const std::string memory = std::to_string(MemoryInUse() / 1024) + "kB ::: " + LoggedText(message);
  const std::string console_line = memory + "\n";
  // The file keeps UTF-8, the form every string has here, so no text is lost.
  const std::string file_line = TimeStamp("%Y-%m-%d %H:%M:%S") + " " + memory + "\r\n";
  const std::lock_guard<std::mutex> lock(LogMutex());
  std::fwrite(console_line.data(), 1, console_line.size(), stdout);
  std::fflush(stdout);
  if (LogFile()) {
    // A full disk must not end the program: a line that cannot be written is lost.
    LogFile()->Write(file_line.data(), static_cast<int64_t>(file_line.size()));
    LogFile()->Flush();
  }
}

void CloseLog() {
  const std::lock_guard<std::mutex> lock(LogMutex());
  if (LogFile()) LogFile()->Close();
  LogFile().reset();
}

bool LogFileOpen() {
  const std::lock_guard<std::mutex> lock(LogMutex());
  return LogFile() != nullptr;
}
