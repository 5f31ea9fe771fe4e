// Loader for ETC (".pkm") textures. This platform cannot load them: every file fails, and
// the class only holds the GL name and size it would have described.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/object.h"

namespace gx {

class GxTextureETC : public GxObject {
public:
    GxTextureETC() = default;

    // Always false.
    bool initWithFile(const char* path);

    GLuint getName() const { return name_; }
    unsigned int getWidth() const { return width_; }
    unsigned int getHeight() const { return height_; }

private:
    GLuint name_ = 0;
    unsigned int width_ = 0;
    unsigned int height_ = 0;
};

}  // namespace gx
