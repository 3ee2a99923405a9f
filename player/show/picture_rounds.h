// The order in which a set that shuffles its pictures has its pools build them:
// a fresh random order at every visit, the pictures not yet built for the set
// in the current round first. A pool takes pictures in build order while they
// fit the budget, so over its visits the set shows the whole of a big pool.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

class PictureRounds {
 public:
  // The addresses in a fresh random order, those not built in this round
  // first. Once every one of them has been built, their round starts again.
  std::vector<std::string> Order(const std::vector<std::string>& addresses);
  // Notes the pictures a visit had built.
  void Built(const std::vector<std::string>& addresses);

 private:
  std::unordered_set<std::string> built_;
};
