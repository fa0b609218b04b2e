// Picking the board point under the mouse, in the flat and the perspective view: board-space points are
// projected to pixels with the view's own transforms, and picking that pixel must name the point there.
#include "game/engine/Game.h"
#include "game/scene/GameDraw.h"
#include "game/scene/OrbitCamera.h"
#include "game/scene/SceneGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr UINT W = 1024, H = 768;
constexpr float R = 200.0f; // a board radius like the art's

// The scene globals the picking tests set, put back as they were found when the scope ends: the camera,
// for one, is checked as it was built before main by a test that may run after these.
struct SavedSceneGlobals
{
    COrbitCamera camera = g_camera;
    float radius = g_fBoardRadius;
    D3DXMATRIX world = g_matWorld, view = g_matView, proj = g_matProj;
    D3DVIEWPORT8 viewport = g_viewport;
    D3DXVECTOR3 pointer = g_vPointer;
    ~SavedSceneGlobals()
    {
        g_camera = camera;
        g_fBoardRadius = radius;
        g_matWorld = world, g_matView = view, g_matProj = proj;
        g_viewport = viewport;
        g_vPointer = pointer;
    }
};

// The transforms the view sets for a reset camera, in either mode.
void SetView(bool b3D)
{
    g_fBoardRadius = R;
    g_camera.Reset(1.58f);
    D3DXMatrixRotationX(&g_matWorld, -PI / 2);
    g_viewport = D3DVIEWPORT8{0, 0, W, H, 0.0f, 1.0f};
    if (b3D)
    {
        g_matView = g_camera.m_matView;
        D3DXMatrixPerspectiveFovLH(&g_matProj, PI / 4, float(W) / H, 1.0f, 1000.0f);
    }
    else
    {
        const float d = g_camera.m_fDistance, z = g_camera.m_fEyeOffsetZ;
        const D3DXVECTOR3 eye(0, 0, z), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_matView, &eye, &at, &up);
        const float width = z * -1.2578616f;
        D3DXMatrixOrthoLH(&g_matProj, width, width * H / W, std::max((d - 1) * R, 1.0f), (d + 1) * R);
    }
}

CGamePoint Project(float x, float y, float z)
{
    const D3DXVECTOR3 q(x, y, z);
    D3DXVECTOR3 s;
    D3DXVec3Project(&s, &q, &g_viewport, &g_matProj, &g_matView, &g_matWorld);
    return CGamePoint{LONG(std::lround(s.x)), LONG(std::lround(s.y))};
}

int PickAt(CGame& game, CGamePoint pt)
{
    game.m_ptMouse = pt;
    int point = 99;
    float dist = 0;
    game.PickPoint(&point, &dist, 0);
    return point;
}

struct PickCase
{
    const char* what;
    float x, z;
    int variant, side;
    int expected;
};

class PickTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        SetView(GetParam());
        g_vPointer = D3DXVECTOR3(0, 0, 0);
    }
    SavedSceneGlobals saved;
    CGame game;
};
} // namespace

TEST_P(PickTest, EveryPointPicksFromInsideItsColumnInBothRows)
{
    game.NewGame(VARIANT_LONG);
    for (int p = 0; p < BOARD_POINTS; ++p)
    {
        const D3DXVECTOR3 base = PointBase(p);
        // The base itself, and a spot a little way up the column towards the middle.
        EXPECT_EQ(PickAt(game, Project(base.x, BOARD_SURFACE_Y, base.z)), p) << "base of " << p;
        EXPECT_EQ(PickAt(game, Project(base.x + 5, BOARD_SURFACE_Y, base.z + PointDirection(p) * 60)), p)
            << "column of " << p;
    }
}

TEST_P(PickTest, BarTraysAndOutside)
{
    const PickCase cases[] = {
        {"bar right of centre, short", 5, -50, VARIANT_SHORT, SIDE_WHITE, POINT_BAR},
        {"bar left of centre, short", -5, 50, VARIANT_SHORT, SIDE_BLACK, POINT_BAR},
        {"bar in long nards", 5, -50, VARIANT_LONG, SIDE_WHITE, POINT_NONE},
        {"bar in symmetrical nards", -5, 50, VARIANT_SYMMETRICAL, SIDE_WHITE, POINT_NONE},
        {"right tray, white to move", 131, -90, VARIANT_LONG, SIDE_WHITE, POINT_BORNE_OFF},
        {"right tray, black to move", 131, -90, VARIANT_LONG, SIDE_BLACK, POINT_NONE},
        {"left tray, black to move", -131, 90, VARIANT_LONG, SIDE_BLACK, POINT_BORNE_OFF},
        {"left tray, white to move", -131, 90, VARIANT_LONG, SIDE_WHITE, POINT_NONE},
        {"half a column beyond point 11", 121, -90, VARIANT_LONG, SIDE_BLACK, 11},
        {"half a column beyond point 23", -120.5f, 90, VARIANT_LONG, SIDE_WHITE, 23},
        {"beyond the right tray", 143, -90, VARIANT_LONG, SIDE_WHITE, POINT_NONE},
        {"beyond the upper edge", 50, 137, VARIANT_LONG, SIDE_WHITE, POINT_NONE},
        {"just inside the upper edge", 50, 132, VARIANT_LONG, SIDE_WHITE, 15},
    };
    for (const PickCase& c : cases)
    {
        game.NewGame(c.variant);
        game.m_pos.nSide = c.side;
        EXPECT_EQ(PickAt(game, Project(c.x, BOARD_SURFACE_Y, c.z)), c.expected) << c.what;
    }
}

TEST_P(PickTest, PointerFollowsTheRayAtTheRaisedPlane)
{
    game.NewGame(VARIANT_LONG);
    const CGamePoint pt = Project(40, BOARD_RAISED_Y, -30);
    PickAt(game, pt);
    EXPECT_NEAR(g_vPointer.y, BOARD_RAISED_Y, 1e-3f);
    EXPECT_NEAR(g_vPointer.x, 40, 0.6f);
    EXPECT_NEAR(g_vPointer.z, -30, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(FlatAndPerspective, PickTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "View3D" : "View2D"; });

TEST(PickRay, RisingOrBrokenRaysPickNothingAndLeaveThePointer)
{
    const SavedSceneGlobals saved;
    CGame game;
    game.NewGame(VARIANT_LONG);
    SetView(true);
    const CGamePoint centre{LONG(W / 2), LONG(H / 2)};

    // The board turned over: every ray rises in board space.
    D3DXMatrixRotationX(&g_matWorld, PI / 2);
    g_vPointer = D3DXVECTOR3(1, 2, 3);
    EXPECT_EQ(PickAt(game, centre), POINT_NONE);
    EXPECT_EQ(g_vPointer, D3DXVECTOR3(1, 2, 3));

    // No viewport yet, and a projection gone to infinity: no ray at all.
    SetView(true);
    g_viewport = D3DVIEWPORT8{};
    EXPECT_EQ(PickAt(game, centre), POINT_NONE);
    SetView(true);
    g_matProj.m[0][0] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(PickAt(game, centre), POINT_NONE);
    EXPECT_EQ(g_vPointer, D3DXVECTOR3(1, 2, 3));
}

TEST(DieFaces, EachValueTurnsAnotherFaceUp)
{
    BuildDieFaceTable();
    // Which of the model's six axis directions ends up pointing up (+y) for each value: all must differ.
    const D3DXVECTOR3 axes[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    std::set<int> ups;
    for (int v = 1; v <= 6; ++v)
        for (int a = 0; a < 6; ++a)
        {
            D3DXVECTOR3 out;
            D3DXVec3TransformNormal(&out, &axes[a], &g_matDieFace[v - 1]);
            if (out.y > 0.99f) ups.insert(a);
        }
    EXPECT_EQ(ups.size(), 6u);
}
