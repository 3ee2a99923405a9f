// File checks and OpenURLAndExit.
#include "player/content/file_checks.h"

#include <sys/stat.h>

#include "platform/core/program_error.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/url_opener.h"
#include "platform/pictures/picture_formats.h"
#include "player/content/stream_address.h"

int IsUsableImageFile(const std::string& path) {
  if (IsStreamAddress(path)) return 1;
  if (FileType(path) != FileKind::kFile || !IsKnownPictureFileName(path)) return 0;
  const int64_t size = FileSize(path);
  return size > 2048 && size < 10485760 ? 1 : 0;
}

int IsHiddenFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 1;
  const std::string name = StripDir(path);
  return !name.empty() && name[0] == '.' ? 1 : 0;
}

void OpenURLAndExit(const std::string& url) {
  // A link the opener refuses is no reason to end the show: nothing opens.
  if (!CheckLink(url)) return;
  RunExitHooks();  // the display closes first
  OpenURL(url);
  ExitNow(0);
}
