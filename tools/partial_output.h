// A file written beside its final name and renamed onto it only when whole,
// so that a failed or interrupted write leaves nothing behind and an older
// file of that name as it was.
#pragma once

#include <memory>
#include <string>

class TStream;

class PartialOutput {
 public:
  // Creates "<output>.<pid>.part", a name nobody else uses. From now until
  // Commit, SIGINT, SIGTERM, SIGHUP and SIGPIPE remove it before they end the
  // program, and a write past the file size limit fails rather than ending it.
  explicit PartialOutput(const std::string& output);
  // Removes the file unless it was committed.
  ~PartialOutput();
  PartialOutput(const PartialOutput&) = delete;
  PartialOutput& operator=(const PartialOutput&) = delete;

  // The stream to write, or null when the file could not be created.
  const std::shared_ptr<TStream>& Stream() const { return stream_; }
  // Why the file could not be created or written: "" when nothing went wrong.
  std::string Failure() const;
  // Closes the stream and renames the file onto the output: "" on success,
  // otherwise why it failed (the file is removed then).
  std::string Commit();

 private:
  std::string output_;
  std::string path_;
  std::shared_ptr<TStream> stream_;
  int error_ = 0;
  bool committed_ = false;
};
