// FreeImage's message hook.
#include "platform/pictures/free_image_bitmaps.h"

#include <mutex>

#include "platform/pictures/decoder_messages.h"

namespace {

// A null message from FreeImage is passed on as an empty string.
void ForwardFreeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
  ReportDecoderMessage(message ? message : "");
}

}  // namespace

void InstallFreeImageMessages() {
  // call_once sets the hook a single time, even when several loader threads call this at once.
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_SetOutputMessage(ForwardFreeImageMessage); });
}
