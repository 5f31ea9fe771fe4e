#include "engine/scene/render/image.h"

namespace gx {

bool GxImage::initWithStringShadowStroke(const char*, int, int, int, const char*, float, float, float, float,
                                         bool, float, float, float, float, bool, float, float, float, float) {
    return false;
}

}  // namespace gx
