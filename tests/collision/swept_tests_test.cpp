// The swept-sphere tests and the hit and pick entry points: contacts with
// triangles, edges, corners, spheres and boxes, the acceptance rule, the
// y-squashed mover and what the entry points publish.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "collision/collision_support.h"
#include "platform/core/random.h"

namespace {
// A triangle in the plane z = 0 whose front faces +z, as the face case shows; its edge from kP0 to
// kP1 runs along y = -10 and its apex kP2 sits at y = 10.
const ColVector kP0{-10, -10, 0};
const ColVector kP1{10, -10, 0};
const ColVector kP2{0, 10, 0};
// Starts 5 above the triangle and moves 10 straight down; a sphere of radius 1 touches z = 0 when
// its centre is at z = 1, so at time (5 - 1) / 10 = 0.4.
const ColLine kDown{{0, 0, 5}, {0, 0, -10}};
// A cube of side 2 centred on the origin, so its +z face lies at z = 1 and kDown meets it at the
// same 0.4.
const ColBox kCube{{-1, -1, -1}, {1, 1, 1}};

// One row of the table: result is the expected return, and time and normal are what the hit must
// hold afterwards.
struct SweepCase {
  std::string name;
  std::function<int32_t(ColHit&)> run;
  int32_t result;
  float time;
  ColVector normal;
  // The hit's time before the run; the default 1 means nothing is held yet.
  float held_time = 1.0f;
};

void ExpectNear(const ColVector& actual, const ColVector& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// col_info_new takes the destination first, so this wrapper lets callers give start then end.
ColInfo* NewInfo(const ColVector& source, const ColVector& destination, const ColVector& radii) {
  return col_info_new(&destination, &source, &radii);
}

float Between(ParkMiller& random, float lo, float hi) {
  return lo + static_cast<float>(random.NextUnit()) * (hi - lo);
}
}  // namespace

TEST(SweptTests, CaseTable) {
  // A sphere of radius 0.5 whose centre passes 0.2 outside the edge at y = -10 touches it with its
  // centre sqrt(0.25 - 0.04), about 0.458, above the plane.
  const float edge_depth = std::sqrt(0.5f * 0.5f - 0.2f * 0.2f);
  const SweepCase cases[] = {
      {"face from the front",
       [](ColHit& h) { return col_triangle_collide(h, kDown, 1, kP0, kP1, kP2); },
       1,
       0.4f,
       {0, 0, 1}},
      {"back face passes",
       [](ColHit& h) {
         // Moving up from below, the sphere meets the back of the triangle, which is ignored.
         return col_triangle_collide(h, ColLine{{0, 0, -5}, {0, 0, 10}}, 1, kP0, kP1, kP2);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"bare line just outside an edge",
       [](ColHit& h) {
         // With radius 0 the line passes 0.2 outside the triangle's edge and finds nothing.
         return col_triangle_collide(h, ColLine{{0, -10.2f, 5}, {0, 0, -10}}, 0, kP0, kP1, kP2);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"radius 0.5 meets that edge",
       [](ColHit& h) {
         return col_triangle_collide(h, ColLine{{0, -10.2f, 5}, {0, 0, -10}}, 0.5f, kP0, kP1, kP2);
       },
       1,
       (5.0f - edge_depth) / 10.0f,
       {0, -0.4f, edge_depth / 0.5f}},
      {"radius 0.5 meets the corner beyond an edge's start",
       [](ColHit& h) {
         // The apex lies 0.3 away sideways, so contact needs a height of sqrt(0.25 - 0.09) = 0.4:
         // time (5 - 0.4) / 10 = 0.46, normal (0, 0.3, 0.4) / 0.5.
         return col_triangle_collide(h, ColLine{{0, 10.3f, 5}, {0, 0, -10}}, 0.5f, kP0, kP1, kP2);
       },
       1,
       0.46f,
       {0, 0.6f, 0.8f}},
      {"motion along an edge gives no edge contact",
       [](ColHit& h) {
         // The centre line stays about 0.42 from the edge, inside the radius, yet a sweep parallel
         // to the edge yields no edge contact.
         return col_edge_collide(kP0, kP1, {0, 0, 1}, {0, 1, 0}, ColLine{{-20, -10.3f, 0.3f}, {40, 0, 0}}, 0.5f, h);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"contact exactly at the end",
       [](ColHit& h) {
         // The sweep ends exactly at the touching point, time 1, which equals the held time and is
         // still accepted.
         return col_triangle_collide(h, ColLine{{0, 0, 5}, {0, 0, -4}}, 1, kP0, kP1, kP2);
       },
       1,
       1.0f,
       {0, 0, 1}},
      {"same time replaces the held contact",
       [](ColHit& h) {
         // The second update at the same time 0.5 wins, so its normal is the one kept.
         col_hit_update(h, kDown, 0.5f, {0, 0, 1});
         return col_hit_update(h, kDown, 0.5f, {0, 0.6f, 0.8f});
       },
       1,
       0.5f,
       {0, 0.6f, 0.8f}},
      {"start 0.9995 in front is stopped",
       [](ColHit& h) {
         // The sphere already overlaps the plane by 0.0005, giving the slightly negative time
         // (0.9995 - 1) / 10.
         return col_triangle_collide(h, ColLine{{0, 0, 0.9995f}, {0, 0, -10}}, 1, kP0, kP1, kP2);
       },
       1,
       -0.00005f,
       {0, 0, 1}},
      {"start 0.99 in front passes",
       [](ColHit& h) {
         // An overlap of 0.01 is too deep to count as a contact, so this sweep passes through.
         return col_triangle_collide(h, ColLine{{0, 0, 0.99f}, {0, 0, -10}}, 1, kP0, kP1, kP2);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"box face +z", [](ColHit& h) { return col_box_collide(h, kDown, 0, kCube); }, 1, 0.4f, {0, 0, 1}},
      {"box gives up when its first facing plane is later than the held hit",
       [](ColHit& h) {
         // The top face at z = 1 is reached at time 0.3, later than the held 0.2, so nothing
         // changes.
         return col_box_collide(h, ColLine{{0, 0, 4}, {0, 0, -10}}, 0, kCube);
       },
       0,
       0.2f,
       {0, 0, 0},
       0.2f},
      {"box corner with a radius",
       [](ColHit& h) {
         // The corner (1, 1, 1) lies 0.3 away sideways, so contact comes at height 0.4 above it:
         // centre z 1.4, time 0.36, normal (0.18, 0.24, 0.4) / 0.5.
         return col_box_collide(h, ColLine{{1.18f, 1.24f, 5}, {0, 0, -10}}, 0.5f, kCube);
       },
       1,
       0.36f,
       {0.36f, 0.48f, 0.8f}},
      {"spheres touch when the centres are 2 apart",
       [](ColHit& h) {
         // The centres are 2 apart when the mover reaches x = 3, time 0.3; the normal points back
         // toward the mover.
         return col_sphere_collide(h, ColLine{{0, 0, 0}, {10, 0, 0}}, 1, {5, 0, 0}, 1);
       },
       1,
       0.3f,
       {-1, 0, 0}},
      {"zero sweep against a sphere",
       [](ColHit& h) {
         // These three sweeps start overlapping or touching but do not move, and no contact is
         // reported.
         return col_sphere_collide(h, ColLine{{0, 0, 1}, {0, 0, 0}}, 1, {0, 0, 0}, 1);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"zero sweep against a triangle",
       [](ColHit& h) {
         return col_triangle_collide(h, ColLine{{0, 0, 0.5f}, {0, 0, 0}}, 1, kP0, kP1, kP2);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"zero sweep against a box",
       [](ColHit& h) {
         return col_box_collide(h, ColLine{{0, 0, 1}, {0, 0, 0}}, 1, kCube);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"triangle without area",
       [](ColHit& h) {
         // The three points are collinear, so the triangle has no normal and finds nothing.
         return col_triangle_collide(h, kDown, 1, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0});
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"spheres of radius 0 give no normal",
       [](ColHit& h) {
         // The line passes through the centre at time 0.5, but with both radii 0 there is no
         // direction for a normal.
         return col_sphere_collide(h, kDown, 0, {0, 0, 0}, 0);
       },
       0,
       1.0f,
       {0, 0, 0}},
      {"point box has no faces",
       [](ColHit& h) {
         // min equals max, so the box has no extent and no face to hit.
         return col_box_collide(h, kDown, 1, ColBox{{1, 1, 1}, {1, 1, 1}});
       },
       0,
       1.0f,
       {0, 0, 0}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    ColHit hit;
    // Each case starts from a fresh hit holding its own held time.
    hit.time = c.held_time;
    EXPECT_EQ(c.run(hit), c.result);
    EXPECT_NEAR(hit.time, c.time, 1e-6f);
    ExpectNear(hit.normal, c.normal, 1e-5f);
    // A degenerate case must not leave NaN in the time.
    EXPECT_FALSE(std::isnan(hit.time));
  }
}

TEST(HitTest, EllipsoidReachesAFloorAfterItsVerticalRadius) {
  // A floor facing +y, 3 units below the mover, whose vertical radius is 2.
  const ColliderPtr floor = MakeSoup({{ColVector{-10, -3, -10}, {0, -3, 10}, {10, -3, -10}}});
  // The mover's vertical radius is 2, so it touches the floor at y = -3 when its centre reaches y
  // = -1.
  ColInfo* info = NewInfo({0, 0, 0}, {0, -4, 0}, {1, 2, 1});
  ColHit hit;
  const ColTransform identity;
  ASSERT_EQ(col_hit_test(info, &hit, &identity, floor.get(), kColMethodPolygons), 1);
  EXPECT_FLOAT_EQ(hit.time, 0.25f);  // 1 unit of the 4 travelled
  // The hit test also publishes its contact through the picked accessors.
  EXPECT_EQ(col_picked_time(), hit.time);
  EXPECT_EQ(col_picked_ny(), 1.0f);
  EXPECT_EQ(col_picked_surface(), 1);
  EXPECT_EQ(col_picked_triangle(), 0);
  col_info_free(info);
}

TEST(HitTest, MethodsWithoutTheirShapeFindNothing) {
  ColInfo* info = NewInfo({0, 0, 5}, {0, 0, -5}, {1, 1, 1});
  ColHit hit;
  const ColTransform identity;
  // A polygon method given no collider, method 4 and method 0 all report nothing and leave the
  // time at 1.
  EXPECT_EQ(col_hit_test(info, &hit, &identity, nullptr, kColMethodPolygons), 0);
  EXPECT_EQ(col_hit_test(info, &hit, &identity, nullptr, 4), 0);
  EXPECT_EQ(col_hit_test(info, &hit, &identity, nullptr, 0), 0);
  EXPECT_EQ(hit.time, 1.0f);
  col_info_free(info);
}

TEST(PickTest, PublishesTheContactPointOfTheSweptSphere) {
  const ColVector zero{0, 0, 0};
  ColInfo* info = col_info_new(&zero, &zero, &zero);
  // The first argument is 1; the six bounds after it are all zero here.
  col_info_set_target(info, 1, 0, 0, 0, 0, 0, 0);
  const ColLine line{{0, 0, 0}, {10, 0, 0}};
  // Identity matrix moved to x = 5, which places the target sphere there.
  const ColTransform at5{ColMatrix{}, {5, 0, 0}};
  ColHit hit;
  ASSERT_EQ(col_pick_test(info, &line, 1.0f, &hit, &at5, nullptr, kColMethodSphere), 1);
  EXPECT_FLOAT_EQ(col_picked_time(), 0.3f);
  EXPECT_FLOAT_EQ(col_picked_x(), 4.0f);  // 3 along the line, then 1 back along the normal
  EXPECT_EQ(col_picked_y(), 0.0f);
  EXPECT_EQ(col_picked_nx(), -1.0f);
  col_info_free(info);
}

// A sphere or box hit after a triangle hit must not keep naming that triangle.
TEST(PickTest, SphereOrBoxHitClearsTheTriangleOfAnEarlierMeshHit) {
  const ColVector zero{0, 0, 0};
  ColInfo* pick_info = col_info_new(&zero, &zero, &zero);
  // Five triangles far off at z = 50 come first, so the real one is index 5 and a stale index is
  // easy to tell from 0.
  std::vector<std::array<ColVector, 3>> triangles(6, {ColVector{50, 50, 50}, {51, 50, 50}, {50, 51, 50}});
  triangles[5] = {kP0, kP1, kP2};
  const ColliderPtr mesh = MakeSoup(triangles);
  const ColTransform identity;
  const ColTransform raised{ColMatrix{}, {0, 0, 3}};
  for (const int32_t method : {kColMethodSphere, kColMethodBox}) {
    SCOPED_TRACE(method);
    col_info_set_target(pick_info, 1, -1, -1, -1, 1, 1, 1);
    ColHit hit;
    // A bare line down to z = 0 hits the real triangle at time 0.5.
    ASSERT_EQ(col_pick_test(pick_info, &kDown, 0, &hit, &identity, mesh.get(), kColMethodPolygons), 1);
    EXPECT_EQ(col_picked_surface(), 1);
    EXPECT_EQ(col_picked_triangle(), 5);
    // The target raised to z = 3 has its top at z = 4, reached at time 0.1, earlier than the held
    // 0.5, so it replaces the mesh hit.
    ASSERT_EQ(col_pick_test(pick_info, &kDown, 0, &hit, &raised, nullptr, method), 1);
    EXPECT_FLOAT_EQ(hit.time, 0.1f);
    EXPECT_EQ(col_picked_surface(), 0);
    EXPECT_EQ(col_picked_triangle(), 0);
  }
  // The same through the hit test with a squashed mover and a box.
  ColInfo* mover = NewInfo({0, 0, 8}, {0, 0, -2}, {1, 2, 1});
  ColHit hit;
  ASSERT_EQ(col_hit_test(mover, &hit, &identity, mesh.get(), kColMethodPolygons), 1);
  EXPECT_EQ(hit.triangle, 5);
  col_info_set_target(mover, 1, -1, -1, -1, 1, 1, 1);
  // The raised box's top at z = 4 is met with the centre at z = 5, time (8 - 5) / 10 = 0.3.
  ASSERT_EQ(col_hit_test(mover, &hit, &raised, nullptr, kColMethodBox), 1);
  EXPECT_FLOAT_EQ(hit.time, 0.3f);
  EXPECT_EQ(col_picked_triangle(), 0);
  EXPECT_EQ(col_picked_surface(), 0);
  col_info_free(mover);
  col_info_free(pick_info);
}

// Under rotation and translation the box method must agree with the same box
// given as 12 triangles, both for a spherical mover and for one squashed in y
// (which the box test alone cannot represent).
TEST(HitTest, BoxMethodEqualsItsTwelveTriangles) {
  // A fixed seed makes the 200 random cases repeat from run to run.
  ParkMiller random(5150);
  const ColBox box{{-1, -0.5f, -2}, {1.5f, 0.5f, 1}};
  const ColliderPtr mesh = BoxAsMesh(box);
  const ColVector zero{0, 0, 0};
  const ColVector unit{1, 1, 1};
  for (const float y_scale : {1.0f, 2.0f}) {
    int hits = 0;
    for (int n = 0; n < 200; ++n) {
      SCOPED_TRACE(testing::Message() << "y scale " << y_scale << " case " << n);
      const ColTransform transform =
          MakeTransform(Between(random, -3, 3), Between(random, -3, 3), Between(random, -3, 3), unit,
                        {Between(random, -5, 5), Between(random, -5, 5), Between(random, -5, 5)});
      ColInfo* info = col_info_new(&zero, &zero, &unit);
      // The mover is squashed in y by setting its scale fields and scale matrix directly.
      info->radius = 0.0f;
      info->y_scale = y_scale;
      info->inv_y_scale = 1.0f / y_scale;
      info->scale_transform.matrix.j.y = y_scale;
      col_info_set_target(info, 1, box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
      // A point inside the box, 0.1 in from each face.
      const ColVector inside{Between(random, -0.9f, 1.4f), Between(random, -0.4f, 0.4f), Between(random, -1.9f, 0.9f)};
      ColVector target = col_transform_point(transform, inside);
      // The target is given in the mover's y-scaled space, where the sweep is defined.
      target.y *= y_scale;
      const ColVector start{target.x + Between(random, -8, 8), target.y + Between(random, -8, 8),
                            target.z + Between(random, -8, 8)};
      // Twice the distance to the target, so the sweep's end lies past the point inside the box.
      info->sweep = ColLine{start, (target - start) * 2.0f};
      ColHit by_box;
      ColHit by_mesh;
      const int32_t box_result = col_hit_test(info, &by_box, &transform, nullptr, kColMethodBox);
      const int32_t mesh_result = col_hit_test(info, &by_mesh, &transform, mesh.get(), kColMethodPolygons);
      col_info_free(info);
      // Both methods must first agree on hit or miss before their times are compared.
      ASSERT_EQ(box_result, mesh_result);
      if (!box_result) continue;
      ++hits;
      EXPECT_NEAR(by_box.time, by_mesh.time, 1e-5f);
      ExpectNear(by_box.normal, by_mesh.normal, 1e-5f);
    }
    // Enough of the random sweeps must hit for the comparison to mean something.
    EXPECT_GT(hits, 50);
  }
}
