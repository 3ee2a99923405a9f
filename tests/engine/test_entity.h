// Test helpers for the engine suites: a minimal concrete entity (the pivot-like
// kind the engine's subclasses build on), a fixture that empties the world
// between tests, and an independent double-precision 4x4 for checking matrices.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/entity.h"
#include "engine/world.h"
#include "support/engine_world.h"

class TTestEntity : public TEntity {
 public:
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& new_parent) override {
    return Create(new_parent);
  }
  int Update() override { return 0; }

  // Made the way the engine's creators make entities: parent, list, transform.
  static std::shared_ptr<TTestEntity> Create(const std::shared_ptr<TEntity>& parent = nullptr) {
    auto e = std::make_shared<TTestEntity>();
    e->class_name = "Test";
    e->AddParent(parent);
    e->EntityListAdd(entity_list);
    e->PositionEntity(0, 0, 0);
    return e;
  }
};

class EngineWorld : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeEveryEntity();
    for (auto& slot : collision_type_lists) slot.reset();
  }
};

// Row-major doubles, M[r][c], acting on column vectors: the textbook form,
// written without the engine's code.
struct D4 {
  double m[4][4] = {};
  static D4 Identity() {
    D4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0;
    return r;
  }
  D4 operator*(const D4& b) const {
    D4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * b.m[k][j];
    return r;
  }
  static double Rad(double d) { return d * M_PI / 180.0; }
  static D4 T(double x, double y, double z) {
    D4 r = Identity();
    r.m[0][3] = x;
    r.m[1][3] = y;
    r.m[2][3] = z;
    return r;
  }
  static D4 S(double x, double y, double z) {
    D4 r = Identity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
  }
  static D4 Rx(double a) {
    D4 r = Identity();
    const double c = std::cos(Rad(a)), s = std::sin(Rad(a));
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
  }
  static D4 Ry(double a) {
    D4 r = Identity();
    const double c = std::cos(Rad(a)), s = std::sin(Rad(a));
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
  }
  static D4 Rz(double a) {
    D4 r = Identity();
    const double c = std::cos(Rad(a)), s = std::sin(Rad(a));
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
  }
  // An entity's local transform from caller values: z and pitch are negated when stored.
  static D4 Local(double x, double y, double z, double pitch, double yaw, double roll, double s) {
    return T(x, y, -z) * Ry(yaw) * Rx(-pitch) * Rz(roll) * S(s, s, s);
  }
  // The column i, component j, as the engine's grid[i][j] holds it.
  double Grid(int i, int j) const { return m[j][i]; }
};

inline void ExpectMatrixNear(const TMatrix& got, const D4& want, double tolerance = 1e-4) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(got.grid[i][j], want.Grid(i, j), tolerance) << "grid[" << i << "][" << j << "]";
}
