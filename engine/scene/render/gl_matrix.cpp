// Process-wide emulation of the GL matrix stacks.
#include "engine/scene/render/gl_matrix.h"

#include "engine/scene/render/mat4_stack.h"

namespace gx {

namespace {

mxMat4Stack modelviewStack;
mxMat4Stack projectionStack;
mxMat4Stack textureStack;
// Set only by lazyInitialize and mxGLMatrixMode; null before the first call and again after
// mxGLFreeAll.
mxMat4Stack* currentStack = nullptr;
bool stacksReady = false;

// Every public call except mxGLPopMatrix and mxGLFreeAll starts here, so the first use after start
// or after mxGLFreeAll rebuilds all three stacks with one identity matrix each and model-view
// current.
void lazyInitialize() {
    if (stacksReady) return;
    mxMat4Stack* stacks[] = {&modelviewStack, &projectionStack, &textureStack};
    for (mxMat4Stack* stack : stacks) mxMat4StackInitialize(stack);
    currentStack = &modelviewStack;
    stacksReady = true;
    mxMat4 identity;
    mxMat4Identity(&identity);
    for (mxMat4Stack* stack : stacks) mxMat4StackPush(stack, &identity);
}

// Unknown modes map to null, which both callers treat as nothing to do.
mxMat4Stack* stackForMode(unsigned int mode) {
    switch (mode) {
        case MX_GL_MODELVIEW:
            return &modelviewStack;
        case MX_GL_PROJECTION:
            return &projectionStack;
        case MX_GL_TEXTURE:
            return &textureStack;
        default:
            return nullptr;
    }
}

}  // namespace

void mxGLMatrixMode(unsigned int mode) {
    lazyInitialize();
    if (mxMat4Stack* stack = stackForMode(mode)) currentStack = stack;
}

void mxGLPushMatrix() {
    lazyInitialize();
    mxMat4StackPush(currentStack, currentStack->top);
}

void mxGLPopMatrix() {
    // An unbalanced pop must not leave a stack without a top for the next draw.
    if (!stacksReady || currentStack->itemCount <= 1) return;
    mxMat4StackPop(currentStack);
}

void mxGLLoadIdentity() {
    lazyInitialize();
    mxMat4Identity(currentStack->top);
}

void mxGLMultMatrix(const mxMat4* m) {
    lazyInitialize();
    // The product is written back over the top, with m on the right.
    mxMat4Multiply(currentStack->top, currentStack->top, m);
}

void mxGLTranslatef(float x, float y, float z) {
    lazyInitialize();
    mxMat4 translation;
    mxMat4Translation(&translation, x, y, z);
    mxMat4Multiply(currentStack->top, currentStack->top, &translation);
}

void mxGLGetMatrix(unsigned int mode, mxMat4* out) {
    lazyInitialize();
    if (mxMat4Stack* stack = stackForMode(mode)) mxMat4Assign(out, stack->top);
}

void mxGLFreeAll() {
    // Releasing alone does not rebuild anything; clearing stacksReady makes the next
    // lazyInitialize start afresh.
    mxMat4StackRelease(&modelviewStack);
    mxMat4StackRelease(&projectionStack);
    mxMat4StackRelease(&textureStack);
    stacksReady = false;
    currentStack = nullptr;
}

}  // namespace gx
