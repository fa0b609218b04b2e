// The game on the screen: board, stones, trays, bar, the carried stone and the dice drawn once per frame,
// and what the mouse points at. The stone under the mouse wins over the board surface beneath it, so every
// drawn stone is ray-tested against the stone model while it is drawn.
#include "game/scene/GameDraw.h"

#include "game/engine/Game.h"
#include "game/scene/OrbitCamera.h"
#include "game/scene/ResourceCaches.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/SceneMesh.h"
#include "game/scene/ThemeFile.h"
#include "platform/d3dx8/d3dx8mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

CArtMesh* g_pBoardMesh = nullptr;
CArtMesh* g_pStoneMesh = nullptr;
CArtMesh* g_pDiceMesh = nullptr;
CArtMesh* g_pCupMesh = nullptr;
IDirect3DTexture8* g_pWhiteTexture = nullptr;
IDirect3DTexture8* g_pBlackTexture = nullptr;

namespace
{
bool IsFinite(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

void DrawModel(IDirect3DDevice8* pDevice, CArtMesh* pMesh)
{
    if (pMesh) pMesh->Render(pDevice, TRUE, TRUE);
}

void SetLit(IDirect3DDevice8* pDevice, bool bLit)
{
    pDevice->SetRenderState(D3DRS_AMBIENT, bLit ? g_dwHighlightAmbient : g_dwAmbient);
    pDevice->SetRenderState(D3DRS_SPECULARENABLE, bLit ? TRUE : FALSE);
}

IDirect3DTexture8* StoneTexture(int side)
{
    return side == SIDE_WHITE ? g_pWhiteTexture : g_pBlackTexture;
}

// One stack the board shows (a point's stones, a tray, a bar) with what DrawStack takes, and the point a
// hit on one of its stones picks.
struct CBoardStack
{
    int nPoint;
    D3DXVECTOR3 vBase;
    int nDirection;
    int nCount;
    BOOL bHovered;
    BOOL bHighlighted;
    int nCapacity;
};
constexpr int MAX_BOARD_STACKS = BOARD_POINTS + 4;

// Every stack in drawing order: the 24 points, black's and white's trays, in short nards the black and
// the white bar. The drawing and the press pick both walk this list, so they see the same stones.
int BoardStacks(const CGame& g, CBoardStack* pOut)
{
    const CGamePosition& pos = g.m_pos;
    const int side = pos.nSide;
    const int hover = g.m_nHoverPoint;
    int n = 0;
    for (int p = 0; p < BOARD_POINTS; ++p)
        pOut[n++] = {p,
                     PointBase(p),
                     PointDirection(p),
                     g.m_nAbsBoard[p],
                     hover == p,
                     g.m_bPointMark[p],
                     std::max(7, STACK_MAX_STONES - std::abs(g.m_nAbsBoard[BOARD_POINTS - 1 - p]))};
    if (pos.nBorneOff[SIDE_BLACK] > 0 || g.m_bBearOffMark[SIDE_BLACK])
        pOut[n++] = {POINT_BORNE_OFF,
                     D3DXVECTOR3(BOARD_LEFT_X - BLACK_TRAY_OFFSET * BOARD_COLUMN_WIDTH, BOARD_SURFACE_Y,
                                 BOARD_ROW_Z),
                     -1,
                     -pos.nBorneOff[SIDE_BLACK],
                     hover == POINT_BORNE_OFF && side == SIDE_BLACK,
                     g.m_bBearOffMark[SIDE_BLACK],
                     STACK_MAX_STONES};
    if (pos.nBorneOff[SIDE_WHITE] > 0 || g.m_bBearOffMark[SIDE_WHITE])
        pOut[n++] = {POINT_BORNE_OFF,
                     D3DXVECTOR3(BOARD_RIGHT_X + WHITE_TRAY_OFFSET * BOARD_COLUMN_WIDTH, BOARD_SURFACE_Y,
                                 -BOARD_ROW_Z),
                     1,
                     pos.nBorneOff[SIDE_WHITE],
                     hover == POINT_BORNE_OFF && side == SIDE_WHITE,
                     g.m_bBearOffMark[SIDE_WHITE],
                     STACK_MAX_STONES};
    if (pos.nVariant == VARIANT_SHORT)
    {
        if (pos.nBar[SIDE_BLACK] > 0)
            pOut[n++] = {POINT_BAR,
                         D3DXVECTOR3(0.0f, BOARD_RAISED_Y, -BOARD_ROW_Z),
                         1,
                         -pos.nBar[SIDE_BLACK],
                         hover == POINT_BAR && side == SIDE_BLACK,
                         g.m_bBarMark[SIDE_BLACK],
                         std::max(7, STACK_MAX_STONES - pos.nBar[SIDE_WHITE])};
        if (pos.nBar[SIDE_WHITE] > 0)
            pOut[n++] = {POINT_BAR,
                         D3DXVECTOR3(0.0f, BOARD_RAISED_Y, BOARD_ROW_Z),
                         -1,
                         pos.nBar[SIDE_WHITE],
                         hover == POINT_BAR && side == SIDE_WHITE,
                         g.m_bBarMark[SIDE_WHITE],
                         std::max(7, STACK_MAX_STONES - pos.nBar[SIDE_BLACK])};
    }
    return n;
}

// Where stone j of a stack lies: a new layer every nCapacity stones.
D3DXMATRIX StoneWorld(const D3DXVECTOR3& vBase, int nDirection, int j, int nCapacity)
{
    return Translation(vBase.x, vBase.y + float(j / nCapacity) * g_vStoneSize.y,
                       vBase.z + nDirection * float(j % nCapacity) * g_vStoneSize.z) *
           g_matWorld;
}
} // namespace

CArtMesh* LoadBoardMesh(IDirect3DDevice8* pDevice, const char* strName)
{
    CArtMesh* pMesh = nullptr;
    g_meshCache.Load(pDevice, strName, &pMesh);
    // A board that does not load keeps the one there was, with its radius: the camera's unit stays sane.
    if (!pMesh) return nullptr;
    g_pBoardMesh = pMesh;
    g_fBoardRadius = pMesh->m_fRadius;
    g_camera.m_fEyeOffsetZ = -(g_camera.m_fDistance * g_fBoardRadius);
    return pMesh;
}

CArtMesh* LoadStoneMesh(IDirect3DDevice8* pDevice, const char* strName)
{
    CArtMesh* pMesh = nullptr;
    g_meshCache.Load(pDevice, strName, &pMesh);
    if (!pMesh) return nullptr;
    g_pStoneMesh = pMesh;
    g_vStoneSize = D3DXVECTOR3(BOARD_COLUMN_WIDTH, pMesh->m_vSize.y, pMesh->m_vSize.z);
    // The game puts the white or black stone texture on the stone itself.
    pMesh->m_bUseTextures = FALSE;
    return pMesh;
}

HRESULT CGame::InitDeviceResources(IDirect3DDevice8* pDevice)
{
    // The default art is what the default theme names; a file that cannot be read names nothing, and the
    // theme command tells the user why when it applies the same file.
    const CThemeNames art = DefaultThemeNames();
    // The view's LoadBoardModel and LoadStoneModel do the same and set the projection after; the view
    // sets it once this returns.
    LoadBoardMesh(pDevice, art.Name(THEME_KEY_BOARD).c_str());
    g_textureCache.Load(pDevice, art.Name(THEME_KEY_WHITE_TEX).c_str(), &g_pWhiteTexture, FALSE);
    g_textureCache.Load(pDevice, art.Name(THEME_KEY_BLACK_TEX).c_str(), &g_pBlackTexture, FALSE);
    LoadStoneMesh(pDevice, art.Name(THEME_KEY_STONE).c_str());
    g_meshCache.Load(pDevice, art.Name(THEME_KEY_DICE).c_str(), &g_pDiceMesh);
    g_meshCache.Load(pDevice, "stakan.X", &g_pCupMesh);
    BuildDieFaceTable();
    return S_OK;
}

void CGame::DeleteDeviceResources()
{
    if (g_pWhiteTexture) g_pWhiteTexture->Release();
    if (g_pBlackTexture) g_pBlackTexture->Release();
    g_pWhiteTexture = g_pBlackTexture = nullptr;
    g_pBoardMesh = g_pStoneMesh = g_pDiceMesh = g_pCupMesh = nullptr;
}

void CGame::Render(IDirect3DDevice8* pDevice)
{
    g_vMouseNear = D3DXVECTOR3(float(m_ptMouse.x), float(m_ptMouse.y), 0.0f);
    g_vMouseFar = D3DXVECTOR3(float(m_ptMouse.x), float(m_ptMouse.y), 1.0f);

    float fNearest = FLT_MAX;
    int nStoneHit = POINT_NONE;
    int nBoardPick = POINT_NONE;
    float fScratch = 0.0f;
    PickPoint(&nBoardPick, &fScratch, 0);

    pDevice->SetTransform(D3DTS_WORLD, &g_matWorld);
    DrawModel(pDevice, g_pBoardMesh);

    CBoardStack stacks[MAX_BOARD_STACKS];
    const int nStacks = BoardStacks(*this, stacks);
    for (int i = 0; i < nStacks; ++i)
    {
        const CBoardStack& s = stacks[i];
        if (DrawStack(pDevice, s.vBase, s.nDirection, s.nCount, s.bHovered, s.bHighlighted, s.nCapacity,
                      &fNearest))
            nStoneHit = s.nPoint;
    }

    const int side = m_pos.nSide;
    if (m_bHolding)
    {
        pDevice->SetTexture(0, StoneTexture(side));
        D3DXVECTOR3 pos = g_vPointer;
        // The peer sends no height: its stone rides at our pointer's.
        if (m_bNetworkGame && m_nHumanSide != side)
        {
            pos.x = g_vPeerPointer.x;
            pos.z = g_vPeerPointer.z;
        }
        const D3DXMATRIX world = Translation(pos.x, pos.y, pos.z) * g_matWorld;
        pDevice->SetTransform(D3DTS_WORLD, &world);
        SetLit(pDevice, true);
        DrawModel(pDevice, g_pStoneMesh);
        SetLit(pDevice, false);
    }

    m_nHoverPoint = nStoneHit != POINT_NONE ? nStoneHit : nBoardPick;
    if (!m_bHolding) ValidateHover();

    if (!g_pDiceMesh) return;
    for (int k = 0; k < 2; ++k)
    {
        const int v = m_nDieValue[k];
        const int owner = m_nDieOwner[k];
        // Before the first roll there is nothing to show; a stray value must not index the tables.
        if (v < 1 || v > 6 || owner < 0 || owner > 1) continue;
        D3DXMATRIX spin;
        D3DXMatrixRotationYawPitchRoll(&spin, m_fDieYaw[k], 0.0f, 0.0f);
        const D3DXMATRIX world = g_matDieFace[v - 1] * spin *
                                 Translation(DIE_OWNER_X[owner] + m_fDieX[k], DIE_HEIGHT, m_fDieZ[k]) *
                                 g_matWorld;
        pDevice->SetTransform(D3DTS_WORLD, &world);
        DrawModel(pDevice, g_pDiceMesh);
    }

    const float x = SMALL_DICE_X[side == SIDE_BLACK ? 1 : 0];
    const float r = g_pDiceMesh->m_fRadius;
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, SMALL_DICE_SCALE, SMALL_DICE_SCALE, SMALL_DICE_SCALE);
    int n = 0;
    for (int j = 0; j < MAX_DICE_MOVES; ++j)
    {
        const int v = m_pos.nDice[j];
        if (v <= 0) continue;
        if (v > 6) continue;
        const D3DXMATRIX world =
            scale * g_matDieFace[v - 1] * Translation(x, BOARD_RAISED_Y, SMALL_DICE_Z - n * r) * g_matWorld;
        pDevice->SetTransform(D3DTS_WORLD, &world);
        DrawModel(pDevice, g_pDiceMesh);
        ++n;
    }
}

int CGame::PickHoverPoint()
{
    g_vMouseNear = D3DXVECTOR3(float(m_ptMouse.x), float(m_ptMouse.y), 0.0f);
    g_vMouseFar = D3DXVECTOR3(float(m_ptMouse.x), float(m_ptMouse.y), 1.0f);
    int nBoardPick = POINT_NONE;
    float fScratch = 0.0f;
    PickPoint(&nBoardPick, &fScratch, 0);

    float fNearest = FLT_MAX;
    int nStoneHit = POINT_NONE;
    CBoardStack stacks[MAX_BOARD_STACKS];
    const int nStacks = BoardStacks(*this, stacks);
    for (int i = 0; i < nStacks; ++i)
    {
        const CBoardStack& s = stacks[i];
        const int nStones = std::abs(s.nCount);
        if (nStones > STACK_MAX_STONES || s.nCapacity <= 0) continue;
        BOOL bHit = FALSE;
        for (int j = 0; j < nStones; ++j)
        {
            const D3DXMATRIX world = StoneWorld(s.vBase, s.nDirection, j, s.nCapacity);
            if (HitTestStone(&g_vMouseNear, &g_vMouseFar, &world, &fNearest)) bHit = TRUE;
        }
        if (bHit) nStoneHit = s.nPoint;
    }
    return nStoneHit != POINT_NONE ? nStoneHit : nBoardPick;
}

BOOL CGame::DrawStack(IDirect3DDevice8* pDevice, const D3DXVECTOR3& vBase, int nDirection, int nCount,
                      BOOL bHovered, BOOL bHighlighted, int nCapacity, float* pfNearest)
{
    BOOL bHit = FALSE;
    const int nStones = std::abs(nCount);
    if (nCount != 0 && nStones <= STACK_MAX_STONES && nCapacity > 0)
    {
        pDevice->SetTexture(0, nCount > 0 ? g_pWhiteTexture : g_pBlackTexture);
        const bool bLightTop = !m_bHolding && bHovered;
        for (int j = 0; j < nStones; ++j)
        {
            const D3DXMATRIX world = StoneWorld(vBase, nDirection, j, nCapacity);
            pDevice->SetTransform(D3DTS_WORLD, &world);
            if (HitTestStone(&g_vMouseNear, &g_vMouseFar, &world, pfNearest)) bHit = TRUE;
            if (bLightTop && j == nStones - 1) SetLit(pDevice, true);
            DrawModel(pDevice, g_pStoneMesh);
        }
        if (bLightTop) SetLit(pDevice, false);
    }
    if (bHighlighted && m_bShowHighlights)
    {
        SetLit(pDevice, true);
        D3DXMATRIX scale;
        D3DXMatrixScaling(&scale, MARK_SCALE, MARK_SCALE, MARK_SCALE);
        const D3DXMATRIX world = scale *
                                 Translation(vBase.x, BOARD_RAISED_Y - MARK_BELOW * g_vStoneSize.y,
                                             vBase.z - MARK_OUTWARD * nDirection * g_vStoneSize.z) *
                                 g_matWorld;
        pDevice->SetTransform(D3DTS_WORLD, &world);
        pDevice->SetTexture(0, StoneTexture(m_pos.nSide));
        DrawModel(pDevice, g_pStoneMesh);
        SetLit(pDevice, false);
    }
    return bHit;
}

BOOL CGame::HitTestStone(const D3DXVECTOR3* pNear, const D3DXVECTOR3* pFar, const D3DXMATRIX* pWorld,
                         float* pfNearest)
{
    if (!g_pStoneMesh || !g_pStoneMesh->m_pSysMemMesh) return FALSE;
    D3DXVECTOR3 n, f;
    if (!D3DXVec3Unproject(&n, pNear, &g_viewport, &g_matProj, &g_matView, pWorld) ||
        !D3DXVec3Unproject(&f, pFar, &g_viewport, &g_matProj, &g_matView, pWorld))
        return FALSE;
    const D3DXVECTOR3 dir = f - n;
    if (!IsFinite(n) || !IsFinite(dir)) return FALSE;

    // The model is centred on its bounding sphere: a ray that misses the sphere misses every face, and
    // most stones are far from the mouse, so this spares the face test for all but a few.
    const float len2 = D3DXVec3LengthSq(&dir);
    if (len2 <= 0.0f) return FALSE;
    const float along = -D3DXVec3Dot(&n, &dir) / len2;
    const D3DXVECTOR3 closest = n + along * dir;
    const float r = g_pStoneMesh->m_fRadius;
    if (D3DXVec3LengthSq(&closest) > r * r * 1.0001f + 1e-6f) return FALSE;

    BOOL bHit = FALSE;
    DWORD face = 0;
    float u = 0, v = 0, dist = 0;
    if (FAILED(D3DXIntersect(g_pStoneMesh->m_pSysMemMesh, &n, &dir, &bHit, &face, &u, &v, &dist)) || !bHit)
        return FALSE;
    if (dist < *pfNearest)
    {
        *pfNearest = dist;
        return TRUE;
    }
    return FALSE;
}
