// The run loop: one iteration per frame on the main thread. Engine calls on
// the on-screen items and wheels are made under GraphicsMutex; the set and
// element operations take their own locks (the sprite-build lock comes before
// the graphics lock), so they are called outside it.
#include "player/ui/run_loop.h"

#include <algorithm>
#include <vector>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/core/program_error.h"
#include "platform/display/display.h"
#include "player/app/escape_key.h"
#include "player/app/frame_timer.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/audio.h"
#include "player/content/file_checks.h"
#include "player/content/shape_table.h"
#include "player/pictures/element.h"
#include "player/pictures/element_fades.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/show/sparks.h"
#include "player/ui/core_3d.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"

std::optional<TReturnPoint> ReturnPoint;

namespace {

constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyQ = 81;
constexpr int32_t kKeyF4 = 115;
constexpr int32_t kKeyToggleAuto = 226;  // VK_OEM_102
constexpr int32_t kKeyReactivate = 221;  // VK_OEM_6
constexpr int32_t kKeyDeactivate = 219;  // VK_OEM_4
constexpr int32_t kLeftButton = 1;
constexpr float kMaxSpeed = 32.0f;
constexpr float kMinSpeed = 0.25f;
constexpr int64_t kIdleMs = 4000;
constexpr int64_t kQuickSwitchMs = 1000;
constexpr float kFadeInStep = 0.1f;
constexpr float kFadeOutStep = -0.05f;

// On-screen item ids.
enum ItemId : int32_t {
  kNextSetItem = 100,
  kPreviousSetItem = 101,
  kExitItem = 300,
  kInfoItem = 325,
  kAutoOnItem = 350,
  kAutoOffItem = 351,
  kDetailsItem = 355,
  kViewBarItem = 400,
  kMusicPlayingItem = 450,
  kMusicPausedItem = 451,
  kPauseItem = 500,
  kRunItem = 501,
  kFasterItem = 600,
  kSlowerItem = 601,
  kShapesLabelItem = 700,
  kSetsLabelItem = 701,
  kHighlightItem = 702,
};

// Keys that force shapes 1 to 19, in the order they are tested.
constexpr int32_t kShapeKeys[19] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
                                    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O'};

struct LoopState {
  float speed = 1.0f;
  int32_t paused = 0;
  int32_t running = 1;
  int32_t result = 0;
  int32_t lastMouseX = 0;
  int32_t lastMouseY = 0;
  int32_t lastMouseZ = 0;
  int64_t lastActivity = 0;
  std::shared_ptr<TImageSet> lastSet;
  int64_t lastSetLoads = 0;  // SetLoads at the previous frame
  int32_t lastShape = 0;
  int32_t dragShape = 0;
  // A picture to activate again once its set has it, at this level and with
  // this time left before the camera.
  std::shared_ptr<TElement> reactivate;
  int32_t reactivateLevel = 0;
  float reactivateTime = 0.0f;
  std::shared_ptr<TOSDITem> bar;
  // The current set's icon on the sets wheel, which the highlight marks while
  // it is on the rim.
  std::shared_ptr<TOSDITem> selectedIcon;
  // The picture whose details button was clicked, with its level and time left
  // then: the box shows it, and the show gives it back, even when the picture
  // goes back to the shape in the loop's last frame.
  std::shared_ptr<TElement> detailsClicked;
  int32_t detailsLevel = 0;
  float detailsTime = 0.0f;
};

void ShowItem(int32_t id) {
  const auto item = GetOSDItem(id);
  if (item && item->sprite) ShowEntity(item->sprite);
}

void HideItem(int32_t id) {
  const auto item = GetOSDItem(id);
  if (item && item->sprite) HideEntity(item->sprite);
}

void ColourItem(const std::shared_ptr<TOSDITem>& item, float red, float green, float blue) {
  MutexLock lock(GraphicsMutex);
  if (item && item->sprite) EntityColor(item->sprite, red, green, blue);
}

// The set's pictures as they are now (the workers append under SetPoolMutex).
std::vector<std::shared_ptr<TElement>> PicturesOf(const std::shared_ptr<TImageSet>& set) {
  if (!set || !set->sprites) return {};
  MutexLock lock(SetPoolMutex);
  return set->sprites->ToArray();
}

void ShowAutoActivationButtons() {
  MutexLock lock(GraphicsMutex);
  const bool on = CurrentSet && CurrentSet->autoActivate != 0;
  HideItem(on ? kAutoOffItem : kAutoOnItem);
  ShowItem(on ? kAutoOnItem : kAutoOffItem);
}

void AutoActivationOff() {
  if (!CurrentSet) return;
  CurrentSet->autoActivate = 0;
  if (CurrentSet->autoActivateList) CurrentSet->autoActivateList->Clear();
  CurrentSet->autoActivateList = nullptr;
  {
    MutexLock lock(GraphicsMutex);
    HideItem(kAutoOnItem);
    ShowItem(kAutoOffItem);
  }
  CurrentSet->DeactivateAllElements();
}

void AutoActivationOn() {
  if (!CurrentSet) return;
  CurrentSet->autoActivate = 1;
  MutexLock lock(GraphicsMutex);
  HideItem(kAutoOffItem);
  ShowItem(kAutoOnItem);
}

// The highlight hangs below the selected set icon, half as large again. An
// icon is made only while it is on the rim; off it, the highlight waits
// hidden, and it is hung on the icon again as the icon comes back.
void FollowSelectedIcon(const LoopState& state) {
  MutexLock lock(GraphicsMutex);
  const auto highlight = GetOSDItem(kHighlightItem);
  if (!highlight || !highlight->sprite) return;
  const std::shared_ptr<TSprite> icon = state.selectedIcon ? state.selectedIcon->sprite : nullptr;
  if (!icon) {
    HideEntity(highlight->sprite);
    return;
  }
  if (GetParent(highlight->sprite).get() == icon.get()) return;
  EntityParent(highlight->sprite, icon, 1);
  PositionEntity(highlight->sprite, 0.0f, 0.0f, 0.0f);
  ScaleSprite(highlight->sprite, 1.5f * icon->scale_x, 1.5f * icon->scale_y);
  ShowEntity(highlight->sprite);
}

void SparkBurstAt(const std::shared_ptr<TOSDITem>& item) {
  MutexLock lock(GraphicsMutex);
  if (!item || !item->sprite) return;
  SparkBurst(EntityX(item->sprite, 1), EntityY(item->sprite, 1), EntityZ(item->sprite, 1), 25, 0.75f);
}

void SetPaused(LoopState& state, int32_t paused) {
  state.paused = paused;
  MutexLock lock(GraphicsMutex);
  HideItem(paused != 0 ? kPauseItem : kRunItem);
  ShowItem(paused != 0 ? kRunItem : kPauseItem);
}

void StopLoop(LoopState& state, const std::shared_ptr<TOSDITem>& item, float red, float green, float blue,
              int32_t result) {
  state.running = 0;
  state.result = result;
  ColourItem(item, red, green, blue);
}

void ClickSetIcon(const std::shared_ptr<TOSDITem>& item) {
  // By the set itself: a set that left the list must not shift the others.
  const auto set = SetOfIcon(item->id);
  if (!set || set == CurrentSet) return;
  set->LoadSet();
  SparkBurstAt(item);
}

void ClickShapeButton(const std::shared_ptr<TOSDITem>& item) {
  if (!CurrentSet || item->id == CurrentSet->activeShape) return;
  CurrentSet->ForceShape(item->id);
  SparkBurstAt(item);
  CurrentSet->shapesQue->Clear();
  auto entry = std::make_shared<intobject>();
  entry->value = item->id;
  CurrentSet->shapesQue->AddLast(entry);
}

void RunItemAction(LoopState& state, const std::shared_ptr<TOSDITem>& item) {
  switch (item->id) {
    case kNextSetItem:
    case kPreviousSetItem:
      if ((item->id == kNextSetItem ? NextSet() : PreviousSet()) != 0) SparkBurstAt(item);
      state.lastMouseX = MouseX();
      state.lastMouseY = MouseY();
      return;
    case kFasterItem: state.speed = FasterSpeed(state.speed); return;
    case kSlowerItem: state.speed = SlowerSpeed(state.speed); return;
    case kExitItem: StopLoop(state, item, 255, 0, 0, state.result); return;
    case kInfoItem: StopLoop(state, item, 0, 255, 0, 1); return;
    case kDetailsItem:
      if (!DetailsElement) return;  // no picture to show the details of
      state.detailsClicked = DetailsElement;
      state.detailsLevel = DetailsElement->active;
      state.detailsTime = DetailsElement->changeTime;
      StopLoop(state, item, 0, 255, 0, 2);
      return;
    case kPauseItem: SetPaused(state, 1); return;
    case kRunItem: SetPaused(state, 0); return;
    case kAutoOnItem: AutoActivationOff(); return;
    case kAutoOffItem: AutoActivationOn(); return;
    case kMusicPlayingItem: PauseMusic(); return;
    case kMusicPausedItem: ResumeMusic(); return;
    case kShapesLabelItem:
    case kSetsLabelItem:
    case kHighlightItem: return;
    default: break;
  }
  if (IsSetIcon(item->id)) {
    ClickSetIcon(item);
  } else {
    ClickShapeButton(item);
  }
}

// A click on the link caption that is drawn opens its link and ends the
// program; a link the opener refuses leaves the show as it was.
bool ClickOnCaption(int32_t x, int32_t y) {
  const auto element = CaptionElement();
  if (!element || !PointInCaption(CaptionOf(*element, GraphicsWidth()), x, y)) return false;
  Log("Opening " + element->urlAddress, 1);
  OpenURLAndExit(element->urlAddress);
  return true;
}

void HandleClick(LoopState& state, int32_t x, int32_t y) {
  DraggedWheel = nullptr;
  state.dragShape = 0;
  std::shared_ptr<TOSDITem> item;
  {
    MutexLock lock(GraphicsMutex);
    item = PickOSDItem(x, y);
  }
  if (item && item->id != kViewBarItem) {
    RunItemAction(state, item);
    return;
  }
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (ShapesWheel && ShapesWheel->PointOnCircle(fx, fy, 1.0f)) {
    DraggedWheel = ShapesWheel;
    return;
  }
  if (SetsWheel && SetsWheel->PointOnCircle(fx, fy, 1.0f)) {
    DraggedWheel = SetsWheel;
    return;
  }
  if (ClickOnCaption(x, y)) return;
  if (PickAt(x, y) == 0) {
    state.dragShape = 1;
    MouseXSpeed();
    MouseYSpeed();
  }
}

void DragWheel(const LoopState& state, int32_t x, int32_t y) {
  const int32_t width = GraphicsWidth();
  if (width <= 0) return;
  const float w = static_cast<float>(width);
  const float d = static_cast<float>(state.lastMouseX - x) / w + static_cast<float>(state.lastMouseY - y) / w;
  const float spin = x < width / 2 ? 360.0f * d : -360.0f * d;
  MutexLock lock(GraphicsMutex);
  DraggedWheel->target = nullptr;
  DraggedWheel->spin = spin;
  DraggedWheel->Turn(spin);
}

void DragShape() {
  if (!CurrentSet || !CurrentSet->anchorPivot) return;
  const bool pitch = CurrentSet->activeShape == 6 || CurrentSet->activeShape == 7;
  const int32_t xs = MouseXSpeed();
  const int32_t ys = MouseYSpeed();
  MutexLock lock(GraphicsMutex);
  if (pitch) {
    TurnEntity(CurrentSet->anchorPivot, -0.5f * static_cast<float>(ys), 0.0f, 0.0f);
  } else {
    TurnEntity(CurrentSet->anchorPivot, 0.0f, 0.5f * static_cast<float>(xs), 0.0f);
  }
}

void SpinWheelByMouseWheel(const LoopState& state, int32_t x, int32_t y, int32_t z) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  MutexLock lock(GraphicsMutex);
  if (ShapesWheel && ShapesWheel->PointOnCircle(fx, fy, 1.0f)) {
    ShapesWheel->target = nullptr;
    ShapesWheel->spin = static_cast<float>(z - state.lastMouseZ);
    ShapesWheel->Turn(ShapesWheel->spin);
  } else if (SetsWheel && SetsWheel->PointOnCircle(fx, fy, 1.0f)) {
    SetsWheel->target = nullptr;
    SetsWheel->spin = static_cast<float>(state.lastMouseZ - z);
    SetsWheel->Turn(SetsWheel->spin);
  }
}

void HandleMouse(LoopState& state, int32_t x, int32_t y, int32_t z) {
  if (MouseHit(kLeftButton) != 0) {
    HandleClick(state, x, y);
  } else if (MouseDown(kLeftButton) != 0) {
    if (DraggedWheel) {
      DragWheel(state, x, y);
    } else if (state.dragShape != 0) {
      DragShape();
    }
  } else if (z != state.lastMouseZ) {
    SpinWheelByMouseWheel(state, x, y, z);
  }
}

void SlideWheels(const LoopState& state, int32_t x, int32_t y) {
  if (x == state.lastMouseX && y == state.lastMouseY) return;
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  MutexLock lock(GraphicsMutex);
  for (const auto& wheel : {ShapesWheel, SetsWheel}) {
    if (!wheel) continue;
    if (wheel->PointOnCircle(fx, fy, 1.75f)) {
      wheel->SlideIn();
    } else {
      wheel->SlideOut();
    }
  }
}

// A set other than the one of the previous frame, or the same one loaded again.
bool SetChanged(const LoopState& state) {
  return state.lastSet != CurrentSet || state.lastSetLoads != SetLoads;
}

void FollowSetChange(LoopState& state) {
  if (!SetChanged(state)) return;
  // A paused show never hands over by itself, so this set is one the viewer
  // asked for: it starts the show again. Paused, it would stay without its
  // background, which fades in only while the show runs.
  if (state.paused != 0 && state.lastSet) SetPaused(state, 0);
  state.selectedIcon = IconOfSet(CurrentSet);
  if (SetsWheel) SetsWheel->target = state.selectedIcon;
  ShowAutoActivationButtons();
}

void FollowShapeChange(LoopState& state) {
  if (!CurrentSet) return;
  const int32_t shape = CurrentSet->activeShape;
  if (shape != 0 && shape != kParkingShape && (shape != state.lastShape || SetChanged(state))) {
    if (ShapesWheel) ShapesWheel->target = ShapesWheel->ItemWithId(shape);
  }
  state.lastShape = shape;
}

void UpdateShapeButtons() {
  const int32_t activeShape = CurrentSet ? CurrentSet->activeShape : 0;
  MutexLock lock(GraphicsMutex);
  for (int32_t i = 0; i < kShapeCount; ++i) {
    if (AllowedShapes[static_cast<size_t>(i)] != 1) continue;
    const auto item = GetOSDItem(i);
    if (!item || !item->sprite) continue;
    const bool current = i == activeShape;
    EntityColor(item->sprite, 255.0f, 255.0f, current ? 0.0f : 255.0f);
    const float scale = current ? 0.075f : 0.045f;
    ScaleSprite(item->sprite, scale, scale);
    item->ResetHitBox();
  }
}

// The bar spans the share of view time left and turns from blue to red.
void UpdateViewTimeBar(const LoopState& state) {
  if (!state.bar || !state.bar->sprite || !CurrentSet || CurrentSet->viewDuration == 0) return;
  const float f = static_cast<float>(CurrentSet->timeLeft) / static_cast<float>(CurrentSet->viewDuration);
  MutexLock lock(GraphicsMutex);
  ScaleSprite(state.bar->sprite, f, 0.075f);
  EntityColor(state.bar->sprite, 255.0f * (1.0f - f), 100.0f * f, 255.0f * f);
}

bool SamePicture(const TElement& a, const TElement& b) {
  return a.picturePath == b.picturePath && a.name == b.name && a.detailText == b.detailText;
}

// Activates the remembered picture again once its set has loaded it. Only
// pictures the set's update has taken in count: one that joined since gets its
// fly-in time there, which would send it back to the shape at once.
void Reactivate(LoopState& state) {
  if (!state.reactivate || !CurrentSet) return;
  const auto pictures = PicturesOf(CurrentSet);
  const size_t counted = std::min(pictures.size(), static_cast<size_t>(std::max(CurrentSet->lastSpriteCount, 0)));
  for (size_t i = 0; i < counted; ++i) {
    const auto& element = pictures[i];
    if (!element || !SamePicture(*element, *state.reactivate)) continue;
    for (int32_t level = state.reactivateLevel; level > 0; --level) element->MakeActive(MainCamera, nullptr, 0);
    // Its time before the camera goes on; a picture whose time was up when the
    // viewer left gets a clicked picture's time.
    if (state.reactivateLevel > 0) {
      element->changeTime = state.reactivateTime > 0.0f ? state.reactivateTime : static_cast<float>(activeTimeout);
    }
    state.reactivate = nullptr;
    return;
  }
}

// Back from a box: the sets' auto-activation, the pause, the speed and the
// active picture the viewer had.
void Resume(LoopState& state) {
  if (!ReturnPoint) return;
  GiveSetChoices(ReturnPoint->choices);
  state.speed = ReturnPoint->speed;
  SetPaused(state, ReturnPoint->paused);
  // The set's background fades in only while the show runs; the paused show
  // had it, so it is back at once.
  if (ReturnPoint->paused != 0) CompleteFadesIn();
  if (DetailsElement && ReturnPoint->pictureLevel > 0) {
    state.reactivate = DetailsElement;
    state.reactivateLevel = ReturnPoint->pictureLevel;
    state.reactivateTime = ReturnPoint->pictureTime;
  }
  ReturnPoint.reset();
}

// Leaving for a box: what the next play cycle is to give back.
void KeepReturnPoint(const LoopState& state) {
  ReturnPoint.reset();
  if (state.result != 1 && state.result != 2) return;
  TReturnPoint point;
  if (CurrentSet) point.set = TakeSetProgress(*CurrentSet);
  point.choices = TakeSetChoices();
  if (state.result == 2) {
    point.pictureLevel = state.detailsLevel;
    point.pictureTime = state.detailsTime;
  } else if (DetailsElement) {
    point.pictureLevel = DetailsElement->active;
    point.pictureTime = DetailsElement->changeTime;
  }
  point.paused = state.paused;
  point.speed = state.speed;
  ReturnPoint = point;
}

// The details button stands for the first active picture, and shows only when
// that picture has details.
void UpdateDetailsButton() {
  for (const auto& element : PicturesOf(CurrentSet)) {
    DetailsElement = nullptr;
    MutexLock lock(GraphicsMutex);
    if (!element || element->active <= 0) {
      HideItem(kDetailsItem);
      continue;
    }
    DetailsElement = element;
    if (element->detailText.empty()) {
      HideItem(kDetailsItem);
    } else {
      ShowItem(kDetailsItem);
    }
    return;
  }
}

void UpdateSpeakerItems() {
  MutexLock lock(GraphicsMutex);
  if (IsMusicPlaying() != 0) {
    ShowItem(kMusicPlayingItem);
  } else {
    HideItem(kMusicPlayingItem);
  }
  if (IsMusicPaused() != 0) {
    ShowItem(kMusicPausedItem);
  } else {
    HideItem(kMusicPausedItem);
  }
}

void StartLoop(LoopState& state) {
  Log("Starting run...", 3);
  {
    MutexLock lock(GraphicsMutex);
    state.bar = GetOSDItem(kViewBarItem);
    LoadOverlayFonts();
    state.lastMouseX = MouseX();
    state.lastMouseY = MouseY();
    state.lastMouseZ = MouseZ();
    state.lastActivity = MilliSecs();
    // No set yet: the first frame takes the current set in hand as after a set
    // change, so it is remembered for the next play cycle and its icon selected.
    state.lastSet = nullptr;
    if (SetsWheel) state.selectedIcon = SetsWheel->target;
    ShowAutoActivationButtons();
    UpdateFrameDelta();
  }
  TitleAlpha = 10.0f;
  Resume(state);
}

void RunFrame(LoopState& state) {
  Reactivate(state);
  if (KeyHit(kKeySpace) != 0) SetPaused(state, state.paused != 0 ? 0 : 1);
  state.running = HandleKeys() == 0 ? 1 : 0;
  UpdateSpeakerItems();
  const int32_t x = MouseX();
  const int32_t y = MouseY();
  const int32_t z = MouseZ();
  HandleMouse(state, x, y, z);
  SlideWheels(state, x, y);
  FollowSetChange(state);
  FollowShapeChange(state);
  {
    MutexLock lock(GraphicsMutex);
    if (ShapesWheel) ShapesWheel->Update(FrameDelta);
    if (SetsWheel) SetsWheel->Update(FrameDelta);
  }
  FollowSelectedIcon(state);
  UpdateShapeButtons();
  UpdateViewTimeBar(state);
  const bool moved = x != state.lastMouseX || y != state.lastMouseY || z != state.lastMouseZ;
  if (moved || MouseDown(kLeftButton) != 0) {
    SetOSDFade(kFadeInStep, -1.0f);
    state.lastActivity = MilliSecs();
  }
  state.lastMouseX = x;
  state.lastMouseY = y;
  state.lastMouseZ = z;
  int32_t allowSwitch = 1;
  // Paused, an expired set waits to hand over: its items stay where activity
  // brings them, so the viewer sees what resumes the show.
  const bool expired = state.paused == 0 && CurrentSet && CurrentSet->expired != 0;
  if (expired || state.lastActivity < MilliSecs() - kIdleMs) {
    if (SetOSDFade(kFadeOutStep, -1.0f) != 0.0f) allowSwitch = 0;
  }
  state.lastSet = CurrentSet;
  state.lastSetLoads = SetLoads;
  UpdateAll(allowSwitch, 1, state.paused != 0 ? 0.0f : state.speed);
  UpdateDetailsButton();
  MutexLock lock(GraphicsMutex);
  RenderWorld();
  DrawOverlay(state.speed, state.paused, MouseX(), MouseY());
  Flip(0);
}

}  // namespace

TEvent* KeyEventHook(int32_t, TEvent* data) {
  if (data == nullptr || data->id != EVENT_KEYDOWN) return data;
  const bool ctrlQ = (data->mods & MODIFIER_CONTROL) != 0 && data->data == kKeyQ;
  const bool altF4 = (data->mods & MODIFIER_OPTION) != 0 && data->data == kKeyF4;
  if (ctrlQ || altF4) ExitNow(0);
  return data;
}

void InstallKeyEventHook() {
  AddHook(EmitEventHook, KeyEventHook);
  StartKeepingEscape();
}

void RemoveKeyEventHook() {
  StopKeepingEscape();
  RemoveHook(EmitEventHook, KeyEventHook);
}

float FasterSpeed(float speed) {
  if (speed > 0.0f) return speed * 2.0f > kMaxSpeed ? kMaxSpeed : speed * 2.0f;
  const float next = speed / 2.0f;
  return next > -kMinSpeed ? kMinSpeed : next;
}

float SlowerSpeed(float speed) {
  if (speed > 0.0f) {
    const float next = speed / 2.0f;
    return next < kMinSpeed ? -kMinSpeed : next;
  }
  return speed * 2.0f < -kMaxSpeed ? -kMaxSpeed : speed * 2.0f;
}

int32_t RunLoop() {
  LoopState state;
  StartLoop(state);
  while (state.running != 0) RunFrame(state);
  if (state.result == 2) DetailsElement = state.detailsClicked;
  KeepReturnPoint(state);
  Log("Ended run...", 3);
  return state.result;
}

int32_t HandleKeys() {
  // Also an Escape hit while a set loaded, which the load's flush kept.
  if (TakeEscape() || AppTerminateRequested()) return 1;
  const bool several = SetList.Count() > 1;
  if (KeyHit(kKeyRight) != 0 && several) NextSet();
  if (KeyHit(kKeyLeft) != 0 && several) PreviousSet();
  for (int32_t i = 0; i < 19; ++i) {
    if (KeyHit(kShapeKeys[i]) == 0) continue;
    if (CurrentSet) CurrentSet->ForceShape(i + 1);
    return 0;
  }
  if (KeyHit(kKeyToggleAuto) != 0) {
    if (CurrentSet && CurrentSet->autoActivate != 0) {
      AutoActivationOff();
    } else {
      AutoActivationOn();
    }
    return 0;
  }
  if (KeyHit(kKeyReactivate) != 0) {
    const auto active = CurrentSet ? CurrentSet->GetActiveElement() : nullptr;
    if (active) active->MakeActive(MainCamera, nullptr, 0);
    return 0;
  }
  if (KeyHit(kKeyDeactivate) != 0 && CurrentSet) CurrentSet->DeactivateAllElements();
  return 0;
}

int32_t NextSet() {
  const int64_t start = MilliSecs();
  const float mean = SetOSDFade(0.0f, 0.0f);
  if (CurrentSet) CurrentSet->SwitchToNextSet();
  if (MilliSecs() >= start + kQuickSwitchMs) return 0;
  SetOSDFade(kFadeInStep, mean);
  return 1;
}

int32_t PreviousSet() {
  std::shared_ptr<TImageSet> previous = SetList.Last();
  for (const auto& set : SetList.ToArray()) {
    if (set != CurrentSet) {
      previous = set;
      continue;
    }
    if (!previous) return 0;
    int32_t result = 1;
    if (previous->imagesLoaded == 0) {
      SetOSDFade(0.0f, 0.0f);
      result = 0;
    }
    previous->LoadSet();
    return result;
  }
  return 0;
}

float SetOSDFade(float fadeStep, float alpha) {
  if (KIOSK_BUILD) fadeStep = kFadeInStep;
  MutexLock lock(GraphicsMutex);
  float sum = 0.0f;
  int32_t count = 0;
  for (const auto& item : OSDList) {
    if (!item) continue;
    sum += item->alpha;
    ++count;
    if (alpha > -1.0f) item->alpha = alpha;
    if (fadeStep > -1.0f) item->alphaChange = fadeStep;
    item->Update(0.0001f);
  }
  for (const auto& wheel : {ShapesWheel, SetsWheel}) {
    if (!wheel) continue;
    if (alpha > -1.0f) wheel->alpha = alpha;
    if (fadeStep > -1.0f) wheel->alphaChange = fadeStep;
  }
  // No items: nothing is visible, so nothing holds back a set switch.
  if (KIOSK_BUILD || count == 0) return 0.0f;
  return sum / static_cast<float>(count);
}
