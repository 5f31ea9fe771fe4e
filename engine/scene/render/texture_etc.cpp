/*
 * Fails every ETC load, so the texture's name and size stay zero.
 */
#include "engine/scene/render/texture_etc.h"

namespace gx {

bool GxTextureETC::initWithFile(const char*) {
    return false;
}

}  // namespace gx
