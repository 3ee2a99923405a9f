// What the picture decoders say about a picture they read: a JPEG cut short
// decodes with "Premature end of JPEG file" and a grey rest. The show packer
// hands such words to the show maker; the player only logs them.
#pragma once

#include <string>
#include <vector>

// Collects the decoders' messages on this thread while it lives. Collectors
// nest: each one sees every message said during its life.
class DecoderMessages {
 public:
  DecoderMessages();
  ~DecoderMessages();
  DecoderMessages(const DecoderMessages&) = delete;
  DecoderMessages& operator=(const DecoderMessages&) = delete;

  // The messages collected since the last Take, in order; the list is emptied.
  std::vector<std::string> Take();

 private:
  friend void ReportDecoderMessage(const std::string& message);
  std::vector<std::string> messages_;
  DecoderMessages* outer_;
};

// Called by the decoders: logs the message at level 8 and hands it to this
// thread's collectors.
void ReportDecoderMessage(const std::string& message);
