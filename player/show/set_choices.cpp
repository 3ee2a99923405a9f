// Taking the viewer's choices on the sets and giving them to the sets read again.
#include "player/show/set_choices.h"

#include "player/show/image_set.h"

std::vector<TSetChoice> TakeSetChoices() {
  std::vector<TSetChoice> choices;
  for (const auto& set : SetList) {
    if (set) choices.push_back({set->name, set->autoActivate});
  }
  return choices;
}

void GiveSetChoices(const std::vector<TSetChoice>& choices) {
  // Sets of the same name are matched in their order, each to its own choice.
  std::vector<bool> given(choices.size(), false);
  for (const auto& set : SetList) {
    if (!set) continue;
    for (size_t i = 0; i < choices.size(); ++i) {
      if (given[i] || choices[i].name != set->name) continue;
      set->autoActivate = choices[i].autoActivate;
      given[i] = true;
      break;
    }
  }
}
