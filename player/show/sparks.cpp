// Sparks: a template sprite under the overlay camera, copies of it that fly,
// fade and free themselves, bursts at a point and a trail under the mouse.
#include "player/show/sparks.h"

#include "engine/api.h"
#include "engine/world.h"
#include "platform/core/random.h"
#include "platform/desktop/file_system.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/app/video_budget.h"
#include "player/pictures/picture_loading.h"
#include "player/show/scene_cameras.h"

// Every live spark is held here: init appends the spark and Free removes it, so after CreateSpark
// returns this list is the spark's only lasting holder.
TList<TSpark> SparkList;
std::shared_ptr<TPivot> SparkPivot;
// Loaded by InitSparks; a spark made without a template of its own is a copy of this one.
std::shared_ptr<TSprite> SparkTemplate;

namespace {
// Used when InitSparks gets an empty name or a name that is not an existing file.
constexpr const char* kSparkPicture = "incbin::Data/spark.png";
}

void TSpark::init(float x, float y, float z, const std::shared_ptr<TSprite>& sparkTemplate, float size,
                  float speedFactor) {
  // A given template's copy keeps that template's colour; a copy of SparkTemplate gets a random
  // colour with each channel drawn from 1 to 255.
  if (sparkTemplate) {
    sprite = std::static_pointer_cast<TSprite>(CopyEntity(sparkTemplate));
  } else {
    sprite = std::static_pointer_cast<TSprite>(CopyEntity(SparkTemplate));
    const int32_t red = Rand(1, 255);
    const int32_t green = Rand(1, 255);
    const int32_t blue = Rand(1, 255);
    EntityColor(sprite, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
  }
  ScaleSprite(sprite, size, size);
  // Between 0.1 and 0.25 units per step, times speedFactor: SparksAtMouse passes 0.03, so a trail
  // spark starts at 0.003 to 0.0075.
  speed = static_cast<float>(Rand(100, 250)) / 1000.0f * speedFactor;
  alpha = static_cast<float>(Rand(85, 100)) / 100.0f;
  EntityOrder(sprite, -10);
  PositionEntity(sprite, x, y, z, 1);
  // MoveEntity pushes along the sprite's own z axis, so this random pitch and yaw give each spark
  // its own direction of flight.
  const int32_t pitch = Rand(1, 360);
  const int32_t yaw = Rand(1, 360);
  RotateEntity(sprite, static_cast<float>(pitch), static_cast<float>(yaw), 0.0f);
  // shared_from_this needs the spark to be owned by a shared_ptr already, which CreateSpark's
  // make_shared provides.
  SparkList.AddLast(shared_from_this());
}

void TSpark::Update(float step) {
  // Alpha loses 10% of itself per unit of step: at step 1 a spark starting at 0.9 falls below 0.01
  // after about 43 frames. A step of 10 or more takes alpha to 0 or below, which the test below
  // also frees.
  alpha -= alpha * 0.1f * step;
  EntityAlpha(sprite, alpha);
  speed -= speed * 0.01f * step;
  MoveEntity(sprite, 0.0f, 0.0f, speed);
  if (!(alpha > 0.01f)) Free();
}

void TSpark::Free() {
  if (sprite) FreeEntity(sprite);
  // Removing the spark may drop its last reference, so nothing may follow this line.
  SparkList.Remove(shared_from_this());
}

void InitSparks(const std::string& pictureFile) {
  // The pivot is made even when the template fails to load, so SparksAtMouse can still place it;
  // CreateSpark then returns without a template.
  SparkPivot = CreatePivot(OverlayCamera);
  const bool usable = !pictureFile.empty() && FileType(pictureFile) == FileKind::kFile;
  const std::string file = usable ? pictureFile : kSparkPicture;
  SparkTemplate = LoadPictureSprite(file, nullptr, -1, 0);
  if (!SparkTemplate) {
    Log("Failed to load incbin::Data/spark.png!", 1);
    return;
  }
  EntityParent(SparkTemplate, OverlayCamera, 1);
  PositionEntity(SparkTemplate, 0.0f, 0.0f, 20.0f);
  // The template itself stays nearly invisible; each copy gets its own alpha in init.
  EntityAlpha(SparkTemplate, 0.0001f);
  EntityBlend(SparkTemplate, 3);
  ChargeFixedTexture(LastTextureBytes);
}

void EndSparks() {
  // Sparks go first, then the pivot, which is reset to null so SparksAtMouse returns early
  // afterwards.
  FreeAllSparks();
  if (SparkPivot) FreeEntity(SparkPivot);
  SparkPivot = nullptr;
}

void FreeAllSparks() {
  // Each pass shortens the list: Free removes a live spark, and a null entry is removed directly.
  while (!SparkList.IsEmpty()) {
    const auto first = SparkList.First();
    if (first) {
      first->Free();
    } else {
      SparkList.RemoveFirst();
    }
  }
}

void UpdateSparks(float step) {
  // Update may Free a spark and so remove it from SparkList, so the loop walks a copy.
  for (const auto& spark : SparkList.ToArray()) {
    if (spark) spark->Update(step);
  }
}

void SparkBurst(float x, float y, float z, int32_t count, float size) {
  // The bound is inclusive, so count + 1 sparks are made; a count of 0 still makes one.
  for (int32_t i = 0; i <= count; ++i) CreateSpark(x, y, z, nullptr, size, 1.0f);
}

void SparksAtMouse(int32_t mouseX, int32_t mouseY) {
  if (!SparkPivot || graphics_height <= 0) return;
  const auto w = graphics_width;
  const auto h = static_cast<float>(graphics_height);
  // The display's height spans 4 units, centred on x: on an 800x600 display the point (400, 300)
  // maps to (0, 0) and (0, 0) maps to (-2.67, 2).
  const float x = static_cast<float>(mouseX - w / 2) / h * 4.0f;
  const float y = static_cast<float>(mouseY) / h * -4.0f + 2.0f;
  PositionEntity(SparkPivot, x, y, HUDDepth);
  // Reading the pivot's world position puts the spark under the cursor wherever the overlay camera
  // stands.
  CreateSpark(EntityX(SparkPivot, 1), EntityY(SparkPivot, 1), EntityZ(SparkPivot, 1), nullptr, 0.3f, 0.03f);
}

void CreateSpark(float x, float y, float z, const std::shared_ptr<TSprite>& sparkTemplate, float size,
                 float speedFactor) {
  if (!SparksEnabled) return;
  // Without a loaded template and none given there is nothing to copy.
  if (!sparkTemplate && !SparkTemplate) return;
  std::make_shared<TSpark>()->init(x, y, z, sparkTemplate, size, speedFactor);
}
