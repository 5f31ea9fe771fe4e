// Orbit camera: where the eye of the node's camera ends up along the orbit.
#include "engine/scene/actions/orbit_camera.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/scene/camera.h"
#include "tests/engine/scene/actions/action_test_support.h"

namespace gx {
namespace {

using testing_support::ActionTest;

class OrbitCameraTest : public ActionTest {
protected:
    void expectEye(float x, float y, float z) {
        float ex, ey, ez;
        node->getCamera()->getEyeXYZ(&ex, &ey, &ez);
        const float tolerance = FLT_EPSILON * 1e-5f;
        EXPECT_NEAR(ex, x, tolerance);
        EXPECT_NEAR(ey, y, tolerance);
        EXPECT_NEAR(ez, z, tolerance);
    }
};

TEST_F(OrbitCameraTest, TheEyeMovesAlongTheSphereFromTheStartAngles) {
    // Radius 1, no turn: the default eye, so nothing visibly changes.
    GxOrbitCamera* still = GxOrbitCamera::create(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    still->startWithTarget(node);
    still->update(0.5f);
    expectEye(0.0f, 0.0f, FLT_EPSILON);
    EXPECT_TRUE(node->getCamera()->isDirty());

    // A quarter turn of the zenith puts the eye on the X axis: the node is seen edge-on.
    run(GxOrbitCamera::create(1.0f, 1.0f, 0.0f, 0.0f, 90.0f, 0.0f, 0.0f));
    tick(0.0f);
    tick(1.0f);
    expectEye(FLT_EPSILON, 0.0f, 0.0f);

    // Azimuth 90 with zenith 90 is the Y axis; the radius grows to 3 on the way.
    GxOrbitCamera* wider = GxOrbitCamera::create(1.0f, 1.0f, 2.0f, 90.0f, 0.0f, 90.0f, 0.0f);
    wider->startWithTarget(node);
    wider->update(1.0f);
    expectEye(0.0f, 3.0f * FLT_EPSILON, 0.0f);
}

TEST_F(OrbitCameraTest, NaNStartValuesContinueFromTheCurrentEye) {
    node->getCamera()->setEyeXYZ(0.0f, 2.0f * FLT_EPSILON, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GxOrbitCamera* orbit = GxOrbitCamera::create(1.0f, nan, 0.0f, nan, 0.0f, nan, 0.0f);
    orbit->startWithTarget(node);
    float radius, zenith, azimuth;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 2.0f);
    EXPECT_FLOAT_EQ(zenith, 3.1415927f / 2.0f);
    EXPECT_FLOAT_EQ(azimuth, 3.1415927f / 2.0f);
    orbit->update(0.0f);
    expectEye(0.0f, 2.0f * FLT_EPSILON, 0.0f);

    // Behind the centre on the X axis the azimuth is half a turn.
    node->getCamera()->setEyeXYZ(-FLT_EPSILON, 0.0f, 0.0f);
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(azimuth, 3.1415927f);
}

TEST_F(OrbitCameraTest, TheReversePlaysTheSameOrbitBackwards) {
    GxOrbitCamera* orbit = GxOrbitCamera::create(1.0f, 1.0f, 0.0f, 0.0f, 90.0f, 0.0f, 0.0f);
    auto* back = dynamic_cast<GxReverseTime*>(orbit->reverse());
    ASSERT_NE(back, nullptr);
    run(back);
    tick(0.0f);
    expectEye(FLT_EPSILON, 0.0f, 0.0f);
    tick(1.0f);
    expectEye(0.0f, 0.0f, FLT_EPSILON);
}

}  // namespace
}  // namespace gx
