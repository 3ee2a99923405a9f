// The file association: the three store keys, the XDG files, the Exec
// quoting, mimeapps.list edits and their removal.
#include "player/desktop/file_association.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/desktop/file_system.h"
#include "platform/desktop/xdg_file_association.h"
#include "player/desktop/registry_key.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

// User folders in a temp folder, and a PATH on which the two cache tools are
// stand-in scripts whose runs are recorded instead of started.
struct AssociationFixture : ::testing::Test {
  TempFolder folder;
  // Points the config and data folders below the temp folder for the fixture's lifetime, so every
  // file the association writes lands there.
  ScopedUserFolders users{folder.path()};
  // PATH is saved at construction so TearDown can restore it after SetUp replaces it; an unset
  // PATH is saved as empty.
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Each entry is one argv the association asked to run: tool name first, then the folder it
  // refreshes.
  std::vector<std::vector<std::string>> tool_runs;

  void SetUp() override {
    // Both tools must exist as executables on PATH, because the association runs a tool only when
    // it can find it (see CacheToolsRunOnlyWhenTheyExist).
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
      folder.WriteFile(std::string("bin/") + tool, "#!/bin/sh\nexit 0\n");
      chmod((folder / "bin/" + tool).c_str(), 0755);
    }
    // PATH holds only the temp bin folder, so no installed copy of either tool is found first.
    setenv("PATH", (folder / "bin").c_str(), 1);
    // The runner records each argv and starts no process; TearDown removes it before PATH is
    // restored.
    SetAssociationToolRunner([this](const std::vector<std::string>& argv) { tool_runs.push_back(argv); });
  }
  void TearDown() override {
    SetAssociationToolRunner(nullptr);
    setenv("PATH", saved_path.c_str(), 1);
  }

  // Writes a small script under prog/ and returns its full path, so the association is given a
  // program file that exists.
  std::string Program(const std::string& name) {
    folder.WriteFile("prog/" + name, "#!/bin/sh\n");
    return folder / "prog/" + name;
  }
  // Reads the default (empty-named) value of a key below HKEY_CURRENT_USER\Software\Classes;
  // "<missing>" tells a missing key apart from an empty value.
  std::string DefaultValue(const std::string& key) {
    const auto k = OpenKey("HKEY_CURRENT_USER\\Software\\Classes\\" + key);
    return k ? k->getstring("") : "<missing>";
  }
  // Captures all four files an association writes (key store, MIME package, desktop entry,
  // mimeapps.list) so two runs can be compared as a whole.
  std::vector<std::string> Snapshot() {
    return {folder.ReadFile("config/Vistaloom Player/registry"),
            folder.ReadFile("data/mime/packages/vistaloom-qlw.xml"),
            folder.ReadFile("data/applications/vistaloom-qlw.desktop"), folder.ReadFile("config/mimeapps.list")};
  }
};

}  // namespace

TEST(DesktopExec, QuotingFollowsTheDesktopEntryRules) {
  struct Case {
    std::string path;
    std::string exec;
  };
  // The path is double-quoted and followed by %f. Inside the quotes a quote, $, backquote or
  // backslash gets a backslash, and the entry file's own string escaping then doubles each
  // backslash. A % is doubled. A path with a newline, or an empty path, gives an empty value.
  const std::vector<Case> cases = {
      {"/usr/bin/vistaloom-player", "\"/usr/bin/vistaloom-player\" %f"},
      {"/opt/My Player/run", "\"/opt/My Player/run\" %f"},
      {"/opt/a\"b", "\"/opt/a\\\\\"b\" %f"},
      {"/opt/$HOME`x`", "\"/opt/\\\\$HOME\\\\`x\\\\`\" %f"},
      {"/opt/100%/p", "\"/opt/100%%/p\" %f"},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\" %f"},
      {"/opt/new\nline", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecValue(c.path), c.exec) << c.path;
}

TEST(MimeApps, OnlyOurLineUnderDefaultApplicationsChanges) {
  const std::string id = "vistaloom-qlw.desktop";
  const std::string type = "application/x-qlw";
  struct Case {
    std::string before;
    std::string after;
  };
  // An empty file gains the section. A file without it gets the section appended after a blank
  // line, and another section's line for the type is left alone. In an existing section our line
  // goes after its last entry, before the blank line. An old entry for the type is replaced in
  // place even with spaces round '=', and a missing final newline is added.
  const std::vector<Case> cases = {
      {"", "[Default Applications]\napplication/x-qlw=vistaloom-qlw.desktop;\n"},
      {"[Added Associations]\napplication/x-qlw=other.desktop;\n",
       "[Added Associations]\napplication/x-qlw=other.desktop;\n\n[Default Applications]\n"
       "application/x-qlw=vistaloom-qlw.desktop;\n"},
      {"# mine\n[Default Applications]\ntext/plain=ed.desktop\n\n[Removed Associations]\nimage/png=x.desktop\n",
       "# mine\n[Default Applications]\ntext/plain=ed.desktop\napplication/x-qlw=vistaloom-qlw.desktop;\n\n"
       "[Removed Associations]\nimage/png=x.desktop\n"},
      {"[Default Applications]\ntext/plain=ed.desktop\napplication/x-qlw = old.desktop;\nimage/png=v.desktop",
       "[Default Applications]\ntext/plain=ed.desktop\napplication/x-qlw=vistaloom-qlw.desktop;\n"
       "image/png=v.desktop\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SetDefaultApplication(c.before, type, id), c.after) << c.before;

  // Removal drops only a line that names our desktop id.
  const std::string ours = "[Default Applications]\ntext/plain=ed.desktop\napplication/x-qlw=vistaloom-qlw.desktop;\n";
  EXPECT_EQ(RemoveDefaultApplication(ours, type, id), "[Default Applications]\ntext/plain=ed.desktop\n");
  const std::string theirs = "[Default Applications]\napplication/x-qlw=other.desktop;\n";
  // Another program's default for the type is left unchanged.
  EXPECT_EQ(RemoveDefaultApplication(theirs, type, id), theirs);
}

TEST_F(AssociationFixture, AssociatingTwiceLeavesTheSameFiles) {
  const std::string program = Program("vistaloom-player");
  AssociateFileType("qlw", program, "Vistaloom Wrapper");
  // The extension key points at the class key, the class key holds the description, and the open
  // command quotes both the program and %1.
  EXPECT_EQ(DefaultValue(".qlw"), "qlw_auto_file");
  EXPECT_EQ(DefaultValue("qlw_auto_file"), "Vistaloom Wrapper");
  EXPECT_EQ(DefaultValue("qlw_auto_file\\shell\\open\\command"), "\"" + program + "\" \"%1\"");

  const std::string package = folder.ReadFile("data/mime/packages/vistaloom-qlw.xml");
  // The MIME package defines the type, its comment and the *.qlw glob.
  EXPECT_NE(package.find("<mime-type type=\"application/x-qlw\">"), std::string::npos) << package;
  EXPECT_NE(package.find("<comment>Vistaloom Wrapper</comment>"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.qlw\"/>"), std::string::npos);
  const std::string entry = folder.ReadFile("data/applications/vistaloom-qlw.desktop");
  EXPECT_NE(entry.find("\nExec=\"" + program + "\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-qlw;\n"), std::string::npos);
  // A missing mimeapps.list is created holding only the section and our default.
  EXPECT_EQ(folder.ReadFile("config/mimeapps.list"),
            "[Default Applications]\napplication/x-qlw=vistaloom-qlw.desktop;\n");
  // After a change each cache tool runs once with the folder it refreshes, the MIME database
  // before the desktop entries.
  EXPECT_EQ(tool_runs,
            (std::vector<std::vector<std::string>>{{"update-mime-database", folder / "data/mime"},
                                                   {"update-desktop-database", folder / "data/applications"}}));

  // The second run must leave all four files byte for byte the same.
  const auto first = Snapshot();
  tool_runs.clear();
  AssociateFileType("qlw", program, "Vistaloom Wrapper");
  EXPECT_EQ(Snapshot(), first);
  EXPECT_TRUE(tool_runs.empty());  // nothing changed, so the caches are left alone
}

TEST_F(AssociationFixture, AProgramPathWithAwkwardCharactersIsQuoted) {
  const std::string program = Program("my \"best\" $player 100%`");
  AssociateFileType("qlw", program, "Vistaloom Wrapper");
  const std::string entry = folder.ReadFile("data/applications/vistaloom-qlw.desktop");
  // A quote, $ and backquote each gain a doubled backslash and % is doubled, the same rules the
  // DesktopExec cases check, now applied to a real file name.
  const std::string expected = "Exec=\"" + folder / "prog/my \\\\\"best\\\\\" \\\\$player 100%%\\\\`\" %f\n";
  EXPECT_NE(entry.find(expected), std::string::npos) << entry;
}

TEST_F(AssociationFixture, AnExistingMimeAppsListKeepsItsOtherLines) {
  const std::string before =
      "[Default Applications]\ntext/html=firefox.desktop\napplication/x-qlw=old.desktop\n# note\n\n"
      "[Added Associations]\napplication/x-qlw=old.desktop;\n";
  folder.WriteFile("config/mimeapps.list", before);
  AssociateFileType("qlw", Program("p"), "Vistaloom Wrapper");
  // The old default is replaced in place, while the other type's default, the comment, the blank
  // line and the Added Associations entry are kept.
  EXPECT_EQ(folder.ReadFile("config/mimeapps.list"),
            "[Default Applications]\ntext/html=firefox.desktop\napplication/x-qlw=vistaloom-qlw.desktop;\n# note\n\n"
            "[Added Associations]\napplication/x-qlw=old.desktop;\n");
  // Unassociating removes only our line; the other program's Added Associations entry for the type
  // stays.
  UnassociateFileType("qlw");
  EXPECT_EQ(folder.ReadFile("config/mimeapps.list"),
            "[Default Applications]\ntext/html=firefox.desktop\n# note\n\n"
            "[Added Associations]\napplication/x-qlw=old.desktop;\n");
}

TEST_F(AssociationFixture, UnassociateRemovesEverything) {
  AssociateFileType("qlw", Program("p"), "Vistaloom Wrapper");
  tool_runs.clear();
  UnassociateFileType("qlw");
  EXPECT_EQ(DefaultValue(".qlw"), "<missing>");
  EXPECT_EQ(DefaultValue("qlw_auto_file"), "<missing>");
  EXPECT_EQ(DefaultValue("qlw_auto_file\\shell\\open\\command"), "<missing>");
  // Software\Classes has no subkeys left, so no empty parent keys are left behind.
  EXPECT_EQ(tregkey::Enumerate(tregkey::PredefinedKey("HKEY_CURRENT_USER"), "Software\\Classes", "|"), "");
  EXPECT_EQ(FileType(folder / "data/mime/packages/vistaloom-qlw.xml"), FileKind::kNone);
  EXPECT_EQ(FileType(folder / "data/applications/vistaloom-qlw.desktop"), FileKind::kNone);
  // mimeapps.list keeps an empty section header rather than being deleted.
  EXPECT_EQ(folder.ReadFile("config/mimeapps.list"), "[Default Applications]\n");
  // Removal refreshes both caches, once each.
  EXPECT_EQ(tool_runs.size(), 2u);
}

TEST_F(AssociationFixture, CacheToolsRunOnlyWhenTheyExist) {
  // PATH names a folder that does not exist, so neither tool is found: nothing runs, yet the
  // desktop entry is still written.
  setenv("PATH", (folder / "nothing-here").c_str(), 1);
  AssociateFileType("qlw", Program("p"), "Vistaloom Wrapper");
  EXPECT_TRUE(tool_runs.empty());
  EXPECT_EQ(FileType(folder / "data/applications/vistaloom-qlw.desktop"), FileKind::kFile);
}

TEST_F(AssociationFixture, ARefusedExtensionOrPathWritesNoFiles) {
  // An extension holding path separators and a program path holding a newline are each refused
  // before anything is written, so neither the applications folder nor mimeapps.list comes into
  // being.
  EXPECT_FALSE(PublishFileType("../../evil", Program("p"), "x", "y"));
  EXPECT_FALSE(PublishFileType("qlw", folder / "prog/bad\nname", "x", "y"));
  EXPECT_EQ(FileType(folder / "data/applications"), FileKind::kNone);
  EXPECT_EQ(FileType(folder / "config/mimeapps.list"), FileKind::kNone);
}

TEST(AssociationWithTheRealTools, TheDesktopReadsWhatWeWrite) {
  for (const char* tool : {"/usr/bin/update-mime-database", "/usr/bin/desktop-file-validate"}) {
    // Runs only where both real tools are installed; otherwise the test is skipped.
    if (FileType(tool) != FileKind::kFile) GTEST_SKIP() << tool << " is not installed";
  }
  TempFolder folder;
  ScopedUserFolders users(folder.path());
  folder.WriteFile("prog/my \"best\" $player 100%", "#!/bin/sh\n");
  ASSERT_TRUE(
      PublishFileType("qlw", folder / "prog/my \"best\" $player 100%", "Vistaloom Wrapper", "Vistaloom Player"));
  // update-mime-database builds globs2 from the package, so finding the glob there shows it
  // accepted the XML.
  EXPECT_NE(folder.ReadFile("data/mime/globs2").find("application/x-qlw:*.qlw"), std::string::npos);
  // desktop-file-validate exits with 0 only for an entry it accepts; its output is printed when it
  // refuses.
  const ProcessResult valid =
      RunProcess({"/usr/bin/desktop-file-validate", folder / "data/applications/vistaloom-qlw.desktop"}, "/");
  EXPECT_EQ(valid.exit_code, 0) << valid.out << valid.err;
}
