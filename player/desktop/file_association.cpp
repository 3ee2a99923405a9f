// The file association: store keys through tregkey, the desktop's through XDG.
#include "player/desktop/file_association.h"

#include <memory>

#include "platform/desktop/xdg_file_association.h"
#include "player/app/program_identity.h"
#include "player/desktop/registry_key.h"

namespace {

constexpr const char* kUserClasses = "HKEY_CURRENT_USER\\Software\\Classes\\";

// Creates the key, sets its default value and closes it; a key that cannot be
// created is skipped.
void SetDefaultValue(const std::string& key_path, const std::string& value) {
  const std::shared_ptr<tregkey> key = CreateKey(kUserClasses + key_path);
  if (!key) return;
  key->setstring("", value);
  key->close();
}

}  // namespace

std::string FileTypeKey(const std::string& extension) {
  return "." + extension;
}
std::string ProgramIdKey(const std::string& extension) {
  return extension + "_auto_file";
}
std::string OpenCommandKey(const std::string& extension) {
  return ProgramIdKey(extension) + "\\shell\\open\\command";
}

// The path stays as the system writes it: its slashes are the separators here.
std::string OpenCommand(const std::string& program) {
  return "\"" + program + "\" \"%1\"";
}

void AssociateFileType(const std::string& extension, const std::string& program, const std::string& description) {
  SetDefaultValue(FileTypeKey(extension), ProgramIdKey(extension));
  SetDefaultValue(ProgramIdKey(extension), description);
  SetDefaultValue(OpenCommandKey(extension), OpenCommand(program));
  PublishFileType(extension, program, description, WindowTitle());
}

void UnassociateFileType(const std::string& extension) {
  if (const std::shared_ptr<tregkey> key = OpenKey(kUserClasses + FileTypeKey(extension))) {
    key->remove(1);
    key->close();
  }
  if (const std::shared_ptr<tregkey> key = CreateKey(kUserClasses + ProgramIdKey(extension))) {
    key->remove(1);
    key->close();
  }
  if (const std::shared_ptr<tregkey> key = OpenKey(kUserClasses + OpenCommandKey(extension))) {
    key->remove(1);
    key->close();
  }
  WithdrawFileType(extension);
}
