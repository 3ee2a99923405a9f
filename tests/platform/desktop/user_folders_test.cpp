// User folders from the XDG variables and user-dirs.dirs, volumes from the
// mount table, and the bounded UTF-8 decoder.
#include "platform/desktop/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/volume.h"
#include "support/temp_folder.h"

TEST(UserFolders, BaseFoldersFollowTheXdgRules) {
  TempFolder folder;
  // The scope points HOME at folder/home and the XDG config and data variables at folder/config
  // and folder/data. The app folder follows the config home.
  ScopedUserFolders users(folder.path());
  EXPECT_EQ(UserHomeDir(), folder / "home");
  EXPECT_EQ(XdgConfigHome(), folder / "config");
  EXPECT_EQ(XdgDataHome(), folder / "data");
  EXPECT_EQ(vol_user_app_dir(), folder / "config");
  EXPECT_EQ(vol_user_home_dir(), folder / "home");

  // Once the variables give no usable absolute path, the folders fall back to $HOME/.config and
  // $HOME/.local/share.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // relative values are ignored
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(XdgConfigHome(), folder / "home/.config");
  EXPECT_EQ(XdgDataHome(), folder / "home/.local/share");

  setenv("HOME", "not/absolute", 1);  // then the password database names the home
  EXPECT_FALSE(UserHomeDir().empty());
  EXPECT_EQ(UserHomeDir()[0], '/');
}

TEST(UserFolders, UserDirsEntries) {
  const std::string text =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_MUSIC_DIR=\"/srv/music\"\n"
      "XDG_VIDEOS_DIR=$HOME/unquoted\n"
      "XDG_PICTURES_DIR=\"$HOME/My \\\"Pictures\\\"/\"\n"
      "  XDG_DOCUMENTS_DIR=\"$HOME\"\n"
      "#XDG_TEMPLATES_DIR=\"/x\"\n"
      "XDG_PUBLICSHARE_DIR=\"relative\"\n"
      "XDG_MUSIC_DIR=\"/srv/later\"\n";
  struct Case {
    const char* key;
    std::string expected;
  };
  // Several rules show here. A later MUSIC line replaces the earlier one. An unquoted value, a
  // relative path and a commented line are ignored. Escaped quotes are unescaped and a trailing
  // slash dropped. Leading spaces before a key are allowed. A key that does not appear gives an
  // empty string.
  const std::vector<Case> cases = {
      {"DESKTOP", "/h/Schreibtisch"},
      {"MUSIC", "/srv/later"},
      {"VIDEOS", ""},
      {"PICTURES", "/h/My \"Pictures\""},
      {"DOCUMENTS", "/h"},
      {"TEMPLATES", ""},
      {"PUBLICSHARE", ""},
      {"DOWNLOAD", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseUserDirsEntry(text, c.key, "/h"), c.expected) << c.key;
  EXPECT_EQ(ParseUserDirsEntry(text, "DESKTOP", ""), "");  // "$HOME/..." needs a home
}

// With no user-dirs.dirs, the desktop falls back to home/Desktop and documents to home itself.
// Writing the file afterwards changes the answers, so these results are not kept from before the
// file existed. Indexes 3 and 4 fall back to home, while 1 and 5 give nothing.
TEST(UserFolders, UserFoldersAndTheirFallbacks) {
  TempFolder folder;
  ScopedUserFolders users(folder.path());
  const std::string home = folder / "home";
  EXPECT_EQ(vol_user_desktop_dir(), home + "/Desktop");
  EXPECT_EQ(vol_user_documents_dir(), home);
  folder.WriteFile("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"/docs\"\n");
  EXPECT_EQ(vol_custom_dir(2), home + "/Bilder");
  EXPECT_EQ(vol_user_documents_dir(), "/docs");
  EXPECT_EQ(vol_custom_dir(3), home);
  EXPECT_EQ(vol_custom_dir(4), home);
  EXPECT_EQ(vol_custom_dir(1), "");
  EXPECT_EQ(vol_custom_dir(5), "");
}

// Of ten lines, only "broken-line" is dropped, and the \040 escape becomes a space. Among storage
// paths, proc, sysfs, tmpfs and cgroup2 mounts are left out, while overlay and nfs4 stay. The
// repeated root appears once, and the list comes out sorted rather than in table order.
TEST(Volumes, MountTableGivesEachStoragePathOnce) {
  const std::string table =
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
      "overlay /var/lib/x overlay rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "server:/export /mnt/nfs nfs4 rw 0 0\n"
      "broken-line\n";
  const auto entries = ParseMountTable(table);
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[4].path, "/media/My Disk");
  EXPECT_EQ(StorageMountPaths(entries), (std::vector<std::string>{"/", "/media/My Disk", "/mnt/nfs", "/var/lib/x"}));
}

TEST(Volumes, InfoSizeAndFreeSpaceOfThisMachine) {
  TempFolder folder;
  // For a plain folder, the volume reports that folder as its device and the same size as
  // vol_size. A missing path still yields an object, marked unavailable, with a size of 0.
  const auto volume = vol_info(folder.path());
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->available, 1);
  EXPECT_EQ(volume->volumeDevice, folder.path());
  EXPECT_FALSE(volume->volumeType.empty());
  EXPECT_GT(volume->volumeSize, 0);
  EXPECT_LE(volume->volumeFree, volume->volumeSize);
  EXPECT_EQ(vol_size(folder.path()), volume->volumeSize);
  volume->Refresh();
  EXPECT_EQ(volume->available, 1);

  const auto missing = vol_info(folder / "not-there");
  EXPECT_EQ(missing->available, 0);
  EXPECT_EQ(vol_size(folder / "not-there"), 0);

  const auto list = vol_list();
  ASSERT_TRUE(list);
  bool has_root = false;
  // vol_list is expected to include the root mount.
  for (const auto& v : *list) has_root = has_root || v->volumeDevice == "/";
  EXPECT_TRUE(has_root);
}

// Input is a NUL-terminated pointer, so a sequence cut by the terminator ends there with one
// replacement. A byte that breaks a sequence is not swallowed but decoded as the next character. A
// null pointer gives an empty string.
TEST(Utf8Decode, BoundedAtTheTerminatorAndAtBadSequences) {
  struct Case {
    const char* bytes;
    std::string expected;
  };
  const std::string bad = "\xEF\xBF\xBD";
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"end\xC3", "end" + bad},  // cut at the terminator: nothing past it is read
      {"\xE2\x82", bad},
      {"\xE2\x82"
       "A",
       bad + "A"},            // the byte that broke the sequence is decoded next
      {"\x80x", bad + "x"},   // stray continuation byte
      {"\xC0\x80", bad},      // overlong
      {"\xED\xA0\x80", bad},  // surrogate
      {"\xFF", bad},
  };
  for (const Case& c : cases) EXPECT_EQ(vol_utf8_decode(c.bytes), c.expected) << c.bytes;
  EXPECT_EQ(vol_utf8_decode(nullptr), "");
}
