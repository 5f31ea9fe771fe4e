// Grid-effect hooks: empty until an effect implements them.
#include "engine/scene/grid_base.h"

namespace gx {

GxGridBase::GxGridBase() = default;

GxGridBase::~GxGridBase() = default;

void GxGridBase::beforeDraw() {}

void GxGridBase::afterDraw(GxNode*) {}

void GxGridBase::blit() {}

}  // namespace gx
