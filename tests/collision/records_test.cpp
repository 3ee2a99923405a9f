// The kit's records, the move set-up with its y scale, the scratch rings,
// gathering surfaces and the quaternion helper.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "collision/collision_support.h"

// Checks the defaults from col_hit_new, then that the matrix and transform records keep copies of
// their inputs rather than the vectors themselves.
TEST(ColRecords, NewSetAndCopies) {
  ColHit* hit = col_hit_new();
  EXPECT_EQ(hit->time, 1.0f);
  EXPECT_EQ(hit->normal.x, 0.0f);
  EXPECT_EQ(hit->normal.y, 0.0f);
  EXPECT_EQ(hit->normal.z, 0.0f);
  EXPECT_EQ(hit->surface, 0);
  EXPECT_EQ(hit->triangle, 0);
  col_hit_free(hit);

  ColVector* i = col_vector_new(1, 2, 3);
  ColVector* j = col_vector_new(4, 5, 6);
  ColVector* k = col_vector_new(7, 8, 9);
  ColVector* t = col_vector_new(10, 11, 12);
  ColMatrix* m = col_matrix_new(i, j, k);
  ColTransform* transform = col_transform_new(m, t);
  // These changes must not show in `transform`, because col_transform_new copied the values when
  // it was built.
  col_vector_set(i, -1, -1, -1);  // the records hold copies
  col_vector_set(t, 0, 0, 0);
  EXPECT_EQ(transform->matrix.i.x, 1.0f);
  EXPECT_EQ(transform->matrix.k.z, 9.0f);
  EXPECT_EQ(transform->translation.y, 11.0f);
  // col_matrix_set reads `i` again, now (-1, -1, -1). col_transform_set then copies that matrix
  // and the zeroed `t` in.
  col_matrix_set(m, i, j, k);
  col_transform_set(transform, m, t);
  EXPECT_EQ(transform->matrix.i.y, -1.0f);
  EXPECT_EQ(col_vector_x(&transform->translation), 0.0f);
  // `j` was never changed, so its z is still 6.
  EXPECT_EQ(col_vector_z(j), 6.0f);

  ColLine* line = col_line_new(1, 2, 3, 4, 5, 6);
  // The arguments are origin x, y, z followed by direction x, y, z.
  col_line_set(line, 0, 0, 5, 0, 0, -10);
  EXPECT_EQ(line->origin.z, 5.0f);
  EXPECT_EQ(line->direction.z, -10.0f);

  col_line_free(line);
  col_transform_free(transform);
  col_matrix_free(m);
  for (ColVector* v : {i, j, k, t}) col_vector_free(v);
  // Every free is null-safe.
  col_vector_free(nullptr);
  col_line_free(nullptr);
  col_matrix_free(nullptr);
  col_transform_free(nullptr);
  col_hit_free(nullptr);
  col_meshinfo_free(nullptr);
  col_collider_free(nullptr);
  col_info_free(nullptr);
}

// A null record makes the process exit with code 255 and a message matching the pattern, instead
// of returning.
TEST(ColRecordsDeathTest, AbsentRecordIsAProgramError) {
  EXPECT_EXIT(col_vector_set(nullptr, 1, 2, 3), testing::ExitedWithCode(255), "no vector");
  EXPECT_EXIT(col_hit_test(nullptr, nullptr, nullptr, nullptr, 1), testing::ExitedWithCode(255), "no collision info");
}

struct YScaleCase {
  ColVector radii;
  float y_scale;
  float inv_y_scale;
};

// y_scale is radii.x / radii.y, falling back to 1 when either radius is zero, and inv_y_scale is
// its reciprocal. Source, destination and the sweep are scaled in y, while `start` is not. For
// radii (1, 2, 1): y_scale is 0.5, the destination y goes from 5 to 2.5 and the sweep's y is 2.
TEST(ColInfo, YScaleTable) {
  const YScaleCase cases[] = {
      {{1, 1, 1}, 1.0f, 1.0f},
      {{2, 1, 2}, 2.0f, 0.5f},
      {{1, 2, 1}, 0.5f, 2.0f},
      {{0.5f, 0.5f, 3}, 1.0f, 1.0f},
      // A zero radius on either axis would give an infinite or zero factor.
      {{0, 1, 0}, 1.0f, 1.0f},
      {{1, 0, 1}, 1.0f, 1.0f},
      {{0, 0, 0}, 1.0f, 1.0f},
  };
  const ColVector destination{3, 5, 4};
  const ColVector source{0, 1, 0};
  for (const YScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "radii " << c.radii.x << ", " << c.radii.y);
    ColInfo* info = col_info_new(&destination, &source, &c.radii);
    EXPECT_EQ(info->y_scale, c.y_scale);
    EXPECT_EQ(info->inv_y_scale, c.inv_y_scale);
    EXPECT_EQ(info->scale_transform.matrix.j.y, c.y_scale);
    EXPECT_EQ(info->source.y, 1.0f * c.y_scale);
    EXPECT_EQ(info->destination.y, 5.0f * c.y_scale);
    EXPECT_EQ(info->start.y, 1.0f);  // unscaled
    EXPECT_EQ(info->radius, c.radii.x);
    const float dy = 4.0f * c.y_scale;
    EXPECT_EQ(info->sweep.direction.y, dy);
    // The 3D length of the scaled sweep (3, dy, 4). For y_scale 2 it is sqrt(9 + 64 + 16) =
    // sqrt(89). The flat length ignores y, so it stays sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(info->length_left, std::sqrt(9.0f + dy * dy + 16.0f));
    EXPECT_EQ(info->flat_length_left, 5.0f);
    col_info_free(info);
  }
}

TEST(ColInfo, FreshMoveState) {
  const ColVector destination{0, 0, -5};
  const ColVector source{0, 0, 5};
  const ColVector radii{1, 1, 1};
  ColInfo* info = col_info_new(&destination, &source, &radii);
  // A new move starts with no kept planes, no steps, the sweep starting at the source, and
  // first_direction equal to destination minus source.
  EXPECT_EQ(info->plane_count, 0);
  EXPECT_EQ(info->steps, 0);
  EXPECT_EQ(info->planes[1].d, 0.0f);
  EXPECT_EQ(info->sweep.origin.z, 5.0f);
  EXPECT_EQ(info->first_direction.z, -10.0f);
  EXPECT_EQ(info->target_radius, 1.0f);
  EXPECT_EQ(info->target_box.min.x, 1.0f);
  EXPECT_EQ(info->target_box.max.z, 1.0f);
  // The argument order is radius, then box min x, y, z, then box max x, y, z.
  col_info_set_target(info, 2.5f, -1, -2, -3, 1, 2, 3);
  EXPECT_EQ(info->target_radius, 2.5f);
  EXPECT_EQ(info->target_box.min.y, -2.0f);
  EXPECT_EQ(info->target_box.max.z, 3.0f);
  col_info_free(info);
}

// col_scratch_init sets both ring cursors to 0 and refills the slots. After kColRingSlots takes,
// the cursor wraps back to the first slot, and values written there survive until the next init.
TEST(ColScratch, RingsReuseSlotsAfter64Takes) {
  col_scratch_init();
  EXPECT_EQ(col_matrix_ring_next(), 0);
  ColMatrix& first = col_matrix_ring_take();
  EXPECT_EQ(first.j.y, 1.0f);  // identity after init
  first.j.y = 7.0f;
  // Slots 1 to kColRingSlots - 1 must all differ from slot 0.
  for (int n = 1; n < kColRingSlots; ++n) EXPECT_NE(&col_matrix_ring_take(), &first);
  ColMatrix& again = col_matrix_ring_take();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.j.y, 7.0f);
  ColTransform& transform = col_transform_ring_take();
  transform.translation.x = 3.0f;
  col_scratch_init();
  EXPECT_EQ(col_matrix_ring_next(), 0);
  EXPECT_EQ(col_transform_ring_next(), 0);
  // The references still point into the rings, so init rewrote the slots in place: identity for
  // the matrix and a zero translation.
  EXPECT_EQ(first.j.y, 1.0f);
  EXPECT_EQ(transform.translation.x, 0.0f);
}

// Vertices are appended surface after surface, but corner numbers are stored as given. The second
// surface therefore names its vertices 3 to 5, the copies placed after the first surface's three.
// The triangle index starts again at 0 for each surface.
TEST(ColMeshInfo, SurfacesKeepTheirNumbersAndRestartTriangleIndex) {
  const float coordinates[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t first[] = {0, 1, 2};
  const uint16_t second[] = {3, 4, 5};
  ColMeshInfo* info = col_meshinfo_new();
  EXPECT_TRUE(info->triangles.empty());
  col_meshinfo_add_surface(info, 1, 3, first, coordinates, 1);
  col_meshinfo_add_surface(info, 1, 3, second, coordinates, 2);
  ASSERT_EQ(info->vertices.size(), 6u);
  ASSERT_EQ(info->triangles.size(), 2u);
  EXPECT_EQ(info->triangles[1].surface, 2);
  EXPECT_EQ(info->triangles[1].index, 0);
  EXPECT_EQ(info->triangles[1].v0, 3);
  EXPECT_EQ(info->triangles[1].v2, 5);
  // Vertex 4 is the second surface's copy of (1, 0, 0).
  EXPECT_EQ(info->vertices[4].x, 1.0f);
  col_meshinfo_free(info);
}

TEST(ColMeshInfo, VertexNumbersAbove32767AreReadUnsigned) {
  std::vector<float> coordinates(3 * 65536, 0.0f);
  // These values must be read as unsigned 16-bit numbers. Read as signed, they would become
  // negative.
  const uint16_t high[] = {32768, 65535, 40000};
  ColMeshInfo* info = col_meshinfo_new();
  col_meshinfo_add_surface(info, 1, 65536, high, coordinates.data(), 1);
  // 32-bit numbers for a second surface offset past 16 bits.
  const uint32_t offset[] = {65536, 65537, 70000};
  // The same coordinates are appended again, bringing the list to 131072 vertices, so 70000 is in
  // range.
  col_meshinfo_add_surface(info, 1, 65536, offset, coordinates.data(), 2);
  EXPECT_EQ(info->triangles[0].v0, 32768);
  EXPECT_EQ(info->triangles[0].v1, 65535);
  EXPECT_EQ(info->triangles[1].v2, 70000);
  col_meshinfo_free(info);
}

TEST(ColMeshInfoDeathTest, VertexNumberPastTheListIsAProgramError) {
  const float coordinates[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t indices[] = {0, 1, 3};
  ColMeshInfo* info = col_meshinfo_new();
  // Adding the surface accepts corner 3 even though there are only 3 vertices. The range check
  // happens when the collider is built.
  col_meshinfo_add_surface(info, 1, 3, indices, coordinates, 1);
  EXPECT_EXIT(col_collider_build(info), testing::ExitedWithCode(255), "vertex number out of range");
  col_meshinfo_free(info);
}

TEST(ColQuat, FromAngles) {
  const ColQuat identity = col_quat_from_angles(0, 0, 0);
  EXPECT_EQ(identity.w, 1.0f);
  EXPECT_EQ(identity.x, 0.0f);
  EXPECT_EQ(identity.y, 0.0f);
  EXPECT_EQ(identity.z, 0.0f);
  // The quaternion uses half the angle: pi about y gives w = cos(pi/2) ≈ 0 and y = sin(pi/2) = 1.
  const ColQuat half_turn = col_quat_from_angles(0, std::numbers::pi_v<float>, 0);
  EXPECT_NEAR(half_turn.w, 0.0f, 1e-6f);
  EXPECT_NEAR(half_turn.y, 1.0f, 1e-6f);
  // Qz(-c) * Qx(-a): a and c compose in that order.
  const float h = std::sqrt(0.5f);
  const ColQuat both = col_quat_from_angles(std::numbers::pi_v<float> / 2, 0, std::numbers::pi_v<float> / 2);
  // Each factor has w and one axis part equal to h = sqrt(0.5), so every component of the product
  // is ±h·h = ±0.5.
  EXPECT_NEAR(both.w, h * h, 1e-6f);
  EXPECT_NEAR(both.x, -h * h, 1e-6f);
  EXPECT_NEAR(both.y, h * h, 1e-6f);
  EXPECT_NEAR(both.z, -h * h, 1e-6f);
}
