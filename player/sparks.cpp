// Sparks.
#include "player/sparks.h"

TList<TSpark> SparkList;
std::shared_ptr<TPivot> SparkPivot;
std::shared_ptr<TSprite> SparkTemplate;

// Every spark operation here returns without acting, so SparkList stays empty, and SparkPivot and
// SparkTemplate stay null.
void TSpark::init(float, float, float, const std::shared_ptr<TSprite>&, float, float) {}
void TSpark::Update(float) {}
void TSpark::Free() {}
void InitSparks(const std::string&) {}
void EndSparks() {}
void FreeAllSparks() {}
void UpdateSparks(float) {}
void SparkBurst(float, float, float, int32_t, float) {}
void SparksAtMouse(int32_t, int32_t) {}
void CreateSpark(float, float, float, const std::shared_ptr<TSprite>&, float, float) {}
