// Grid hooks: render a node into a texture, then hand the texture to the effect.
#include "engine/scene/grid_base.h"

#include <GLES2/gl2.h>

#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/grabber.h"
#include "engine/scene/node.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

GxGridBase::GxGridBase() = default;

GxGridBase::~GxGridBase() {
    if (grabber) grabber->release();
    if (texture) texture->release();
}

bool GxGridBase::initWithTexture(GxTexture2D* value) {
    auto* newGrabber = new GxGrabber();
    if (!newGrabber->grab(value)) {
        newGrabber->release();
        return false;
    }
    value->retain();
    if (texture) texture->release();
    texture = value;
    if (grabber) grabber->release();
    grabber = newGrabber;
    return true;
}

void GxGridBase::beforeDraw() {
    if (!grabber) return;
    directorProjection = GxDirector::sharedDirector()->getProjection();
    set2DProjection();
    grabber->beforeRender(texture);
}

void GxGridBase::afterDraw(GxNode* target) {
    if (!grabber) return;
    grabber->afterRender(texture);
    GxDirector::sharedDirector()->setProjection(directorProjection);

    // The node's own transform skipped its camera while the grid was active; it applies
    // here, every frame, as it would without a grid.
    if (target) target->locateCamera();
    gxGLBindTexture2D(texture->getName());
    blit();
}

void GxGridBase::blit() {}

void GxGridBase::set2DProjection() {
    GxDirector* director = GxDirector::sharedDirector();
    const GxSize size = director->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));

    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLLoadIdentity();
    // A window without area has nothing to map; the identity avoids dividing by zero.
    if (size.width > 0.0f && size.height > 0.0f) {
        mxMat4 ortho;
        mxMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1, 1);
        mxGLMultMatrix(&ortho);
    }

    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
}

}  // namespace gx
