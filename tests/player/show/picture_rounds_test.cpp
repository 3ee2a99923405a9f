// Rounds over a set's pool pictures: those not built yet come first in a fresh
// order, and a pool starts over once all of its pictures were built, without
// touching the round of another pool.
#include "player/show/picture_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/random.h"

namespace {

using Addresses = std::vector<std::string>;

std::set<std::string> Head(const Addresses& order, size_t count) {
  return {order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(PictureRounds, PicturesNotBuiltYetComeFirstUntilTheRoundIsOver) {
  SeedRnd(3);
  const Addresses big = {"a", "b", "c", "d", "e", "f"};
  const Addresses small = {"x", "y"};
  PictureRounds rounds;
  std::set<std::string> built;
  for (int visit = 0; visit < 3; ++visit) {
    const Addresses order = rounds.Order(big);
    ASSERT_TRUE(std::is_permutation(order.begin(), order.end(), big.begin(), big.end()));
    const auto taken = Head(order, 2);
    for (const auto& address : taken) EXPECT_EQ(built.count(address), 0u) << address;
    built.insert(taken.begin(), taken.end());
    rounds.Built({taken.begin(), taken.end()});
    // The small pool is built whole at every visit and starts over each time.
    rounds.Order(small);
    rounds.Built(small);
  }
  // Every picture of the big pool was built once: it starts a new round, in
  // which the pictures built first in it come last again.
  const Addresses fresh = rounds.Order(big);
  rounds.Built({fresh[0], fresh[1]});
  const Addresses next = rounds.Order(big);
  EXPECT_EQ(Head(next, 4).count(fresh[0]) + Head(next, 4).count(fresh[1]), 0u);
}

TEST(PictureRounds, EachVisitDrawsAFreshOrder) {
  SeedRnd(5);
  Addresses pool;
  for (int i = 0; i < 20; ++i) pool.push_back(std::to_string(i));
  PictureRounds rounds;
  // Nothing built: each order is a new shuffle of the whole pool.
  const Addresses first = rounds.Order(pool);
  EXPECT_NE(first, pool);
  EXPECT_NE(rounds.Order(pool), first);
}

}  // namespace
