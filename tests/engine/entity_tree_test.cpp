// The scene graph's tree: child numbering and search, the draw-order insertion
// of EntityListAdd, freeing a subtree, and refusing loops.
#include <gtest/gtest.h>

#include <vector>

#include "engine/api.h"
#include "test_entity.h"

using EntityTree = EngineWorld;

TEST_F(EntityTree, ChildNumberingAndSearch) {
  auto root = TTestEntity::Create();
  auto a = TTestEntity::Create(root);
  auto b = TTestEntity::Create(root);
  auto a1 = TTestEntity::Create(a);
  auto a2 = TTestEntity::Create(a);
  auto a3 = TTestEntity::Create(a);
  NameEntity(a2, "target");
  NameEntity(b, "target");

  EXPECT_EQ(CountChildren(root), 2);
  EXPECT_EQ(GetChild(root, 1), a);
  EXPECT_EQ(GetChild(root, 2), b);
  EXPECT_EQ(GetChild(root, 0), nullptr);
  EXPECT_EQ(GetChild(root, 3), nullptr);
  EXPECT_EQ(GetChild(root, -1), nullptr);
  EXPECT_EQ(TEntity::CountAllChildren(*root, 0), 5);

  const std::vector<std::shared_ptr<TEntity>> pre_order = {a, a1, a2, a3, b};
  for (int n = 1; n <= 5; ++n) {
    int count = 0;
    EXPECT_EQ(root->GetChildFromAll(n, count), pre_order[n - 1]) << n;
  }
  int count = 0;
  EXPECT_EQ(root->GetChildFromAll(6, count), nullptr);
  EXPECT_EQ(count, 5);

  // Depth first: A's subtree is searched before B.
  EXPECT_EQ(FindChild(root, "target"), a2);
  EXPECT_EQ(FindChild(root, "Target"), nullptr);
  EXPECT_EQ(GetParent(a3), a);
  EXPECT_EQ(GetParent(root), nullptr);
}

TEST_F(EntityTree, ListAddKeepsDrawOrder) {
  TList<TEntity> list;
  std::vector<std::shared_ptr<TEntity>> made;
  for (int order : {0, 0, -1, 2, 2}) {
    auto e = std::make_shared<TTestEntity>();
    e->order = order;
    e->EntityListAdd(list);
    made.push_back(e);
  }
  // 2 (second), 2 (first), 0 (first), 0 (second), -1.
  const std::vector<std::shared_ptr<TEntity>> want = {made[4], made[3], made[0], made[1], made[2]};
  EXPECT_EQ(list.ToArray(), want);

  // A higher positive order goes first, a lower one before the non-positive
  // block, a more negative one last.
  auto five = std::make_shared<TTestEntity>();
  five->order = 5;
  five->EntityListAdd(list);
  auto one = std::make_shared<TTestEntity>();
  one->order = 1;
  one->EntityListAdd(list);
  auto minus = std::make_shared<TTestEntity>();
  minus->order = -3;
  minus->EntityListAdd(list);
  const std::vector<std::shared_ptr<TEntity>> after = {five, made[4], made[3], one, made[0], made[1], made[2], minus};
  EXPECT_EQ(list.ToArray(), after);
}

TEST_F(EntityTree, FreeingASubtree) {
  auto root = TTestEntity::Create();
  auto keep = TTestEntity::Create(root);
  auto doomed = TTestEntity::Create(root);
  auto child = TTestEntity::Create(doomed);
  auto grandchild = TTestEntity::Create(child);
  auto sibling = TTestEntity::Create(doomed);
  EntityPickMode(grandchild, 2);
  EntityType(sibling, 4);
  ASSERT_EQ(entity_list.Count(), 6);

  FreeEntity(doomed);
  EXPECT_EQ(CountChildren(root), 1);
  EXPECT_EQ(GetChild(root, 1), keep);
  EXPECT_EQ(entity_list.Count(), 2);
  for (const auto& gone : {doomed, child, grandchild, sibling}) {
    EXPECT_FALSE(entity_list.Contains(gone));
    EXPECT_EQ(gone->parent, nullptr);
    EXPECT_EQ(gone->brush, nullptr);
    EXPECT_EQ(gone->CountChildren(), 0);
  }
  EXPECT_FALSE(pick_list.Contains(grandchild));
  EXPECT_FALSE(collision_type_lists[4]->Contains(sibling));

  // Freeing again, or freeing a child of what is already gone, changes nothing.
  FreeEntity(doomed);
  FreeEntity(grandchild);
  EXPECT_EQ(entity_list.Count(), 2);
  EXPECT_EQ(CountChildren(root), 1);
}

TEST_F(EntityTree, ParentLinkDoesNotOwn) {
  std::weak_ptr<TEntity> watch;
  std::shared_ptr<TEntity> child;
  {
    auto parent = std::make_shared<TTestEntity>();
    parent->PositionEntity(0, 0, 0);
    child = TTestEntity::Create(parent);
    watch = parent;
  }
  // The parent was never listed, so nothing else held it: it is gone, and the
  // child no longer points at it.
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(GetParent(child), nullptr);
}

TEST_F(EntityTree, Hidden) {
  auto pivot = TTestEntity::Create();
  auto child = TTestEntity::Create(pivot);
  auto grandchild = TTestEntity::Create(child);
  EXPECT_EQ(grandchild->Hidden(), 0);
  HideEntity(pivot);
  EXPECT_EQ(grandchild->Hidden(), 1);
  EXPECT_EQ(grandchild->hide, 0);
  ShowEntity(pivot);
  EXPECT_EQ(child->Hidden(), 0);
}

using EntityTreeDeathTest = EngineWorld;

TEST_F(EntityTreeDeathTest, LoopsInTheTreeAreRefused) {
  auto a = TTestEntity::Create();
  auto b = TTestEntity::Create(a);
  auto c = TTestEntity::Create(b);
  EXPECT_EXIT(EntityParent(a, a), testing::ExitedWithCode(255), "EntityParent");
  EXPECT_EXIT(EntityParent(a, c, 0), testing::ExitedWithCode(255), "EntityParent");
  EXPECT_EXIT(a->AddParent(c), testing::ExitedWithCode(255), "AddParent");
  // Moving within the tree without a loop is fine.
  EntityParent(c, a);
  EXPECT_EQ(CountChildren(a), 2);
}
