// What the viewer chose on the sets, as plain values that outlive them: which
// sets activate their pictures in turn. A play cycle that ends for a box takes
// it; the next one, after the content file is read again, gives it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TSetChoice {
  std::string name;
  int32_t autoActivate = 0;
};

// The choice of every listed set.
std::vector<TSetChoice> TakeSetChoices();
// Each choice to the listed set of its name; a set no longer listed is skipped.
void GiveSetChoices(const std::vector<TSetChoice>& choices);
