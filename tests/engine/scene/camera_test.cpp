/*
 * Tests how the camera's lookup matrix combines with the model-view stack from gl_matrix. Each
 * test starts with the model-view holding a (1, 2, 3) translation and a fresh camera. locate()
 * multiplies the camera's lookup matrix onto the current model-view, rebuilding that matrix first
 * only while the dirty flag set by moving the eye is up. restore() puts the default eye back with
 * an identity lookup matrix. TearDown releases the camera and frees every matrix stack, so no
 * matrix state carries into the next test.
 */
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "engine/scene/render/gl_matrix.h"

namespace gx {
namespace {

mxMat4 translation(float x, float y, float z) {
    mxMat4 m;
    // mxMat4Translation fills m and hands back a pointer to it; the dereference copies the result
    // out before m goes out of scope.
    return *mxMat4Translation(&m, x, y, z);
}

void expectMatrixNear(const mxMat4& actual, const mxMat4& expected) {
    // Each of the 16 elements is checked on its own with a 1e-5 tolerance, and the failing index
    // is printed.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.mat[i], expected.mat[i], 1e-5f) << "element " << i;
}

mxMat4 modelView() {
    mxMat4 m;
    mxGLGetMatrix(MX_GL_MODELVIEW, &m);
    return m;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();
        mxGLTranslatef(1.0f, 2.0f, 3.0f);
    }
    void TearDown() override {
        camera->release();
        mxGLFreeAll();
    }
    GxCamera* camera = new GxCamera();
};

TEST_F(CameraTest, RestoredCameraLeavesTheMatrixAlone) {
    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, FLT_EPSILON);
    EXPECT_EQ(GxCamera::getZEye(), FLT_EPSILON);
    EXPECT_FALSE(camera->isDirty());
    // With the default eye and a clean camera, locate multiplies nothing in, so the model-view
    // stays the (1, 2, 3) translation.
    camera->locate();
    expectMatrixNear(modelView(), translation(1.0f, 2.0f, 3.0f));
}

TEST_F(CameraTest, MovedEyeRebuildsTheLookAtOnceAndRestoreUndoesIt) {
    camera->setEyeXYZ(0.0f, 0.0f, 10.0f);
    EXPECT_TRUE(camera->isDirty());
    camera->locate();
    EXPECT_FALSE(camera->isDirty());
    // Looking down -z from z = 10 moves the world 10 units away.
    expectMatrixNear(camera->getLookupMatrix(), translation(0.0f, 0.0f, -10.0f));
    expectMatrixNear(modelView(), translation(1.0f, 2.0f, -7.0f));

    // The flag is now down, so the cached (0, 0, -10) is multiplied in once more without a
    // rebuild: z goes from -7 to -17.
    camera->locate();  // the cached matrix again
    expectMatrixNear(modelView(), translation(1.0f, 2.0f, -17.0f));

    camera->restore();
    EXPECT_FALSE(camera->isDirty());
    mxMat4 identity;
    expectMatrixNear(camera->getLookupMatrix(), *mxMat4Identity(&identity));
    float x, y, z;
    camera->getCenterXYZ(&x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
}

}  // namespace
}  // namespace gx
