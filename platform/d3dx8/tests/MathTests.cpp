/*
 * Checks the D3DX math and error-string routines against values worked by hand: matrix products,
 * rotations, view and projection matrices, vector transforms and helpers, inversion, viewport
 * projection and error names. Each test builds matrices through the library calls and then
 * compares either the matrices or points pushed through them with expected numbers. Points go
 * through the Apply helper, which uses TransformCoord and so includes the divide by w. Comparisons
 * use a per-component tolerance instead of exact equality, and the tests share no state.
 */
#include "platform/d3dx8/d3dx8core.h"
#include "platform/d3dx8/d3dx8math.h"
#include "platform/d3dx8/dxerr8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Absolute tolerance for float comparisons; tests that chain several transforms pass a looser one.
constexpr float kEps = 1e-5f;

// Checks each component on its own, so a failure names the axis that is off.
void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float eps = kEps)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Compares all sixteen entries; the streamed row and column locate a mismatch in the failure
// message.
void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = kEps)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "row " << r << " col " << c;
}

// Maps v as a point (w = 1) through m and divides by the resulting w, so projection matrices give
// normalized device coordinates directly.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 v)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}
} // namespace

// Under the row-vector convention v * (A * B) applies A first. With t a move by (1,2,3) and s a
// scale by 2, ts takes the origin to (1,2,3) and then (2,4,6), while st takes (1,1,1) to (2,2,2)
// and then (3,4,5).
TEST(D3DXMath, ProductAppliesLeftMatrixFirst)
{
    D3DXMATRIX t, s, ts, st;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixMultiply(&ts, &t, &s);
    D3DXMatrixMultiply(&st, &s, &t);
    ExpectVec(Apply(ts, {0, 0, 0}), 2, 4, 6); // moved, then scaled
    ExpectVec(Apply(st, {1, 1, 1}), 3, 4, 5); // scaled, then moved
    // The result may be written over an input.
    D3DXMatrixMultiply(&t, &t, &s);
    ExpectMatrixNear(t, ts);
    // Checks that operator* on matrices gives the same product as D3DXMatrixMultiply.
    ExpectMatrixNear(t * D3DXMATRIX(s), ts * s);
}

TEST(D3DXMath, AxisRotationsTurnBasisVectors)
{
    // Each case is a quarter turn sending one basis vector to another: about x, y goes to z and z
    // to -y; about y, x goes to -z and z to x; about z, x goes to y and y to -x.
    const float h = D3DX_PI / 2;
    struct Case
    {
        D3DXMATRIX* (*rot)(D3DXMATRIX*, float);
        D3DXVECTOR3 in, out;
    } cases[] = {
        {D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},  {D3DXMatrixRotationX, {0, 0, 1}, {0, -1, 0}},
        {D3DXMatrixRotationY, {1, 0, 0}, {0, 0, -1}}, {D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},  {D3DXMatrixRotationZ, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        D3DXMATRIX m;
        c.rot(&m, h);
        ExpectVec(Apply(m, c.in), c.out.x, c.out.y, c.out.z);
    }
    // The axis (2, 0, 0) has length 2, yet the result matches RotationX, so the axis length does
    // not change the angle.
    D3DXMATRIX axis, x;
    const D3DXVECTOR3 ax(2, 0, 0);
    D3DXMatrixRotationAxis(&axis, &ax, 0.7f);
    D3DXMatrixRotationX(&x, 0.7f);
    ExpectMatrixNear(axis, x);
}

TEST(D3DXMath, YawPitchRollIsRollThenPitchThenYaw)
{
    D3DXMATRIX ypr, z, x, y, expected;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, -1.1f, 2.0f);
    D3DXMatrixRotationZ(&z, 2.0f);
    D3DXMatrixRotationX(&x, -1.1f);
    D3DXMatrixRotationY(&y, 0.3f);
    // Read under the row-vector convention, roll about z applies first, then pitch about x, then
    // yaw about y.
    expected = z * x * y;
    ExpectMatrixNear(ypr, expected);

    // Die faces: a roll of pi/2 stands x up; a pitch of pi/2 turns y into z.
    D3DXMatrixRotationYawPitchRoll(&ypr, 0, 0, D3DX_PI / 2);
    ExpectVec(Apply(ypr, {1, 0, 0}), 0, 1, 0);
    D3DXMatrixRotationYawPitchRoll(&ypr, 0, D3DX_PI / 2, 0);
    ExpectVec(Apply(ypr, {0, 1, 0}), 0, 0, 1);
    D3DXMatrixRotationYawPitchRoll(&ypr, D3DX_PI / 2, 0, 0);
    // A yaw of pi/2 about y sends x to -z, as in the plain RotationY case.
    ExpectVec(Apply(ypr, {1, 0, 0}), 0, 0, -1);
}

TEST(D3DXMath, LookAtLeftHanded)
{
    D3DXMATRIX v;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&v, &eye, &at, &up);
    // An eye on the -z axis looking at the origin with y up leaves the axes unrotated, so the view
    // is a pure move by +5 along z, carried in the fourth row.
    ExpectMatrixNear(v, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1));

    // Looking straight down from above with +z as up: world x stays x, world z becomes view y.
    const D3DXVECTOR3 eye2(0, 10, 0), up2(0, 0, 1);
    D3DXMatrixLookAtLH(&v, &eye2, &at, &up2);
    // The eye is 10 above the origin, so depth is 10 minus world y: 10 at the origin and 6 at (0,
    // 4, 0).
    ExpectVec(Apply(v, {0, 0, 0}), 0, 0, 10);
    ExpectVec(Apply(v, {1, 0, 2}), 1, 2, 10);
    ExpectVec(Apply(v, {0, 4, 0}), 0, 0, 6);
}

TEST(D3DXMath, ProjectionsMapToDepthZeroToOne)
{
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
    // With fov pi/2 and aspect 2, y scale = cot(pi/4) = 1 and x scale = 1 / 2 = 0.5;
    // far/(far-near) = 101/100 = 1.01 and -near*far/(far-near) = -1.01; the 1 in the w column
    // makes w equal to the view depth.
    ExpectMatrixNear(p, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0));
    ExpectVec(Apply(p, {0, 0, 1}), 0, 0, 0);
    ExpectVec(Apply(p, {0, 0, 101}), 0, 0, 1);
    // (2, 1, 2) gives x' = 1, y' = 1, z' = 2 * 1.01 - 1.01 = 1.01 and w = 2, so the divide yields
    // (0.5, 0.5, 0.505).
    ExpectVec(Apply(p, {2, 1, 2}), 0.5f, 0.5f, 0.5f * 1.01f);

    // Width 4, height 2, near 1 and far 11: x is halved, y is kept and depth maps as (z - 1) / 10,
    // so z = 6 lands at 0.5.
    D3DXMatrixOrthoLH(&p, 4, 2, 1, 11);
    ExpectVec(Apply(p, {2, 1, 1}), 1, 1, 0);
    ExpectVec(Apply(p, {-2, -1, 11}), -1, -1, 1);
    ExpectVec(Apply(p, {0, 0, 6}), 0, 0, 0.5f);
}

TEST(D3DXMath, TransformsOfPointsAndNormals)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 10, 0, 0);
    const D3DXVECTOR3 v(1, 2, 3);
    D3DXVECTOR3 out;
    // TransformNormal uses only the upper 3x3, so the translation does not move the direction.
    D3DXVec3TransformNormal(&out, &v, &m);
    ExpectVec(out, 1, 2, 3);
    D3DXVECTOR4 h;
    // Transform treats v as a point with w = 1 and returns the full 4-vector without dividing.
    D3DXVec3Transform(&h, &v, &m);
    EXPECT_EQ(h, D3DXVECTOR4(11, 2, 3, 1));
    // TransformCoord divides by w.
    m = D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 4);
    D3DXVec3TransformCoord(&out, &v, &m);
    // (1,2,3) scaled by 2 gives (2,4,6) with w = 4, and the divide yields (0.5, 1, 1.5).
    ExpectVec(out, 0.5f, 1, 1.5f);
}

TEST(D3DXMath, VectorHelpers)
{
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), zero(0, 0, 0), v(3, 4, 12);
    D3DXVECTOR3 out;
    ExpectVec(*D3DXVec3Cross(&out, &x, &y), 0, 0, 1);
    ExpectVec(*D3DXVec3Cross(&out, &y, &x), 0, 0, -1);
    // sqrt(9 + 16 + 144) = 13.
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 13);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&v), 169);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&v, &y), 4);
    ExpectVec(*D3DXVec3Normalize(&out, &v), 3 / 13.f, 4 / 13.f, 12 / 13.f);
    // A zero-length vector normalizes to zero and gives no division by zero.
    ExpectVec(*D3DXVec3Normalize(&out, &zero), 0, 0, 0);
    // Minimize and Maximize work component by component.
    D3DXVec3Minimize(&out, &v, &x);
    ExpectVec(out, 1, 0, 0);
    D3DXVec3Maximize(&out, &v, &x);
    ExpectVec(out, 3, 4, 12);
    // (3,4,12) - (2,0,0) + (1.5,2,6) = (2.5, 6, 18).
    ExpectVec(v - 2 * x + v / 2, 2.5f, 6, 18);
}

TEST(D3DXMath, InverseAndSingularMatrix)
{
    D3DXMATRIX t, r, s, m, inv, id;
    D3DXMatrixTranslation(&t, 5, -3, 2);
    D3DXMatrixRotationYawPitchRoll(&r, 0.4f, 1.2f, -0.3f);
    D3DXMatrixScaling(&s, 2, 0.5f, 3);
    m = s * r * t;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    // Rotation and translation have determinant 1, so det is the scaling's 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(det, 3.0f, 1e-4f);
    D3DXMatrixIdentity(&id);
    ExpectMatrixNear(m * inv, id, 1e-5f);

    D3DXMatrixScaling(&s, 1, 0, 1);
    D3DXMATRIX untouched = id;
    // A zero y scale makes the determinant zero, so the call returns null, reports det 0 and
    // leaves the output matrix as it was.
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &s), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&untouched));
}

TEST(D3DXMath, ProjectAndUnprojectThroughViewport)
{
    const D3DVIEWPORT8 vp = {0, 0, 800, 600, 0, 1};
    D3DXVECTOR3 out;
    const D3DXVECTOR3 centre(0, 0, 0.5f), corner(1, 1, 0);
    // With null matrices the point counts as already projected: x = X + (1 + x) * Width / 2, y = Y
    // + (1 - y) * Height / 2 (screen y points down) and z = MinZ + z * (MaxZ - MinZ). The centre
    // therefore gives (400, 300, 0.5).
    ExpectVec(*D3DXVec3Project(&out, &centre, &vp, nullptr, nullptr, nullptr), 400, 300, 0.5f);
    ExpectVec(*D3DXVec3Project(&out, &corner, &vp, nullptr, nullptr, nullptr), 800, 0, 0);

    // A viewport with an offset and a depth range.
    const D3DVIEWPORT8 vp2 = {100, 50, 200, 100, 0.25f, 0.75f};
    const D3DXVECTOR3 low(-1, -1, 1);
    // (-1,-1,1) on vp2 gives x = 100 + 0 = 100, y = 50 + 2 * 50 = 150 and z = 0.25 + 1 * 0.5 =
    // 0.75; Unproject reverses this.
    ExpectVec(*D3DXVec3Project(&out, &low, &vp2, nullptr, nullptr, nullptr), 100, 150, 0.75f);
    const D3DXVECTOR3 screen(100, 150, 0.75f);
    ExpectVec(*D3DXVec3Unproject(&out, &screen, &vp2, nullptr, nullptr, nullptr), -1, -1, 1);

    // Through a real camera: the screen centre at depth 0 is the near plane's centre on the view axis.
    D3DXMATRIX world, view, proj;
    D3DXMatrixRotationX(&world, -D3DX_PI / 2);
    const D3DXVECTOR3 eye(0, 0, -300), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 800.f / 600.f, 1.0f, 1000.0f);
    const D3DXVECTOR3 mid(400, 300, 0);
    ASSERT_NE(D3DXVec3Unproject(&out, &mid, &vp, &proj, &view, nullptr), nullptr);
    // The eye sits at z = -300 and the near plane lies 1 ahead, and with no world matrix the point
    // stays in world space at (0, 0, -299).
    ExpectVec(out, 0, 0, -299, 1e-3f);
    // Round trip of board-space points through world, view and projection.
    const D3DXVECTOR3 points[] = {{10, 4, -99.5f}, {-105.4f, 8.5f, 99.5f}, {0, 0, 0}};
    for (const D3DXVECTOR3& p : points)
    {
        D3DXVECTOR3 s, back;
        D3DXVec3Project(&s, &p, &vp, &proj, &view, &world);
        ASSERT_NE(D3DXVec3Unproject(&back, &s, &vp, &proj, &view, &world), nullptr);
        // Uses a looser tolerance than kEps because each point passes through a perspective matrix
        // and its inverse.
        ExpectVec(back, p.x, p.y, p.z, 2e-2f);
    }
    // A singular transform cannot be unprojected.
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 1, 0);
    // A zero z scale makes the combined matrix singular, so Unproject has no inverse to use and
    // returns null.
    EXPECT_EQ(D3DXVec3Unproject(&out, &mid, &vp, &flat, nullptr, nullptr), nullptr);
}

TEST(D3DXErrors, SymbolicNames)
{
    // Each known code maps to its symbol name.
    EXPECT_EQ(std::string(DXGetErrorString8A(D3DXERR_INVALIDDATA)), "D3DXERR_INVALIDDATA");
    EXPECT_EQ(std::string(DXGetErrorString8A(D3DERR_INVALIDCALL)), "D3DERR_INVALIDCALL");
    EXPECT_EQ(std::string(DXGetErrorString8A(D3DERR_DEVICELOST)), "D3DERR_DEVICELOST");
    EXPECT_EQ(std::string(DXGetErrorString8A(E_OUTOFMEMORY)), "E_OUTOFMEMORY");
    EXPECT_EQ(std::string(DXGetErrorString8A(S_OK)), "S_OK");
    // A code with no entry gives "Unknown".
    EXPECT_EQ(std::string(DXGetErrorString8A(HRESULT(0x80001234u))), "Unknown");
}
