// Framebuffer switch for rendering a node into a texture.
#include "engine/scene/grabber.h"

#include "engine/base/log.h"
#include "engine/scene/render/texture2d.h"

namespace gx {

GxGrabber::GxGrabber() {
    // One framebuffer object serves every texture this grabber is used with.
    glGenFramebuffers(1, &fbo);
}

GxGrabber::~GxGrabber() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
}

bool GxGrabber::grab(GxTexture2D* texture) {
    if (!texture) {
        GxLog("GxGrabber: no texture to grab into");
        return false;
    }
    GLint previous = 0;
    // grab attaches the texture, checks that the framebuffer is complete and then rebinds the
    // caller's framebuffer. The texture stays attached for beforeRender.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        GxLog("GxGrabber: cannot render into the texture (framebuffer status 0x%x)", status);
        return false;
    }
    return true;
}

void GxGrabber::beforeRender(GxTexture2D*) {
    // The previous binding and clear colour are kept in members, so every beforeRender needs a
    // matching afterRender before the next one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Clears the texture attached by grab to transparent black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GxGrabber::afterRender(GxTexture2D*) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
    glClearColor(oldClearColor[0], oldClearColor[1], oldClearColor[2], oldClearColor[3]);
}

}  // namespace gx
