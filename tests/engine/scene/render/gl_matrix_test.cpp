/*
 * Tests the process-wide matrix-stack layer that mirrors fixed-function GL. There is one stack
 * each for model-view, projection and texture, and the current mode selects which stack load,
 * multiply, translate, push and pop act on. A fresh layer holds identity matrices with model-view
 * current. mxGLFreeAll returns the layer to that fresh state, so the fixture calls it around every
 * test.
 */
#include "engine/scene/render/gl_matrix.h"

#include <gtest/gtest.h>

namespace gx {
namespace {

// Compares all 16 entries exactly; the tests only compose values that are exact in float.
bool isIdentity(const mxMat4& m) {
    mxMat4 id;
    mxMat4Identity(&id);
    for (int i = 0; i < 16; ++i)
        if (m.mat[i] != id.mat[i]) return false;
    return true;
}

mxMat4 get(unsigned int mode) {
    mxMat4 m;
    mxGLGetMatrix(mode, &m);
    return m;
}

// The layer is process-wide; each test starts from and leaves an uninitialised layer.
class GLMatrix : public ::testing::Test {
protected:
    void SetUp() override { mxGLFreeAll(); }
    void TearDown() override { mxGLFreeAll(); }
};

TEST_F(GLMatrix, FreshLayerHoldsIdentitiesWithModelViewCurrent) {
    EXPECT_TRUE(isIdentity(get(MX_GL_PROJECTION)));
    EXPECT_TRUE(isIdentity(get(MX_GL_TEXTURE)));
    mxGLMatrixMode(0x1703);  // not a mode: model-view stays current
    mxGLTranslatef(1, 2, 3);
    // Entries 12 and 13 hold the x and y translation.
    EXPECT_EQ(get(MX_GL_MODELVIEW).mat[12], 1.0f);
    EXPECT_TRUE(isIdentity(get(MX_GL_PROJECTION)));

    mxMat4 untouched;
    mxMat4Translation(&untouched, 7, 7, 7);
    // An unknown mode leaves the output untouched, so the prefilled translation of 7 survives.
    mxGLGetMatrix(0x1703, &untouched);
    EXPECT_EQ(untouched.mat[12], 7.0f);
}

TEST_F(GLMatrix, PushMultiplyPopRestoresTheParentMatrix) {
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    mxGLTranslatef(10, 20, 0);

    mxGLPushMatrix();
    mxMat4 scale;
    mxMat4Identity(&scale);
    scale.mat[0] = 2;
    scale.mat[5] = 3;
    mxGLMultMatrix(&scale);
    mxGLTranslatef(1, 1, 0);  // in the scaled frame: moves by (2, 3)
    mxMat4 child = get(MX_GL_MODELVIEW);
    EXPECT_EQ(child.mat[0], 2.0f);
    EXPECT_EQ(child.mat[5], 3.0f);
    // 10 + 1 * 2 = 12 and 20 + 1 * 3 = 23: each new transform is multiplied on the right, inside
    // the scaled frame.
    EXPECT_EQ(child.mat[12], 12.0f);
    EXPECT_EQ(child.mat[13], 23.0f);
    mxGLPopMatrix();

    mxMat4 parent = get(MX_GL_MODELVIEW);
    EXPECT_EQ(parent.mat[0], 1.0f);
    EXPECT_EQ(parent.mat[12], 10.0f);
    EXPECT_EQ(parent.mat[13], 20.0f);
}

TEST_F(GLMatrix, ModesKeepSeparateStacks) {
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxMat4 ortho;
    // Maps x 0..100 and y 0..50 to -1..1, so mat[0] = 2 / 100 = 0.02 and mat[12] = -(100 + 0) /
    // (100 - 0) = -1.
    mxMat4OrthographicProjection(&ortho, 0, 100, 0, 50, -1, 1);
    mxGLLoadIdentity();
    mxGLMultMatrix(&ortho);
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLTranslatef(5, 0, 0);

    EXPECT_FLOAT_EQ(get(MX_GL_PROJECTION).mat[0], 0.02f);
    EXPECT_EQ(get(MX_GL_PROJECTION).mat[12], -1.0f);
    EXPECT_EQ(get(MX_GL_MODELVIEW).mat[12], 5.0f);
    EXPECT_EQ(get(MX_GL_MODELVIEW).mat[0], 1.0f);
}

TEST_F(GLMatrix, DeepNestingGrowsTheStackAndUnwindsExactly) {
    mxGLMatrixMode(MX_GL_MODELVIEW);
    // Each level copies its parent and adds 1, so the top holds x = 200, far deeper than a small
    // fixed stack.
    for (int i = 0; i < 200; ++i) {
        mxGLPushMatrix();
        mxGLTranslatef(1, 0, 0);
    }
    EXPECT_EQ(get(MX_GL_MODELVIEW).mat[12], 200.0f);
    for (int i = 0; i < 200; ++i) mxGLPopMatrix();
    // Exactly 200 pops return to the untouched base.
    EXPECT_TRUE(isIdentity(get(MX_GL_MODELVIEW)));
}

TEST_F(GLMatrix, UnbalancedPopKeepsTheBaseMatrix) {
    mxGLPopMatrix();  // before initialisation
    mxGLTranslatef(4, 0, 0);
    mxGLPopMatrix();  // would empty the stack
    mxGLPopMatrix();
    mxGLTranslatef(1, 0, 0);
    // 4 + 1: the extra pops leave the translated base matrix in place instead of emptying the
    // stack.
    EXPECT_EQ(get(MX_GL_MODELVIEW).mat[12], 5.0f);
}

TEST_F(GLMatrix, FreeAllStartsAfresh) {
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLTranslatef(9, 9, 9);
    mxGLPushMatrix();
    mxGLFreeAll();
    mxGLFreeAll();  // twice is harmless
    EXPECT_TRUE(isIdentity(get(MX_GL_PROJECTION)));
    mxGLTranslatef(1, 0, 0);  // model-view is current again
    EXPECT_EQ(get(MX_GL_MODELVIEW).mat[12], 1.0f);
    EXPECT_TRUE(isIdentity(get(MX_GL_PROJECTION)));
    mxGLFreeAll();
}

}  // namespace
}  // namespace gx
