// What the settings window offers, kept apart from the widgets: the four rows
// with their items and values, which item each row preselects, and what a
// choice does to the settings and the budget globals.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TSettings;

// A display mode as the graphics module reports it.
struct TDisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;  // bits per pixel
  int32_t hertz = 0;
};

struct TChoiceItem {
  std::string text;
  std::string value;  // read back when the item is chosen
};

struct TChoiceRow {
  std::string label;
  int32_t label_width = 0;
  int32_t combo_width = 0;
  std::string tooltip;
  std::vector<TChoiceItem> items;
  int32_t preselected = -1;  // -1: no item
};

enum SettingsRow : int32_t { kModeRow = 0, kVramRow = 1, kQualityRow = 2, kTimeoutRow = 3 };

// Replaces a 0 budget, texture level or auto-activation time in the settings
// by the value in force (the globals), so the rows can preselect it.
void FillSettingsFromGlobals(TSettings& settings);

// The four rows for the settings and the modes the graphics module reports:
// one mode item per 32-bit mode, each text once, after "[System Default]",
// which is preselected while the settings name no complete mode.
std::array<TChoiceRow, 4> BuildSettingsRows(const TSettings& settings, const std::vector<TDisplayMode>& modes);

// Applies the value of the item chosen in a row to the settings (and, for the
// budget and the quality, to the globals, then calls apply).
void ApplySettingsChoice(TSettings& settings, int32_t row, const std::string& value,
                         const std::function<void()>& apply);

// The leading decimal number of a value; 0 when it does not start with one.
int64_t ValueNumber(const std::string& value);
