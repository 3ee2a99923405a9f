// The settings window's logic without a display: rows, items, values,
// preselection, what a choice changes, and the label escaping.
#include "player/desktop/settings_choices.h"

#include <gtest/gtest.h>

#include "player/app/shared_state.h"
#include "player/desktop/label_text.h"
#include "player/desktop/settings.h"
#include "support/temp_folder.h"

namespace {

// Item texts in row order, so a whole row can be compared at once.
std::vector<std::string> Texts(const TChoiceRow& row) {
  std::vector<std::string> texts;
  for (const TChoiceItem& item : row.items) texts.push_back(item.text);
  return texts;
}
std::vector<std::string> Values(const TChoiceRow& row) {
  std::vector<std::string> values;
  for (const TChoiceItem& item : row.items) values.push_back(item.value);
  return values;
}

// A repeated mode, a 16-bit mode and a 24-bit mode show that only distinct 32-bit modes are
// listed, in the order reported.
const std::vector<TDisplayMode> kModes = {
    {1920, 1080, 32, 60}, {1920, 1080, 16, 60}, {1280, 1024, 32, 75},
    {1920, 1080, 32, 60}, {800, 600, 24, 60},   {1280, 1024, 32, 60},
};

struct ChoicesFixture : ::testing::Test {
  // Restores the shared globals that FillSettingsFromGlobals and ApplySettingsChoice read and
  // write.
  void TearDown() override { ResetSharedState(); }
};

}  // namespace

TEST(SettingsChoices, RowsAndItems) {
  TSettings settings;
  // Rows come in a fixed order: mode, VRAM, quality, timeout.
  const auto rows = BuildSettingsRows(settings, kModes);
  EXPECT_EQ(rows[0].label, "Graphics mode");
  EXPECT_EQ(rows[0].label_width, 182);
  EXPECT_EQ(rows[0].combo_width, 200);
  EXPECT_EQ(rows[0].tooltip, "The graphics mode to use for 3D.");
  // A mode reported twice gives one item; other depths give none.
  EXPECT_EQ(Texts(rows[0]), (std::vector<std::string>{"[System Default]", "1920x1080 @ 60hertz", "1280x1024 @ 75hertz",
                                                      "1280x1024 @ 60hertz"}));
  // A mode's value is width|height|hertz, and 0|0|0 stands for the system default.
  EXPECT_EQ(Values(rows[0]), (std::vector<std::string>{"0|0|0", "1920|1080|60", "1280|1024|75", "1280|1024|60"}));

  EXPECT_EQ(rows[1].label, "VRAM");
  EXPECT_EQ(rows[1].label_width, 65);
  EXPECT_EQ(rows[1].combo_width, 150);
  EXPECT_EQ(Texts(rows[1]), (std::vector<std::string>{"128Mb", "256Mb", "512Mb", "1Gb (1024Mb)", "2Gb (2048Mb)"}));
  // Values are megabytes, while the settings field holds bytes (see
  // ChoicesChangeFieldsAndGlobals).
  EXPECT_EQ(Values(rows[1]), (std::vector<std::string>{"128", "256", "512", "1024", "2048"}));

  EXPECT_EQ(rows[2].label, "Standard image quality");
  EXPECT_EQ(rows[2].combo_width, 130);
  EXPECT_EQ(Texts(rows[2]),
            (std::vector<std::string>{"1 (Very Low)", "2 (Low)", "3 (Medium)", "4 (High)", "5 (Very High)"}));
  EXPECT_EQ(rows[2].tooltip,
            "The maximum resolution allowed for an image. Higher quality images will result in fewer per shape.");

  EXPECT_EQ(rows[3].label, "Auto active timeout");
  EXPECT_EQ(rows[3].label_width, 169);
  EXPECT_EQ(rows[3].combo_width, 125);
  // Fourteen timeout items run from 1 to 120 seconds, each valued in seconds.
  ASSERT_EQ(rows[3].items.size(), 14u);
  EXPECT_EQ(rows[3].items[0].text, "1 seconds");
  EXPECT_EQ(rows[3].items[13].text, "120 seconds");
  EXPECT_EQ(rows[3].items[13].value, "120");

  // With no modes reported, only the system default is offered.
  EXPECT_EQ(Texts(BuildSettingsRows(settings, {})[0]), std::vector<std::string>{"[System Default]"});
}

TEST(SettingsChoices, Preselection) {
  struct Case {
    int32_t width, height, hertz;
    uint32_t vram;
    int32_t level, sprite_time;
    std::array<int32_t, 4> expected;
  };
  // Expected gives the preselected index for each row, and -1 means no item matches. VRAM is in
  // bytes, so 268435456 is 256Mb at index 1. Levels 1 to 5 map to indices 0 to 4. Sprite time is
  // in milliseconds, so 5000 is 5 seconds at index 4.
  const std::vector<Case> cases = {
      {0, 0, 0, 134217728, 3, 5000, {0, 0, 2, 4}},        // no mode chosen: "[System Default]"
      {1280, 1024, 0, 134217728, 3, 5000, {0, 0, 2, 4}},  // no rate: the system default is in force
      {1280, 1024, 60, 268435456, 1, 1000, {3, 1, 0, 0}},
      {1280, 1024, 75, 2147483648u, 5, 120000, {2, 4, 4, 13}},
      {1920, 1080, 50, 100000000, 6, 5500, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    TSettings settings;
    settings.screenWidth = c.width;
    settings.screenHeight = c.height;
    settings.screenRefresh = c.hertz;
    settings.targetVRAM = c.vram;
    settings.textureLevel = c.level;
    settings.autoSpriteTime = c.sprite_time;
    const auto rows = BuildSettingsRows(settings, kModes);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i].preselected, c.expected[i]) << c.width << " row " << i;
  }
}

// A virtual display reports no refresh rate: its modes read without one and
// carry the rate the display opens at, so choosing one is kept as that mode.
TEST(SettingsChoices, AModeWithoutARateIsListedWithoutOneAndPreselected) {
  const std::vector<TDisplayMode> modes = {{1920, 1080, 32, 0}, {1280, 1024, 32, 0}};
  TSettings settings;
  auto rows = BuildSettingsRows(settings, modes);
  EXPECT_EQ(Texts(rows[0]), (std::vector<std::string>{"[System Default]", "1920x1080", "1280x1024"}));
  // The rate is left off the text but 60 is put in the value, so the chosen mode can be matched
  // again.
  EXPECT_EQ(Values(rows[0]), (std::vector<std::string>{"0|0|0", "1920|1080|60", "1280|1024|60"}));
  EXPECT_EQ(rows[0].preselected, 0);

  // No apply callback is needed for the mode row; the next build preselects the chosen item, index
  // 2.
  ApplySettingsChoice(settings, kModeRow, rows[0].items[2].value, nullptr);
  rows = BuildSettingsRows(settings, modes);
  EXPECT_EQ(rows[0].preselected, 2);
}

TEST_F(ChoicesFixture, ZerosAreReplacedByTheValuesInForce) {
  // 512Mb in bytes, quality level 2, and 10 seconds in milliseconds.
  TargetVideoMemory = 536870912;
  TextureLevel = 2;
  autoSpriteTime = 10000;
  TSettings settings;
  settings.targetVRAM = 0;
  settings.textureLevel = 0;
  settings.autoSpriteTime = 0;
  // Each zero field is replaced by the matching global.
  FillSettingsFromGlobals(settings);
  EXPECT_EQ(settings.targetVRAM, 536870912u);
  EXPECT_EQ(settings.textureLevel, 2);
  EXPECT_EQ(settings.autoSpriteTime, 10000);
  const auto rows = BuildSettingsRows(settings, {});
  // 512Mb is VRAM index 2, level 2 is quality index 1, and 10 seconds is timeout index 5.
  EXPECT_EQ(rows[1].preselected, 2);
  EXPECT_EQ(rows[2].preselected, 1);
  EXPECT_EQ(rows[3].preselected, 5);
}

TEST_F(ChoicesFixture, ChoicesChangeFieldsAndGlobals) {
  TSettings settings;
  int applied = 0;
  const auto apply = [&] { ++applied; };
  // A mode choice changes only the settings fields and does not call apply.
  ApplySettingsChoice(settings, kModeRow, "1280|1024|75", apply);
  EXPECT_EQ(settings.screenWidth, 1280);
  EXPECT_EQ(settings.screenHeight, 1024);
  EXPECT_EQ(settings.screenRefresh, 75);
  EXPECT_EQ(applied, 0);

  // 2048 megabytes becomes 2147483648 bytes, in both the field and TargetVideoMemory, and apply
  // runs.
  ApplySettingsChoice(settings, kVramRow, "2048", apply);
  EXPECT_EQ(settings.targetVRAM, 2147483648u);
  EXPECT_EQ(TargetVideoMemory, 2147483648);
  EXPECT_EQ(applied, 1);

  // Quality also updates the TextureLevel global and calls apply.
  ApplySettingsChoice(settings, kQualityRow, "4", apply);
  EXPECT_EQ(settings.textureLevel, 4);
  EXPECT_EQ(TextureLevel, 4);
  EXPECT_EQ(applied, 2);

  // The value in seconds is stored in milliseconds, so 90 becomes 90000.
  ApplySettingsChoice(settings, kTimeoutRow, "90", apply);
  EXPECT_EQ(settings.autoSpriteTime, 90000);

  // A value that is not a number gives 0.
  ApplySettingsChoice(settings, kModeRow, "wide|x", apply);
  EXPECT_EQ(settings.screenWidth, 0);
  EXPECT_EQ(settings.screenHeight, 0);
  EXPECT_EQ(settings.screenRefresh, 0);
  ApplySettingsChoice(settings, kTimeoutRow, "soon", apply);
  EXPECT_EQ(settings.autoSpriteTime, 0);
  // ValueNumber reads a leading signed integer and stops at the first non-digit; with no digits it
  // gives 0.
  EXPECT_EQ(ValueNumber("12abc"), 12);
  EXPECT_EQ(ValueNumber("-3"), -3);
}

TEST_F(ChoicesFixture, ASecondStartPreselectsWhatWasChosen) {
  TempFolder folder;
  // User folders and the working folder both point at the temp folder, so Save and LoadSettings
  // meet on one file wherever it is kept.
  ScopedUserFolders users(folder.path());
  ScopedWorkingFolder cwd(folder.path());
  TSettings first;
  ApplySettingsChoice(first, kModeRow, "1280|1024|60", nullptr);
  ApplySettingsChoice(first, kVramRow, "1024", nullptr);
  ApplySettingsChoice(first, kQualityRow, "5", nullptr);
  ApplySettingsChoice(first, kTimeoutRow, "30", nullptr);
  // Save returns 1 on success.
  ASSERT_EQ(first.Save(), 1);
  const auto second = TSettings::LoadSettings();
  // The choices come back through a fresh load, and each row must preselect the item that was
  // chosen.
  const auto rows = BuildSettingsRows(*second, kModes);
  EXPECT_EQ(rows[0].items[static_cast<size_t>(rows[0].preselected)].text, "1280x1024 @ 60hertz");
  EXPECT_EQ(rows[1].items[static_cast<size_t>(rows[1].preselected)].text, "1Gb (1024Mb)");
  EXPECT_EQ(rows[2].items[static_cast<size_t>(rows[2].preselected)].text, "5 (Very High)");
  EXPECT_EQ(rows[3].items[static_cast<size_t>(rows[3].preselected)].text, "30 seconds");
}

// A one-line label gets no more code points than its pixel columns.
TEST(LabelText, AOneLineLabelGetsWhatItsWidthCanShow) {
  EXPECT_EQ(OneLineText("Trip home", 617), "Trip home");
  // Width counts code points, not bytes: two columns keep é and t, three bytes in all.
  EXPECT_EQ(OneLineText("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
  std::string huge;
  for (int i = 0; i < 500000; ++i) huge += "\xC3\xA9";
  const std::string shown = OneLineText(huge, 617);
  // Half a million two-byte characters are cut to the first 617 code points, 1234 bytes, with no
  // partial character.
  EXPECT_EQ(shown.size(), 2u * 617);
  EXPECT_EQ(huge.compare(0, shown.size(), shown), 0);
}

// Every line a text area gets stays short enough to wrap quickly, and the text
// keeps every character: only line breaks are put in, after a blank where the
// line has one, else between two code points.
TEST(LabelText, ATextAreaKeepsTheWholeTextInLinesOfBoundedLength) {
  const std::string ordinary = "First line\nSecond line\n\nafter a blank line";
  EXPECT_EQ(TextAreaText(ordinary), ordinary);
  // A line of exactly kLongestTextAreaLine bytes stays whole, so the limit is inclusive.
  const std::string full_line = std::string(kLongestTextAreaLine, 'x') + "\nnext";
  EXPECT_EQ(TextAreaText(full_line), full_line);

  std::string words, letters, accents;
  while (words.size() < 3 * kLongestTextAreaLine) words += "word ";
  // Three long lines, each followed by a short one: words with blanks, one unbroken run of
  // letters, and two-byte characters.
  letters.assign(3 * kLongestTextAreaLine + 5, 'x');
  while (accents.size() < 3 * kLongestTextAreaLine + 10) accents += "\xC3\xA9";
  for (const std::string* text : {&words, &letters, &accents}) {
    const std::string shown = TextAreaText(*text + "\nend");
    std::string kept;
    size_t longest = 0, lines = 0, start = 0;
    // Splits the shown text at each newline, including a last line with no newline after it.
    for (size_t end = shown.find('\n'); start <= shown.size(); start = end + 1, end = shown.find('\n', start)) {
      if (end == std::string::npos) end = shown.size();
      const std::string line = shown.substr(start, end - start);
      longest = std::max(longest, line.size());
      ++lines;
      EXPECT_TRUE(line.empty() || (static_cast<unsigned char>(line[0]) & 0xC0) != 0x80);  // no code point cut
      if (text == &words && line != "end") {
        // Each line of the word text ends on its blank, so breaks fall after blanks and never
        // inside a word.
        EXPECT_EQ(line.back(), ' ');
      }
      kept += line;
      if (end == shown.size()) break;
    }
    // Joining the lines without their breaks must give back the text, so only newlines were added.
    EXPECT_EQ(kept, *text + "end");
    // Length is measured in bytes, so a line of two-byte characters holds at most half as many
    // code points.
    EXPECT_LE(longest, kLongestTextAreaLine);
    EXPECT_EQ(lines, 5u);  // the long line in four
  }
}

TEST(LabelText, SymbolsAndMenuMarkupAreShownAsTyped) {
  // Each @ is doubled so it shows as typed; text without @ is unchanged.
  EXPECT_EQ(LabelText("@-> Show @ home"), "@@-> Show @@ home");
  EXPECT_EQ(LabelText("plain"), "plain");
  EXPECT_EQ(MenuItemText("1920x1080 @ 60hertz"), "1920x1080 @@ 60hertz");
  EXPECT_EQ(MenuItemText("_a/b\\c&d_"), "\\_a\\/b\\\\c&&d_");
}
