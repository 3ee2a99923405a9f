// Registry keys on the per-user key store: path parsing, typed values,
// enumeration, recursive removal, and the store file below the config folder.
#include "player/desktop/registry_key.h"

#include <gtest/gtest.h>

#include <future>

#include "platform/desktop/file_system.h"
#include "platform/desktop/registry_store.h"
#include "player/app/log.h"
#include "support/temp_folder.h"

namespace {

// Each test gets user folders below a fresh temp folder, so its store file is its own.
struct RegistryFixture : ::testing::Test {
  TempFolder folder;
  ScopedUserFolders users{folder.path()};
};

// A store on which one key can never be deleted.
struct StubbornStore : TRegistryStore {
  // The base store works on whatever file the given function returns; this one always returns
  // file.
  explicit StubbornStore(std::string file, std::string stuck)
      : TRegistryStore([file] { return file; }), stuck_(std::move(stuck)) {}
  // Refuses only the stuck path and hands every other delete to the base store.
  bool DeleteKey(int32_t root, const std::string& path) override {
    return path != stuck_ && TRegistryStore::DeleteKey(root, path);
  }
  std::string stuck_;
};

}  // namespace

TEST(RegistryKey, SegmentsAndRoots) {
  // Both slash kinds separate segments, and empty segments from doubled or trailing separators are
  // dropped; a path of separators alone gives none.
  EXPECT_EQ(tregkey::ExtractSegments("HKEY_CURRENT_USER//Software\\\\A/b\\"),
            (std::vector<std::string>{"HKEY_CURRENT_USER", "Software", "A", "b"}));
  EXPECT_TRUE(tregkey::ExtractSegments("\\/").empty());
  // The four root names map to consecutive values from 0x80000000. Matching is case-sensitive, so
  // an unknown or lower-case name gives 0.
  EXPECT_EQ(tregkey::PredefinedKey("HKEY_CLASSES_ROOT"), static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(tregkey::PredefinedKey("HKEY_CURRENT_USER"), static_cast<int32_t>(0x80000001u));
  EXPECT_EQ(tregkey::PredefinedKey("HKEY_LOCAL_MACHINE"), static_cast<int32_t>(0x80000002u));
  EXPECT_EQ(tregkey::PredefinedKey("HKEY_USERS"), static_cast<int32_t>(0x80000003u));
  EXPECT_EQ(tregkey::PredefinedKey("hkey_current_user"), 0);
}

TEST_F(RegistryFixture, SlashesAndDoubledSeparatorsNameTheSameKey) {
  // The stored path leaves out the root and joins the segments with single backslashes, whatever
  // separators were typed.
  const auto created = CreateKey("HKEY_CURRENT_USER/Software//Vistaloom\\\\Test/");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->path, "Software\\Vistaloom\\Test");
  EXPECT_EQ(created->root, static_cast<int32_t>(0x80000001u));
  ASSERT_EQ(created->setstring("name", "value"), 1);
  const auto opened = OpenKey("HKEY_CURRENT_USER\\Software\\Vistaloom\\Test");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->getstring("name"), "value");
  // The store is one file below the config folder, and a fresh store reads it.
  EXPECT_EQ(FileType(folder / "config/Vistaloom Player/registry"), FileKind::kFile);
  // A second store object on the same file finds the value, so setstring has reached the file.
  TRegistryStore other([&] { return folder / "config/Vistaloom Player/registry"; });
  UseRegistryStore(&other);
  auto again = OpenKey("HKEY_CURRENT_USER\\Software\\Vistaloom\\Test");
  const std::string value = again ? again->getstring("name") : "<no key>";
  // The key is closed while other is still the active store, before the switch back.
  again.reset();  // closed on the store it was opened on
  UseRegistryStore(nullptr);
  EXPECT_EQ(value, "value");
}

TEST_F(RegistryFixture, BadPathsGiveNoKey) {
  // Log level 1 lets the failed build print its line to stdout; the level is set back to 0 at the
  // end.
  SetLogLevel(1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CreateKey("HKEY_NOWHERE\\Software\\A"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("kB ::: Failed to build\n"), std::string::npos);
  testing::internal::CaptureStdout();
  // A root alone, a missing key and an unknown root under OpenKey each give no key and log
  // nothing.
  EXPECT_FALSE(CreateKey("HKEY_CURRENT_USER"));  // fewer than two segments
  EXPECT_FALSE(OpenKey("HKEY_CURRENT_USER\\Missing"));
  EXPECT_FALSE(OpenKey("HKEY_NOWHERE\\Software"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  SetLogLevel(0);
}

TEST_F(RegistryFixture, TypedValues) {
  const auto key = CreateKey("HKEY_CURRENT_USER\\Software\\Values");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->setint("int", -5), 1);
  // setlong stores all 64 bits, but getlong returns an int32 holding the low 32, so
  // 0x123456789ABCDEF0 reads back as 0x9ABCDEF0.
  EXPECT_EQ(key->setlong("long", 0x123456789ABCDEF0LL), 1);
  // Non-ASCII text, quotes, % and a newline come back unchanged.
  EXPECT_EQ(key->setstring("text", "Grüße \"quoted\" 100%\n"), 1);
  EXPECT_EQ(key->setstring("empty", ""), 1);
  EXPECT_EQ(key->getint("int"), -5);
  EXPECT_EQ(key->getlong("long"), static_cast<int32_t>(0x9ABCDEF0u));
  EXPECT_EQ(key->getstring("text"), "Grüße \"quoted\" 100%\n");
  // A value of another type reads as 0 or "".
  EXPECT_EQ(key->getint("long"), 0);
  EXPECT_EQ(key->getlong("int"), 0);
  EXPECT_EQ(key->getstring("int"), "");
  EXPECT_EQ(key->getint("missing"), 0);

  // type and data are preset so the query must overwrite them: an empty string is stored as kRegSz
  // with zero bytes.
  uint32_t type = 0;
  std::string data = "x";
  ASSERT_TRUE(RegistryStore().QueryValue(key->handle, "empty", type, data));
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(data.size(), 0u);

  // removevalue returns 1 only when there was a value to remove.
  EXPECT_EQ(key->removevalue("int"), 1);
  EXPECT_EQ(key->removevalue("int"), 0);
  // After close the handle is 0, so sets and removals return 0 and reads give "".
  key->close();
  EXPECT_EQ(key->handle, 0);
  EXPECT_EQ(key->setint("int", 1), 0);
  EXPECT_EQ(key->getstring("text"), "");
  EXPECT_EQ(key->removevalue("text"), 0);
}

TEST_F(RegistryFixture, EnumerateListsDirectSubkeysInOrder) {
  // Creating A\deep also creates A, so Top ends up with four direct subkeys.
  for (const char* path : {"B", "A\\deep", "C", "A!"}) ASSERT_TRUE(CreateKey(std::string("HKEY_USERS\\Top\\") + path));
  const int32_t users = tregkey::PredefinedKey("HKEY_USERS");
  // Subkeys come back sorted by name, with A before A! and deeper keys left out. Each is a path
  // below the root, joined by the given separator.
  EXPECT_EQ(tregkey::Enumerate(users, "Top", ", "), "Top\\A, Top\\A!, Top\\B, Top\\C");
  // An empty path lists the root's own subkeys; a missing path gives an empty string.
  EXPECT_EQ(tregkey::Enumerate(users, "", "|"), "Top");
  EXPECT_EQ(tregkey::Enumerate(users, "Missing", "|"), "");
}

TEST_F(RegistryFixture, RemoveRecursiveLeavesNothingOfTheKey) {
  // A! shares A's prefix, so removal must match whole segments to leave it standing.
  for (const char* path : {"A\\B\\C", "A\\B\\D", "A\\E\\F\\G", "A\\E\\H", "A!"}) {
    ASSERT_TRUE(CreateKey(std::string("HKEY_CURRENT_USER\\Tree\\") + path));
  }
  const auto a = OpenKey("HKEY_CURRENT_USER\\Tree\\A");
  ASSERT_TRUE(a);
  // Without the recursive flag a key that has subkeys is neither removed nor closed.
  EXPECT_EQ(a->remove(0), 0);  // not without its subkeys
  EXPECT_NE(a->handle, 0);
  // Recursive removal deletes the whole subtree and closes the key.
  EXPECT_EQ(a->remove(1), 1);
  EXPECT_EQ(a->handle, 0);
  EXPECT_EQ(tregkey::Enumerate(tregkey::PredefinedKey("HKEY_CURRENT_USER"), "Tree", "|"), "Tree\\A!");
  for (const char* path : {"A", "A\\B", "A\\B\\C", "A\\E\\F\\G"}) {
    EXPECT_FALSE(OpenKey(std::string("HKEY_CURRENT_USER\\Tree\\") + path)) << path;
  }
  // Removing a key that is already gone gives 0.
  EXPECT_EQ(tregkey::Remove_Recurse(tregkey::PredefinedKey("HKEY_CURRENT_USER"), "Tree\\A"), 0);
}

TEST_F(RegistryFixture, RemoveRecursiveGivesUpOnASubkeyThatStays) {
  // The store refuses to delete C, so the recursion meets a subkey that never goes away.
  StubbornStore store(folder / "store", "Tree\\A\\B\\C");
  UseRegistryStore(&store);
  for (const char* path : {"A\\B\\C", "A\\B\\D", "A\\E"}) CreateKey(std::string("HKEY_CURRENT_USER\\Tree\\") + path);
  // Runs on another thread, so endless retrying of C shows up as a timeout rather than a hung
  // test.
  auto removed = std::async(std::launch::async, [] {
    return tregkey::Remove_Recurse(tregkey::PredefinedKey("HKEY_CURRENT_USER"), "Tree\\A");
  });
  const bool finished = removed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // The local store is detached before any ASSERT can return early and destroy it while still in
  // use.
  UseRegistryStore(nullptr);
  ASSERT_TRUE(finished) << "Remove_Recurse kept trying the same subkey";
  EXPECT_EQ(removed.get(), 0);
}

TEST_F(RegistryFixture, ADamagedStoreFileReadsAsWhatCanBeRead) {
  // Lines that cannot be read are skipped and the rest still loads: Good\Key keeps its value, and
  // no key is made under the root written as zz.
  folder.WriteFile("config/Vistaloom Player/registry",
                   "vistaloom-registry 1\nK 80000001 :Good\\Key\nV 1 : x6869\nK zz :Bad\nV 1 :lost x00\n"
                   "K 12345678 :UnknownRoot\nV 4 :n xnothex\ngarbage\n");
  const auto key = OpenKey("HKEY_CURRENT_USER\\Good\\Key");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->getstring(""), "hi");
  EXPECT_TRUE(OpenKey("HKEY_CURRENT_USER\\Good"));  // a parent missing from the file is given back
  EXPECT_FALSE(OpenKey("HKEY_CURRENT_USER\\Bad"));
  folder.WriteFile("config/Vistaloom Player/registry", "something else entirely");
  // A file without the expected first line reads as an empty store, and a new key can still be
  // created over it.
  EXPECT_FALSE(OpenKey("HKEY_CURRENT_USER\\Good\\Key"));
  EXPECT_TRUE(CreateKey("HKEY_CURRENT_USER\\Fresh"));
}
