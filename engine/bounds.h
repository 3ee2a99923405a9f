// Box and sphere helpers of the small math library: the box of two or three
// points and the overlap tests the collision and culling code use.
#pragma once

void BoxMinMax(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x, float& min_y, float& min_z,
               float& max_x, float& max_y, float& max_z);
// The box is seeded from the first point, so boxes far from the origin come out right.
void TriangleBounds(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                    float& min_x, float& min_y, float& min_z, float& max_x, float& max_y, float& max_z);
// 1 when the boxes overlap or touch.
int BoxesOverlap(float min1_x, float min1_y, float min1_z, float max1_x, float max1_y, float max1_z, float min2_x,
                 float min2_y, float min2_z, float max2_x, float max2_y, float max2_z);
// 1 when the sphere overlaps or touches the box.
int SphereBoxOverlap(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z, float centre_x,
                     float centre_y, float centre_z, float radius);
