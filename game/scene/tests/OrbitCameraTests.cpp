#include "game/scene/OrbitCamera.h"
#include "game/scene/SceneGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kEps = 1e-4f;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, kEps);
    EXPECT_NEAR(v.y, y, kEps);
    EXPECT_NEAR(v.z, z, kEps);
}

// The view matrix must always be the look-at matrix of the stored vectors, so the device sees where the
// camera says it is.
void ExpectViewMatchesVectors(const COrbitCamera& c)
{
    D3DXMATRIX expected;
    D3DXMatrixLookAtLH(&expected, &c.m_vEye, &c.m_vLookAt, &c.m_vUp);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(c.m_matView.m[r][k], expected.m[r][k], kEps) << r << "," << k;
}

class OrbitCameraTest : public ::testing::Test
{
protected:
    static constexpr float R = 150.0f;
    void SetUp() override
    {
        m_saved = g_fBoardRadius;
        g_fBoardRadius = R;
    }
    void TearDown() override { g_fBoardRadius = m_saved; }
    float m_saved = 0;
};
} // namespace

// Built before main with no board loaded: the eye sits on the look-at point. The tests that move
// g_camera put it back.
TEST(OrbitCameraGlobal, StaticCameraStartsOnLookAtPoint)
{
    ExpectVec(g_camera.m_vEye, 0, 0, -1);
    ExpectVec(g_camera.m_vLookAt, 0, 0, -1);
    EXPECT_EQ(g_camera.m_fDistance, 1.0f);
    EXPECT_EQ(g_camera.m_fEyeOffsetZ, -0.0f);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE(std::isnan(g_camera.m_matView.m[r][k]));
}

TEST_F(OrbitCameraTest, ResetLooksAlongZFromInFrontOfTheBoard)
{
    COrbitCamera c;
    c.m_fYaw = 1, c.m_fPitch = 2, c.m_fRoll = 3;
    c.Reset(1.58f);
    EXPECT_EQ(c.m_fYaw, 0.0f);
    EXPECT_EQ(c.m_fPitch, 0.0f);
    EXPECT_EQ(c.m_fRoll, 0.0f);
    EXPECT_FLOAT_EQ(c.m_fEyeOffsetZ, -R * 1.58f);
    ExpectVec(c.m_vEye, 0, 0, -1 - R * 1.58f);
    ExpectVec(c.m_vLookAt, 0, 0, -1);
    ExpectVec(c.m_vUp, 0, 1, 0);
    ExpectViewMatchesVectors(c);
    // The look-at point is straight ahead: in view space it lies on +z at the eye distance.
    D3DXVECTOR3 v;
    D3DXVec3TransformCoord(&v, &c.m_vLookAt, &c.m_matView);
    ExpectVec(v, 0, 0, R * 1.58f);
}

TEST_F(OrbitCameraTest, YawSpinsTheBoardInThePicture)
{
    COrbitCamera c;
    c.Reset(1.0f);
    const D3DXVECTOR3 eye = c.m_vEye;
    c.Rotate(0.25f, 0);
    c.Orbit();
    ExpectVec(c.m_vEye, eye.x, eye.y, eye.z);
    // Up turned about z by -pi/4 (clockwise seen from -z in a left-handed space).
    const float a = -0.25f * D3DX_PI;
    ExpectVec(c.m_vUp, -std::sin(a), std::cos(a), 0);
    ExpectViewMatchesVectors(c);
}

TEST_F(OrbitCameraTest, HalfPitchSeesTheBoardEdgeOn)
{
    COrbitCamera c;
    c.Reset(2.0f);
    c.Rotate(0, 0.5f);
    EXPECT_FALSE(c.Orbit()); // the eye is at z = -1, not below it
    ExpectVec(c.m_vEye, 0, R * 2.0f, -1);
    ExpectVec(c.m_vUp, 0, 0, 1);
    ExpectViewMatchesVectors(c);
}

TEST_F(OrbitCameraTest, OrbitReportsEyeBelowMinusOne)
{
    COrbitCamera c;
    c.Reset(1.0f);
    EXPECT_TRUE(c.Orbit());
    c.Rotate(0, 1.0f); // pitch pi: the eye goes behind the board
    EXPECT_FALSE(c.Orbit());
    ExpectVec(c.m_vEye, 0, 0, -1 + R);
}

TEST_F(OrbitCameraTest, RollTipsTheBoardSideways)
{
    COrbitCamera c;
    c.Reset(1.0f);
    c.Roll(0.5f);
    c.Orbit();
    // Offset (0, 0, -R) turned a quarter about y.
    ExpectVec(c.m_vEye, -R, 0, -1);
    ExpectVec(c.m_vUp, 0, 1, 0);
}

TEST_F(OrbitCameraTest, ZoomScalesDistanceAndStopsAtZero)
{
    struct Case
    {
        float d, distance;
    } cases[] = {{0.5f, 1.5f}, {-0.5f, 0.5f}, {-1.0f, 0.0f}, {-3.0f, 0.0f}};
    for (const Case& k : cases)
    {
        COrbitCamera c;
        c.Reset(1.0f);
        c.Zoom(k.d);
        EXPECT_FLOAT_EQ(c.m_fDistance, k.distance) << k.d;
        EXPECT_FLOAT_EQ(c.m_fEyeOffsetZ, -R * k.distance) << k.d;
    }
    COrbitCamera c;
    c.Reset(1.0f);
    c.Zoom(-1.0f);
    c.Zoom(5.0f);
    EXPECT_EQ(c.m_fDistance, 0.0f); // only scaled: zero stays zero until a reset
    c.Reset(1.0f);
    EXPECT_EQ(c.m_fDistance, 1.0f);
}

TEST_F(OrbitCameraTest, ZoomMovesTheEyeOnlyAtTheNextOrbit)
{
    COrbitCamera c;
    c.Reset(1.0f);
    c.Zoom(1.0f);
    ExpectVec(c.m_vEye, 0, 0, -1 - R);
    c.Orbit();
    ExpectVec(c.m_vEye, 0, 0, -1 - 2 * R);
}

TEST_F(OrbitCameraTest, PanMovesTheLookAtAndOrbitCirclesIt)
{
    COrbitCamera c;
    c.Reset(1.0f);
    c.Rotate(0, 0.5f);
    c.Pan();
    // The eye stays, the look-at point swings to below it.
    ExpectVec(c.m_vEye, 0, 0, -1 - R);
    ExpectVec(c.m_vLookAt, 0, -R, -1 - R);
    ExpectViewMatchesVectors(c);
    // Back to pitch 0 and orbit: the eye circles the moved look-at point.
    c.Rotate(0, -0.5f);
    c.Orbit();
    ExpectVec(c.m_vLookAt, 0, -R, -1 - R);
    ExpectVec(c.m_vEye, 0, -R, -1 - 2 * R);
}

TEST_F(OrbitCameraTest, TurningBackRestoresTheExactStartPosition)
{
    // The orientation comes from the angles alone, so a turn there and back leaves no rounding drift.
    COrbitCamera a, b;
    a.Reset(1.0f);
    b.Reset(1.0f);
    a.Rotate(0.3f, 0.2f);
    a.Roll(0.1f);
    a.Orbit();
    a.Rotate(-0.3f, -0.2f);
    a.Roll(-0.1f);
    a.Orbit();
    EXPECT_EQ(a.m_vEye, b.m_vEye);
    EXPECT_EQ(a.m_vUp, b.m_vUp);
    EXPECT_EQ(a.m_matView, b.m_matView);
}
