/*
 * Checks the column-major mxMat4 helpers against hand-worked values. The helpers covered are
 * multiply, including output aliased with an input, translation, vector transforms with the
 * homogeneous divide, and inverse with pivoting and failure on singular input. The rest are
 * perspective and orthographic projection, look-at and conversion of a 2-D affine transform to a
 * GL matrix. fromRows lets each matrix be written in row order and stores it transposed into the
 * column-major array. Calls that fail must return null and leave their output untouched.
 */
#include "engine/scene/render/mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace gx {
namespace {

// Element (row r, column c) is stored at mat[r + 4c]. The i-th value is row i / 4, column i % 4,
// so i = 1 lands at mat[4].
mxMat4 fromRows(std::initializer_list<float> rowMajor) {
    mxMat4 m;
    int i = 0;
    for (float v : rowMajor) {
        m.mat[(i / 4) + 4 * (i % 4)] = v;
        ++i;
    }
    return m;
}

void expectMatNear(const mxMat4& actual, const mxMat4& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.mat[i], expected.mat[i], tolerance) << "element " << i;
}

mxMat4 identity() {
    mxMat4 m;
    return *mxMat4Identity(&m);
}

TEST(Mat4, MultiplyIsTheColumnMajorProductAndMayOverwriteAnOperand) {
    const mxMat4 a = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const mxMat4 b = fromRows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 1, 1, 1, 1});
    // Row i of a times column j of b, worked out by hand.
    const mxMat4 expected = fromRows({6, 10, 16, 18, 18, 26, 36, 46, 30, 42, 56, 74, 42, 58, 76, 102});
    // For instance, row 0 of a, (1, 2, 3, 4), times column 0 of b, (2, 0, 0, 1), gives 2 + 4 = 6.
    mxMat4 out;
    EXPECT_EQ(mxMat4Multiply(&out, &a, &b), &out);
    expectMatNear(out, expected);

    // With the output aliased to either operand, the result must still be the full product. That
    // rules out overwriting an input while it is still being read.
    mxMat4 left = a;
    mxMat4Multiply(&left, &left, &b);
    expectMatNear(left, expected);
    mxMat4 right = b;
    mxMat4Multiply(&right, &a, &right);
    expectMatNear(right, expected);
}

TEST(Mat4, TranslationAndTransformUseTheGlLayout) {
    mxMat4 t;
    mxMat4Translation(&t, 3, -4, 5);
    // The offset lives in mat[12..14], the last column in GL's column-major layout.
    EXPECT_EQ(t.mat[12], 3.0f);
    EXPECT_EQ(t.mat[13], -4.0f);
    EXPECT_EQ(t.mat[14], 5.0f);
    EXPECT_EQ(t.mat[15], 1.0f);

    mxVec4 v, out;
    mxVec4Fill(&v, 1, 2, 3, 1);
    mxVec4Transform(&out, &v, &t);
    // (1, 2, 3) moved by (3, -4, 5) gives (4, -2, 8), with w staying 1.
    EXPECT_EQ(out.x, 4.0f);
    EXPECT_EQ(out.y, -2.0f);
    EXPECT_EQ(out.z, 8.0f);
    EXPECT_EQ(out.w, 1.0f);

    // The homogeneous divide: w' = 2 after scaling the last row.
    mxMat4 m = t;
    m.mat[15] = 2.0f;
    mxVec3 p, q;
    mxVec3Fill(&p, 1, 2, 3);
    mxVec3TransformCoord(&q, &p, &m);
    // The transform gives x' = 4, y' = -2, z' = 8 and w' = 2, so the divide yields (2, -1, 4).
    EXPECT_FLOAT_EQ(q.x, 2.0f);
    EXPECT_FLOAT_EQ(q.y, -1.0f);
    EXPECT_FLOAT_EQ(q.z, 4.0f);
}

TEST(Mat4, VectorHelpers) {
    mxVec3 a, b, out;
    mxVec3Fill(&a, 1, 0, 0);
    mxVec3Fill(&b, 0, 1, 0);
    mxVec3Cross(&out, &a, &b);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 1.0f);

    mxVec3Fill(&a, 3, 4, 12);
    EXPECT_FLOAT_EQ(mxVec3Length(&a), 13.0f);
    mxVec3Normalize(&out, &a);
    EXPECT_FLOAT_EQ(out.x, 3.0f / 13.0f);
    EXPECT_FLOAT_EQ(mxVec3Length(&out), 1.0f);
    mxVec3Subtract(&out, &a, &b);
    EXPECT_EQ(out.y, 3.0f);
    // Assigning a vector to itself still returns the destination.
    EXPECT_EQ(mxVec3Assign(&out, &out), &out);

    // The conversion uses the factor 0.017453 itself, so the comparison is exact rather than
    // against pi / 180.
    EXPECT_EQ(mxDegreesToRadians(180.0f), 180.0f * 0.017453f);
    EXPECT_EQ(mxSQR(-3.0f), 9.0f);
}

TEST(Mat4, InverseOfRotationTimesTranslationGivesIdentity) {
    const float c = std::cos(3.14159265f / 4), s = std::sin(3.14159265f / 4);
    const mxMat4 rotation = fromRows({c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    mxMat4 translation, m, inverse, product;
    mxMat4Translation(&translation, 10, -20, 5);
    // A rotation times a translation is invertible, and its inverse must give the identity from
    // either side.
    mxMat4Multiply(&m, &rotation, &translation);
    const mxMat4 original = m;

    ASSERT_EQ(mxMat4Inverse(&inverse, &m), &inverse);
    EXPECT_EQ(std::memcmp(&m, &original, sizeof m), 0) << "the input is never changed";
    mxMat4Multiply(&product, &inverse, &m);
    expectMatNear(product, identity());
    mxMat4Multiply(&product, &m, &inverse);
    expectMatNear(product, identity());
}

TEST(Mat4, InverseNeedsPivotingAndScalesCorrectly) {
    // A zero on the diagonal: only a pivoting elimination inverts it.
    const mxMat4 swap = fromRows({0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 4, 0, 0, 8, 0});
    // Row 0 picks y and row 1 is 2x, so the inverse swaps them and halves: the 2 at (1, 0) becomes
    // 0.5 at (0, 1). The z/w block works the same way with 4 and 8.
    const mxMat4 expected = fromRows({0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.125f, 0, 0, 0.25f, 0});
    mxMat4 inverse;
    ASSERT_NE(mxMat4Inverse(&inverse, &swap), nullptr);
    expectMatNear(inverse, expected);
}

TEST(Mat4, SingularMatrixHasNoInverseAndLeavesOutAlone) {
    const mxMat4 cases[] = {
        fromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}),  // zero row
        fromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}),  // dependent rows
        fromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
    };
    for (const mxMat4& m : cases) {
        // Filled with 7, so any write made before the singularity is detected would show.
        mxMat4 out = fromRows({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
        EXPECT_EQ(mxMat4Inverse(&out, &m), nullptr);
        for (float v : out.mat) EXPECT_EQ(v, 7.0f);
    }
}

TEST(Mat4, PerspectiveProjection) {
    mxMat4 out;
    ASSERT_EQ(mxMat4PerspectiveProjection(&out, 60, 4.0f / 3.0f, 0.1f, 1000), &out);
    // Half of the 60-degree field in radians. mat[5] is its cotangent and mat[0] that divided by
    // the aspect. mat[10] is -(far + near) / (far - near) and mat[14] is -2 far near / (far -
    // near) = -200 / 999.9.
    const float r = 30.0f * 0.017453f;
    const float cot = static_cast<float>(std::cos(double(r)) / std::sin(double(r)));
    EXPECT_FLOAT_EQ(out.mat[0], cot / (4.0f / 3.0f));
    EXPECT_FLOAT_EQ(out.mat[5], cot);
    EXPECT_FLOAT_EQ(out.mat[10], -1000.1f / 999.9f);
    EXPECT_EQ(out.mat[11], -1.0f);
    EXPECT_FLOAT_EQ(out.mat[14], -200.0f / 999.9f);
    EXPECT_EQ(out.mat[15], 0.0f);
    EXPECT_EQ(out.mat[1], 0.0f);
    EXPECT_EQ(out.mat[12], 0.0f);

    struct Degenerate {
        float fovY, aspect, zNear, zFar;
    } degenerate[] = {{60, 4.0f / 3.0f, 5, 5}, {60, 0, 0.1f, 1000}, {0, 1, 0.1f, 1000}};
    for (const auto& d : degenerate) {
        mxMat4 untouched = identity();
        EXPECT_EQ(mxMat4PerspectiveProjection(&untouched, d.fovY, d.aspect, d.zNear, d.zFar), nullptr);
        expectMatNear(untouched, identity(), 0);
    }
}

TEST(Mat4, OrthographicProjectionMapsTheBoxToClipSpace) {
    mxMat4 out;
    mxMat4OrthographicProjection(&out, 0, 480, 0, 320, -1024, 1024);
    // Corners map to -1 and +1 and the centre (240, 160) to 0 on both axes. z = 0 sits midway
    // between -1024 and 1024, so it maps to 0.
    const float corners[][4] = {{0, 0, 0, -1}, {480, 320, 0, 1}, {240, 160, 0, 0}};
    for (const auto& c : corners) {
        mxVec3 p, q;
        mxVec3Fill(&p, c[0], c[1], c[2]);
        mxVec3TransformCoord(&q, &p, &out);
        EXPECT_FLOAT_EQ(q.x, c[3]);
        EXPECT_FLOAT_EQ(q.y, c[3]);
        EXPECT_FLOAT_EQ(q.z, 0.0f);
    }
    EXPECT_FLOAT_EQ(out.mat[10], -2.0f / 2048.0f);
}

TEST(Mat4, LookAtMovesTheEyeToTheOriginLookingDownMinusZ) {
    mxVec3 eye, center, up;
    mxVec3Fill(&eye, 240, 160, 500);
    mxVec3Fill(&center, 240, 160, 0);
    mxVec3Fill(&up, 0, 2, 0);  // normalised internally
    mxMat4 view;
    mxMat4LookAt(&view, &eye, &center, &up);
    mxMat4 expected;
    // The eye looks straight down -z, so no rotation is needed and the view is just the
    // translation by minus the eye.
    mxMat4Translation(&expected, -240, -160, -500);
    expectMatNear(view, expected);

    // Looking along +x from the origin: the point ahead lands on -z.
    mxVec3Fill(&eye, 0, 0, 0);
    mxVec3Fill(&center, 10, 0, 0);
    mxMat4LookAt(&view, &eye, &center, &up);
    mxVec3 ahead, q;
    mxVec3Fill(&ahead, 5, 0, 0);
    mxVec3TransformCoord(&q, &ahead, &view);
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(q.y, 0, 1e-6);
    EXPECT_NEAR(q.z, -5, 1e-5);
}

TEST(Mat4, AffineTransformToGl) {
    mxMat4 out;
    CGAffineToGL(&GxAffineTransformIdentity, &out);
    expectMatNear(out, identity(), 0);

    const GxAffineTransform t = GxAffineTransformMake(1, 2, 3, 4, 5, 6);
    float raw[16];
    std::fill(raw, raw + 16, 9.0f);
    CGAffineToGL(&t, raw);
    // (a, b, c, d, tx, ty) fill columns 0, 1 and 3 as (a, b), (c, d) and (tx, ty). Every other
    // element is set to 0 or 1, which the 9-filled array shows.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(raw[i], expected[i]) << i;
}

}  // namespace
}  // namespace gx
