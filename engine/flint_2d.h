// TFlint2D: switches the shared GL context between the engine's 3D state and
// the 2D layer's, and draws a line in the built-in font. TUtility: easing.
#pragma once

#include <string>

class TFlint2D {
 public:
  // Leaves 3D drawing: every attribute and matrix returns to the 2D layer's.
  static int Begin2D();
  // Saves the 2D layer's state and restores the engine's 3D state.
  static int End2D();
  // Draws a line of text in white with the built-in font at (x, y).
  static int Text(int x, int y, const std::string& text);
};

class TUtility {
 public:
  static float UpdateValue(float value, float target, float rate) { return value + rate * (target - value); }
};
