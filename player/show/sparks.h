// Sparks: short-lived glowing copies of one template sprite that fly off from a
// point, fade and slow each frame and free themselves. Creation is behind the
// SparksEnabled build switch; template, pivot, updates and freeing always run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pivot.h"
#include "engine/sprite.h"
#include "platform/core/object_list.h"

class TSpark : public std::enable_shared_from_this<TSpark> {
 public:
  std::shared_ptr<TSprite> sprite;
  float alpha = 1.0f;
  float speed = 0.25f;

  void init(float x, float y, float z, const std::shared_ptr<TSprite>& sparkTemplate, float size, float speedFactor);
  void Update(float step);
  void Free();
};

extern TList<TSpark> SparkList;
extern std::shared_ptr<TPivot> SparkPivot;
extern std::shared_ptr<TSprite> SparkTemplate;

void InitSparks(const std::string& pictureFile);
void EndSparks();
void FreeAllSparks();
void UpdateSparks(float step);
void SparkBurst(float x, float y, float z, int32_t count, float size);
void SparksAtMouse(int32_t mouseX, int32_t mouseY);
void CreateSpark(float x, float y, float z, const std::shared_ptr<TSprite>& sparkTemplate, float size,
                 float speedFactor);
