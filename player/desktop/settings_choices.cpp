// Rows, items, preselection and choices of the settings window.
#include "player/desktop/settings_choices.h"

#include <cctype>

#include "player/app/shared_state.h"
#include "player/desktop/settings.h"

namespace {

// Only modes of this many bits per pixel get an item in the mode row; modes of any other depth are
// skipped.
constexpr int32_t kDisplayDepth = 32;
constexpr int64_t kBytesPerMegabyte = 1048576;
constexpr int32_t kMillisecondsPerSecond = 1000;
// Item values are in megabytes. A stored budget that matches none of them, such as 100000000
// bytes, leaves the row with no preselected item.
constexpr std::array<int32_t, 5> kVramMegabytes = {128, 256, 512, 1024, 2048};
constexpr std::array<const char*, 5> kQualityNames = {"Very Low", "Low", "Medium", "High", "Very High"};
// Item values are in seconds, while autoSpriteTime holds milliseconds; the start value of 5000
// matches the 5-second item.
constexpr std::array<int32_t, 14> kTimeoutSeconds = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 45, 60, 90, 120};

// Splits at each '|' and keeps empty pieces. "1920|1080|60" gives three parts, "" gives one empty
// part, and "a||" gives "a", "" and "".
std::vector<std::string> SplitBars(const std::string& value) {
  std::vector<std::string> parts(1);
  for (const char c : value) {
    if (c == '|') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A display that reports no refresh rate (a virtual one) gets its mode listed
// without one and chosen with the rate the display is opened at then: a stored
// rate of 0 would make the mode count as the system default.
TChoiceRow ModeRow(const TSettings& settings, const std::vector<TDisplayMode>& modes) {
  // The default item's value "0|0|0" stores width, height and refresh as 0 when it is chosen.
  // preselected stays -1 until a listed mode matches.
  TChoiceRow row{"Graphics mode", 182, 200, "The graphics mode to use for 3D.", {{"[System Default]", "0|0|0"}}, -1};
  // A mode is used only when all three are set; otherwise the system default is in force.
  if (settings.screenWidth == 0 || settings.screenHeight == 0 || settings.screenRefresh == 0) row.preselected = 0;
  for (const TDisplayMode& mode : modes) {
    if (mode.depth != kDisplayDepth) continue;
    // A mode that reports 0 hertz, such as 1024x768, gets the text "1024x768" and the value
    // "1024|768|60".
    const int32_t hertz = mode.hertz != 0 ? mode.hertz : kDefaultHertz;
    const std::string size = std::to_string(mode.width) + "x" + std::to_string(mode.height);
    const std::string text = mode.hertz != 0 ? size + " @ " + std::to_string(hertz) + "hertz" : size;
    bool listed = false;
    // The first mode with a given text wins. A later mode with the same text is skipped, even when
    // it would match the settings.
    for (const TChoiceItem& item : row.items) listed = listed || item.text == text;
    if (listed) continue;
    if (mode.width == settings.screenWidth && mode.height == settings.screenHeight && hertz == settings.screenRefresh) {
      // The index is taken before the push, so it points at the item added on the next line.
      row.preselected = static_cast<int32_t>(row.items.size());
    }
    row.items.push_back(
        {text, std::to_string(mode.width) + "|" + std::to_string(mode.height) + "|" + std::to_string(hertz)});
  }
  return row;
}

TChoiceRow VramRow(const TSettings& settings) {
  TChoiceRow row{"VRAM", 65, 150, "The amount of video memory available to your graphics card.", {}, -1};
  for (const int32_t megabytes : kVramMegabytes) {
    // For example, 512 gives "512Mb" and 2048 gives "2Gb (2048Mb)".
    const std::string text = megabytes < 1024
                                 ? std::to_string(megabytes) + "Mb"
                                 : std::to_string(megabytes / 1024) + "Gb (" + std::to_string(megabytes) + "Mb)";
    // The comparison is done in 64 bits. 2048 MB is 2147483648 bytes, which fits the uint32 field
    // but not an int32.
    if (megabytes * kBytesPerMegabyte == int64_t{settings.targetVRAM}) {
      row.preselected = static_cast<int32_t>(row.items.size());
    }
    row.items.push_back({text, std::to_string(megabytes)});
  }
  return row;
}

TChoiceRow QualityRow(const TSettings& settings) {
  TChoiceRow row{"Standard image quality",
                 201,
                 130,
                 "The maximum resolution allowed for an image. Higher quality images will result in fewer per shape.",
                 {},
                 -1};
  // A textureLevel outside 1 to 5 leaves the row unselected. kQualityNames is read at index
  // level-1.
  for (int32_t level = 1; level <= 5; ++level) {
    if (level == settings.textureLevel) row.preselected = static_cast<int32_t>(row.items.size());
    row.items.push_back(
        {std::to_string(level) + " (" + kQualityNames[static_cast<size_t>(level - 1)] + ")", std::to_string(level)});
  }
  return row;
}

TChoiceRow TimeoutRow(const TSettings& settings) {
  TChoiceRow row{"Auto active timeout",
                 169,
                 125,
                 "How long before an automatically activated picture will return to the shape.",
                 {},
                 -1};
  for (const int32_t seconds : kTimeoutSeconds) {
    // For example, 5000 ms matches 5 seconds, so index 4 is preselected.
    if (seconds * kMillisecondsPerSecond == settings.autoSpriteTime) {
      row.preselected = static_cast<int32_t>(row.items.size());
    }
    row.items.push_back({std::to_string(seconds) + " seconds", std::to_string(seconds)});
  }
  return row;
}

}  // namespace

// Reads an optional sign, then digits, and stops at the first non-digit. "-12ab" gives -12, while
// "+", "" and "abc" give 0.
int64_t ValueNumber(const std::string& value) {
  size_t i = 0;
  bool negative = false;
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) {
    negative = value[0] == '-';
    i = 1;
  }
  int64_t number = 0;
  for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
    // The check comes before each digit is added, so number*10+9 stays within int64.
    // "1234567890123" stops at 123456789012.
    if (number > 100000000000LL) break;  // far beyond any value the rows hold
    number = number * 10 + (value[i] - '0');
  }
  return negative ? -number : number;
}

void FillSettingsFromGlobals(TSettings& settings) {
  // Only zero fields are replaced. A nonzero value is kept even when no row lists it, and the
  // screen fields are left untouched.
  if (settings.targetVRAM == 0) settings.targetVRAM = static_cast<uint32_t>(TargetVideoMemory);
  if (settings.textureLevel == 0) settings.textureLevel = TextureLevel;
  if (settings.autoSpriteTime == 0) settings.autoSpriteTime = autoSpriteTime;
}

std::array<TChoiceRow, 4> BuildSettingsRows(const TSettings& settings, const std::vector<TDisplayMode>& modes) {
  // The array order matches the SettingsRow values, so a row index from the window picks the same
  // row in ApplySettingsChoice.
  return {ModeRow(settings, modes), VramRow(settings), QualityRow(settings), TimeoutRow(settings)};
}

void ApplySettingsChoice(TSettings& settings, int32_t row, const std::string& value,
                         const std::function<void()>& apply) {
  switch (row) {
    case kModeRow: {
      const std::vector<std::string> parts = SplitBars(value);
      // A missing part becomes 0. "800|600" stores a refresh of 0, which means the system default
      // is used.
      const auto part = [&](size_t i) { return static_cast<int32_t>(i < parts.size() ? ValueNumber(parts[i]) : 0); };
      settings.screenWidth = part(0);
      settings.screenHeight = part(1);
      settings.screenRefresh = part(2);
      break;
    }
    case kVramRow:
      // In 64 bits: 2048 MB is 2147483648 bytes, one more than an int32 holds.
      settings.targetVRAM = static_cast<uint32_t>(ValueNumber(value) * kBytesPerMegabyte);
      // The global is set before apply runs, so apply sees the new budget.
      TargetVideoMemory = settings.targetVRAM;
      if (apply) apply();
      break;
    case kQualityRow:
      settings.textureLevel = static_cast<int32_t>(ValueNumber(value));
      TextureLevel = settings.textureLevel;
      if (apply) apply();
      break;
    case kTimeoutRow:
      // The chosen seconds are turned back into milliseconds: "10" becomes 10000.
      settings.autoSpriteTime = static_cast<int32_t>(ValueNumber(value) * kMillisecondsPerSecond);
      break;
    // An unknown row index changes nothing.
    default:
      break;
  }
}
