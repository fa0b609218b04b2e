// What the mouse points at on the board: the board point under the mouse ray and the pointer that the
// carried stone follows. Only the view's transforms are read, so picking works the same in the perspective
// and the flat view.
#include "game/engine/Game.h"
#include "game/scene/GameDraw.h"
#include "game/scene/SceneGlobals.h"

#include <cmath>

D3DXVECTOR3 g_vMouseNear{};
D3DXVECTOR3 g_vMouseFar{};
D3DXVECTOR3 g_vPointer{};
D3DXVECTOR3 g_vPeerPointer{};
D3DXMATRIX g_matDieFace[6]{};

namespace
{
constexpr float PI = 3.14159265358979f;

bool IsFinite(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

D3DXVECTOR3 PointBase(int p)
{
    if (p < 6) return {BOARD_LEFT_X + p * BOARD_COLUMN_WIDTH, BOARD_SURFACE_Y, -BOARD_ROW_Z};
    if (p < 12) return {BOARD_RIGHT_X - (11 - p) * BOARD_COLUMN_WIDTH, BOARD_SURFACE_Y, -BOARD_ROW_Z};
    if (p < 18) return {BOARD_RIGHT_X - (p - 12) * BOARD_COLUMN_WIDTH, BOARD_SURFACE_Y, BOARD_ROW_Z};
    return {BOARD_LEFT_X + (23 - p) * BOARD_COLUMN_WIDTH, BOARD_SURFACE_Y, BOARD_ROW_Z};
}

int PointDirection(int p)
{
    return p < 12 ? 1 : -1;
}

void BuildDieFaceTable()
{
    static const float ypr[6][3] = {
        {0, 0, 0}, {0, 0, PI / 2}, {0, -PI / 2, 0}, {0, 0, PI}, {0, 0, -PI / 2}, {0, PI / 2, 0},
    };
    for (int v = 0; v < 6; ++v)
        D3DXMatrixRotationYawPitchRoll(&g_matDieFace[v], ypr[v][0], ypr[v][1], ypr[v][2]);
}

void CGame::PickPoint(int* pnPoint, float* pfDistance, BOOL)
{
    *pnPoint = POINT_NONE;
    const D3DXVECTOR3 s0(float(m_ptMouse.x), float(m_ptMouse.y), 0.0f);
    const D3DXVECTOR3 s1(float(m_ptMouse.x), float(m_ptMouse.y), 0.5f);
    D3DXVECTOR3 a, b;
    if (!D3DXVec3Unproject(&a, &s0, &g_viewport, &g_matProj, &g_matView, &g_matWorld) ||
        !D3DXVec3Unproject(&b, &s1, &g_viewport, &g_matProj, &g_matView, &g_matWorld))
        return;
    const D3DXVECTOR3 d = b - a;
    // A degenerate view (no viewport yet, a zoomed-out camera) gives no ray at all.
    if (!IsFinite(a) || !IsFinite(d) || d.y >= 0.0f) return;

    float t = (a.y - BOARD_RAISED_Y) / d.y;
    if (t < 0.0f) g_vPointer = a - t * d;

    t = (a.y - BOARD_SURFACE_Y) / d.y;
    if (t >= 0.0f) return;
    const D3DXVECTOR3 q = a - t * d;
    if (std::fabs(q.x) >= BOARD_RIGHT_X + 2 * BOARD_COLUMN_WIDTH ||
        std::fabs(q.z) >= BOARD_ROW_Z + 2 * BOARD_COLUMN_WIDTH)
        return;

    const bool bRight = q.x > 0.0f;
    const float c = bRight ? (BOARD_RIGHT_X + BOARD_COLUMN_WIDTH / 2 - q.x) / BOARD_COLUMN_WIDTH
                           : (q.x - (BOARD_LEFT_X - BOARD_COLUMN_WIDTH / 2)) / BOARD_COLUMN_WIDTH;
    const int k = static_cast<int>(c);
    int point;
    if (c < -0.5f)
    {
        const int trayOwner = bRight ? SIDE_WHITE : SIDE_BLACK;
        if (k < -1 || m_pos.nSide != trayOwner) return;
        point = POINT_BORNE_OFF;
    }
    else if (k > 5)
    {
        if (m_pos.nVariant != VARIANT_SHORT) return;
        point = POINT_BAR;
    }
    else if (bRight)
        point = q.z > 0.0f ? 12 + k : 11 - k;
    else
        point = q.z > 0.0f ? 23 - k : k;
    *pnPoint = point;
    *pfDistance = t;
}
