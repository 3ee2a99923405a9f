// List utilities: Null entries skipped, positions, shuffling.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "player/app/list_utils.h"

namespace {
using Item = std::shared_ptr<int>;
// Each call makes a new shared int.
Item Make(int v) { return std::make_shared<int>(v); }

// Null entries show as -999, so a copied null would appear in the expected vectors.
std::vector<int> Values(const TList<int>& list) {
  std::vector<int> values;
  for (const auto& item : list) values.push_back(item ? *item : -999);
  return values;
}
}  // namespace

TEST(ListUtils, AppendRemoveAndPositionsSkipNull) {
  const Item a = Make(1), b = Make(2), c = Make(3);
  TList<int> source;
  source.AddLast(a);
  source.AddLast(nullptr);
  source.AddLast(b);
  TList<int> target;
  target.AddLast(c);
  // Only the non-null entries of source land on target's end: [1, null, 2] after [3] gives [3, 1,
  // 2]; a null list on either side must be accepted.
  AppendList(&source, &target);
  EXPECT_EQ(Values(target), (std::vector<int>{3, 1, 2}));
  AppendList<int>(nullptr, &target);
  AppendList<int>(&source, nullptr);

  source.AddFirst(nullptr);
  EXPECT_EQ(IndexInList(&source, b), 1);  // Null entries are not counted
  EXPECT_EQ(IndexInList(&source, c), -1);
  EXPECT_EQ(IndexInList<int>(nullptr, a), -1);
  // LinkAtIndex counts null entries: source is now [null, 1, null, 2], and index 3 is only in
  // range with them counted.
  EXPECT_EQ(LinkIndex(source, LinkAtIndex(source, 3)), 3);
  EXPECT_EQ(LinkIndex(source, source.end()), -1);

  // Each of source's objects is taken out of target, which keeps just 3.
  RemoveListItems(&source, &target);
  EXPECT_EQ(Values(target), (std::vector<int>{3}));
}

// An index past the last entry ends the process with code 255 and this message.
TEST(ListUtilsDeathTest, LinkPastTheEndIsAProgramError) {
  TList<int> list;
  list.AddLast(Make(1));
  EXPECT_EXIT(LinkAtIndex(list, 1), testing::ExitedWithCode(255), "List index out of range");
}

TEST(ListUtils, ShuffleKeepsObjectsAndReachesEveryOrder) {
  TList<int> one;
  one.AddLast(Make(7));
  ShuffleList(&one);
  EXPECT_EQ(Values(one), std::vector<int>{7});

  // The fixed seed makes the counts repeatable; 600 rounds over six orders average 100 each, and
  // every order must pass 50.
  SeedRnd(5);
  std::map<std::vector<int>, int> orders;
  for (int round = 0; round < 600; ++round) {
    TList<int> list;
    for (int v = 1; v <= 3; ++v) list.AddLast(Make(v));
    ShuffleList(&list);
    auto values = Values(list);
    EXPECT_EQ(std::set<int>(values.begin(), values.end()), (std::set<int>{1, 2, 3}));
    ++orders[values];
  }
  EXPECT_EQ(orders.size(), 6u);  // all six orders of three entries
  for (const auto& [order, count] : orders) EXPECT_GT(count, 50);

  // Both orders of two entries must turn up within 50 rounds.
  std::set<std::vector<int>> pairs;
  for (int round = 0; round < 50; ++round) {
    TList<int> list;
    list.AddLast(Make(1));
    list.AddLast(Make(2));
    ShuffleList(&list);
    pairs.insert(Values(list));
  }
  EXPECT_EQ(pairs.size(), 2u);  // a two-entry list can swap
}
