// The viewer's auto-activation choices taken from one reading of the sets and
// given to the next: each set gets its own by name, sets of the same name in
// their order, and a set no longer listed is passed over.
#include "player/show/set_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "player/show/image_set.h"

namespace {

// The listed sets, named, each as the content file has its auto-activation.
void ReadSets(const std::vector<std::pair<std::string, int32_t>>& sets) {
  SetList.Clear();
  for (const auto& [name, autoActivate] : sets) {
    auto set = std::make_shared<TImageSet>();
    set->name = name;
    set->autoActivate = autoActivate;
    SetList.AddLast(set);
  }
}

std::vector<int32_t> AutoActivation() {
  std::vector<int32_t> values;
  for (const auto& set : SetList) values.push_back(set->autoActivate);
  return values;
}

TEST(SetChoices, EachSetReadAgainGetsItsOwnChoice) {
  ReadSets({{"Sea", 1}, {"Sky", 0}, {"Sea", 1}, {"Gone", 1}});
  auto sets = SetList.ToArray();
  sets[0]->autoActivate = 0;  // switched off
  sets[1]->autoActivate = 1;  // switched on
  const std::vector<TSetChoice> choices = TakeSetChoices();

  // Read again: "Gone" is no longer listed, "New" is.
  ReadSets({{"Sea", 1}, {"New", 1}, {"Sky", 0}, {"Sea", 1}});
  GiveSetChoices(choices);
  EXPECT_EQ(AutoActivation(), (std::vector<int32_t>{0, 1, 1, 1}));
  SetList.Clear();
}

}  // namespace
